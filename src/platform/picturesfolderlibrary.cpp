/*
 * Implements a photo library over a plain folder. The add-only answer is kept as a text value in
 * an INI file; authorization() reads it afresh on each call and remember() writes it.
 * requestAddOnlyAccess answers from that file, or asks through the prompt and stores the choice.
 * addPicture copies a JPEG into the folder on a pool thread under a new name. setAllowed and
 * openAccessSettings only rewrite or drop the stored answer, so the next request sees the change.
 */
#include "picturesfolderlibrary.h"

#include "handoff.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSettings>
#include <QStandardPaths>

namespace {
const QString accessKey = QStringLiteral("photoLibrary/addOnly");

// Creates a file under a name no other file has: "Dreamloom <time>.jpeg", then " 2", " 3", ...
// Creation is exclusive, so two saves at the same moment never share a name.
bool createFresh(const QDir &folder, QFile &file)
{
    const QString stem = QStringLiteral("Dreamloom ") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
    // Up to 9999 names are tried. The first has no number, the second ends in " 2.jpeg", and so
    // on; when every one is taken the function fails.
    for (int n = 1; n < 10000; ++n) {
        file.setFileName(folder.filePath(n == 1 ? stem + QStringLiteral(".jpeg")
                                                : stem + QStringLiteral(" %1.jpeg").arg(n)));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        if (!file.exists())
            return false; // not a name clash: the folder cannot be written
    }
    return false;
}

// The path of the new copy, or empty when none was made.
QString copyPicture(const QString &source, const QString &folderPath)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = in.readAll();
    // The bytes are read before the format check. QImageReader::imageFormat inspects the file by
    // its path, and anything it does not recognise as JPEG is refused.
    if (QImageReader::imageFormat(source) != "jpeg")
        return {};
    QDir folder(folderPath);
    // Calling mkpath with "." creates the folder and any missing parents, and it succeeds when the
    // folder already exists.
    if (!folder.mkpath(QStringLiteral(".")))
        return {};
    QFile out;
    if (!createFresh(folder, out))
        return {};
    // A short write or a failed flush counts as failure. On success the result is the name that
    // the exclusive create settled on.
    if (out.write(bytes) == bytes.size() && out.flush())
        return out.fileName();
    out.remove(); // no half-written picture is left behind
    return {};
}
} // namespace

PicturesFolderLibrary::PicturesFolderLibrary(QString folder, QString accessFile)
    : m_folder(std::move(folder)), m_accessFile(std::move(accessFile))
{
}

std::shared_ptr<PicturesFolderLibrary> PicturesFolderLibrary::forCurrentUser()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return std::make_shared<PicturesFolderLibrary>(pictures,
                                                   config + QStringLiteral("/photolibrary.ini"));
}

PhotoLibrary::Authorization PicturesFolderLibrary::authorization() const
{
    // A missing file, a missing key or any other text reads as notDetermined.
    const QString value = QSettings(m_accessFile, QSettings::IniFormat).value(accessKey).toString();
    if (value == QLatin1String("authorized"))
        return Authorization::authorized;
    if (value == QLatin1String("denied"))
        return Authorization::denied;
    return Authorization::notDetermined;
}

void PicturesFolderLibrary::remember(const QString &accessFile, Authorization authorization)
{
    QSettings settings(accessFile, QSettings::IniFormat);
    // notDetermined is kept by removing the key, which authorization() then reads back the same
    // way.
    if (authorization == Authorization::notDetermined)
        settings.remove(accessKey);
    else
        settings.setValue(accessKey, authorization == Authorization::authorized
                                         ? QStringLiteral("authorized")
                                         : QStringLiteral("denied"));
}

void PicturesFolderLibrary::requestAddOnlyAccess(const UserPrompt &ask, AccessAnswer answer)
{
    const Authorization known = authorization();
    // With a stored answer, or with no prompt, the answer is delivered on a pool thread instead of
    // within this call. Without a prompt an undetermined state answers denied but stores nothing,
    // so a later request that has a prompt still asks.
    if (known != Authorization::notDetermined || !ask) {
        // Like the system, answer from elsewhere; without a way to ask, access is not granted.
        const Authorization given = known == Authorization::notDetermined ? Authorization::denied
                                                                          : known;
        startInPool([answer = std::move(answer), given] { answer(given); });
        return;
    }
    UserQuestion question{QStringLiteral("Allow Dreamloom to add pictures?"),
                          QStringLiteral("Saved pictures are copied into %1.").arg(QDir::toNativeSeparators(m_folder)),
                          {QStringLiteral("Don’t Allow"), QStringLiteral("Allow")},
                          0};
    // The callback captures the settings path by value and calls the static remember, so it does
    // not touch this object when the answer comes later.
    ask(question, [accessFile = m_accessFile, answer = std::move(answer)](int choice) {
        if (choice < 0) { // dismissed: nothing decided, ask again next time
            answer(Authorization::notDetermined);
            return;
        }
        // Choice 1 is the second button, so it grants access. Choice 0, the cancel-style one, and
        // any other index deny, and the denial is stored.
        const Authorization given = choice == 1 ? Authorization::authorized : Authorization::denied;
        remember(accessFile, given);
        answer(given);
    });
}

void PicturesFolderLibrary::addPicture(const QString &file, AddOutcome outcome)
{
    // The path and folder are copied into the task. The outcome runs on the pool thread, with
    // saved false and an empty location when copyPicture gave up.
    startInPool([file, folder = m_folder, outcome = std::move(outcome)] {
        const QString copy = copyPicture(file, folder);
        outcome(!copy.isEmpty(), QDir::toNativeSeparators(copy));
    });
}

void PicturesFolderLibrary::setAllowed(bool allowed)
{
    remember(m_accessFile, allowed ? Authorization::authorized : Authorization::denied);
}

void PicturesFolderLibrary::openAccessSettings()
{
    remember(m_accessFile, Authorization::notDetermined);
}
