/*
 * Keeps each request as files in the journal folder and hands out claims, each an open descriptor
 * holding an exclusive flock on the entry's ".json" file. add writes the input and mask pictures
 * first and the entry last, then locks it; keepAnswer adds the answer; remove deletes the entry
 * first and its pictures after. claimAll clears files that no entry owns, locks each remaining
 * entry it can, and moves aside those that read rejects or another version wrote. Every change to
 * the folder is made under the data directory's FolderLock, so a scan never sees a write of this
 * code half done; the per-entry flock only decides which process works on an entry.
 */
#include "journal.h"

#include "durablefile.h"
#include "folderlock.h"
#include "identifiers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char *const entrySuffix = ".json";
const char *const inputSuffix = "_input.jpeg";
const char *const answerSuffix = "_answer.jpeg";
const char *const maskSuffix = "_mask.png";

// How each kind is written; a generation is written without one.
const std::pair<Journal::Kind, const char *> kindNames[] = {
    {Journal::Kind::upscale, "upscale"},
    {Journal::Kind::removal, "removal"},
    {Journal::Kind::restoration, "restoration"},
};

// The entry id a file of the journal belongs to; empty for a file the journal does not make.
QString entryIdOf(const QString &fileName)
{
    // Matches an upper-case id, one of the four suffixes and, optionally, a dot with six letters
    // or digits. "<id>.json.a1B2c3" gives the id (claimAll counts it as temporary, having two
    // dots), "<id>_mask.png" gives the id, and any other name gives an empty string, so files the
    // journal does not make are never touched.
    static const QRegularExpression name(QStringLiteral(
        "^([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})"
        "(\\.json|_input\\.jpeg|_answer\\.jpeg|_mask\\.png)(\\.[A-Za-z0-9]{6})?$"));
    return name.match(fileName).captured(1);
}

// True only when the open descriptor and the path name one file (same device and inode); false
// also when either cannot be examined.
bool sameFile(int fd, const QString &path)
{
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Opens and locks the file at path without waiting; -1 when another process holds it (busy
// set) or it is gone.
int lockFile(const QString &path, bool *busy)
{
    *busy = false;
    // Read-only is enough: flock needs an open descriptor, not write access.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // Non-blocking: busy is set only for a lock held elsewhere, so claimAll does not count a
    // missing or otherwise failing file as busy.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        *busy = errno == EWOULDBLOCK;
        ::close(fd);
        return -1;
    }
    // Removed (or set aside) by the process that held it until now.
    if (!sameFile(fd, path)) {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

// Closing the descriptor releases the entry's flock, so another process can claim the entry.
Journal::Claim::~Claim()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Journal::Journal(QString dataDirectory)
    : m_dataDirectory(std::move(dataDirectory)),
      m_folder(m_dataDirectory + QStringLiteral("/Journal"))
{
}

QString Journal::pathOf(const QString &id, const char *suffix) const
{
    return m_folder + QLatin1Char('/') + id + QLatin1String(suffix);
}

Journal::ClaimPtr Journal::add(const QJsonObject &project, qsizetype generation,
                               QJsonObject parameters, const QByteArray &input, QString *failure,
                               Kind kind, const QByteArray &mask)
{
    // The window is the sending moment's; a request sent again gets a new one.
    parameters.remove(QStringLiteral("iat"));
    parameters.remove(QStringLiteral("exp"));
    // hasInput follows whether input bytes were given; sent is the moment of keeping.
    Entry entry{Identifiers::newId(), project, generation, std::move(parameters), !input.isEmpty(),
                QDateTime::currentMSecsSinceEpoch(), kind};
    // "kind" is added only for the three named kinds; a generation is written without it, and read
    // takes a missing kind as a generation.
    QJsonObject object{{"version", version},
                       {"sent", entry.sent},
                       {"project", entry.project},
                       {"generation", entry.generation},
                       {"parameters", entry.parameters},
                       {"input", entry.hasInput}};
    for (const auto &[named, name] : kindNames)
        if (kind == named)
            object.insert("kind", QLatin1String(name));

    // Held until add returns, so a claimAll elsewhere never finds the pictures without their entry
    // (which it would delete) or the entry half written.
    const FolderLock lock(m_dataDirectory, FolderLock::historyPatience);
    std::optional<QString> why = lock.failure();
    // A new folder is itself an entry of the data directory, so that directory is synced for the
    // folder to last.
    if (!why && !QFileInfo::exists(m_folder)) {
        if (!QDir().mkpath(m_folder))
            why = QStringLiteral("cannot make the folder %1").arg(m_folder);
        else
            why = DurableFile::syncFolder(m_dataDirectory);
    }
    // Pictures first and the entry last: an entry on disk always has its pictures, and pictures
    // left by a failure here belong to no entry.
    if (!why && entry.hasInput)
        why = DurableFile::replace(pathOf(entry.id, inputSuffix), input);
    if (!why && !mask.isEmpty())
        why = DurableFile::replace(pathOf(entry.id, maskSuffix), mask);
    if (!why)
        why = DurableFile::replace(pathOf(entry.id, entrySuffix),
                                   QJsonDocument(object).toJson(QJsonDocument::Compact));
    // One sync of the folder makes all the new names durable together.
    if (!why)
        why = DurableFile::syncFolder(m_folder);
    int fd = -1;
    if (!why) {
        bool busy = false;
        // Locked while the folder lock is still held, so no scan in another process can claim the
        // fresh entry first.
        fd = lockFile(pathOf(entry.id, entrySuffix), &busy);
        if (fd < 0)
            why = QStringLiteral("cannot lock the entry %1").arg(pathOf(entry.id, entrySuffix));
    }
    // Any failure removes all the entry's files, so nothing half kept is claimed later; failure
    // gets the reason of the first step that failed, since later steps are skipped.
    if (why) {
        QFile::remove(pathOf(entry.id, entrySuffix));
        QFile::remove(pathOf(entry.id, inputSuffix));
        QFile::remove(pathOf(entry.id, maskSuffix));
        *failure = *why;
        return nullptr;
    }
    return ClaimPtr(new Claim(fd, std::move(entry)));
}

std::optional<QString> Journal::keepAnswer(const Claim &claim, const QByteArray &jpeg)
{
    const FolderLock lock(m_dataDirectory, FolderLock::historyPatience);
    if (lock.failure())
        return lock.failure();
    // Written under the folder lock like the entry; the folder sync makes the answer's name last,
    // and its presence is what answerPath tests.
    if (auto failure = DurableFile::replace(pathOf(claim.entry().id, answerSuffix), jpeg))
        return failure;
    return DurableFile::syncFolder(m_folder);
}

std::optional<QString> Journal::answerPath(const Claim &claim) const
{
    const QString path = pathOf(claim.entry().id, answerSuffix);
    return QFileInfo::exists(path) ? std::optional(path) : std::nullopt;
}

QString Journal::inputPath(const Claim &claim) const
{
    return pathOf(claim.entry().id, inputSuffix);
}

QString Journal::maskPath(const Claim &claim) const
{
    return pathOf(claim.entry().id, maskSuffix);
}

std::optional<QString> Journal::remove(ClaimPtr claim)
{
    // The claim is consumed, and its lock is released only when this function returns, after the
    // files are gone; on failure the entry stays and a later scan can claim it again.
    const FolderLock lock(m_dataDirectory, FolderLock::historyPatience);
    if (lock.failure())
        return lock.failure();
    const QString id = claim->entry().id;
    // The entry goes first: files left by a removal cut short belong to no entry, and the next
    // scan deletes them.
    if (!QFile::remove(pathOf(id, entrySuffix)) && QFileInfo::exists(pathOf(id, entrySuffix)))
        return QStringLiteral("cannot remove %1").arg(pathOf(id, entrySuffix));
    // Errors on the pictures are ignored: without their entry, the next claimAll deletes them.
    QFile::remove(pathOf(id, inputSuffix));
    QFile::remove(pathOf(id, maskSuffix));
    QFile::remove(pathOf(id, answerSuffix));
    return DurableFile::syncFolder(m_folder);
}

std::optional<Journal::Entry> Journal::read(const QByteArray &bytes, const QString &id) const
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject object = document.object();
    if (error.error != QJsonParseError::NoError || !object.value("project").isObject() ||
        !object.value("parameters").isObject())
        return std::nullopt;
    // The project decodes with every generation in its place.
    const QJsonObject project = object.value("project").toObject();
    const QJsonArray models = project.value("models").toArray();
    const bool whole = project.value("id").isString() &&
                       std::all_of(models.begin(), models.end(),
                                   [](const QJsonValue &model) { return model.isObject(); });
    const QJsonValue generation = object.value("generation");
    const QJsonValue written = object.value("kind");
    Kind kind = Kind::generation;
    // A kind that is not one of the three names, or not a string, rejects the entry instead of
    // falling back to a generation.
    if (!written.isUndefined()) {
        const auto named = std::find_if(std::begin(kindNames), std::end(kindNames),
                                        [&](const auto &k) { return written.toString() == QLatin1String(k.second); });
        if (named == std::end(kindNames))
            return std::nullopt;
        kind = named->first;
    }
    // The generation must be an integral number inside "models": with three models 2 passes, while
    // 3, -1 or 1.5 (toInteger gives 1, which differs) are rejected.
    if (!whole || !generation.isDouble() || generation.toDouble() != double(generation.toInteger()) ||
        generation.toInteger() < 0 || generation.toInteger() >= models.size())
        return std::nullopt;
    return Entry{id, object.value("project").toObject(), qsizetype(generation.toInteger()),
                 object.value("parameters").toObject(), object.value("input").toBool(),
                 object.value("sent").toInteger(), kind};
}

Journal::Scan Journal::claimAll()
{
    Scan scan;
    const FolderLock lock(m_dataDirectory, FolderLock::historyPatience);
    // No folder lock, or no folder, gives an empty scan: nothing claimed, nothing deleted.
    if (lock.failure() || !QFileInfo::exists(m_folder))
        return scan;
    const QStringList names = QDir(m_folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QSet<QString> entries;
    // Only final entry files count: a temporary "<id>.json.a1B2c3" does not end with ".json".
    for (const QString &name : names)
        if (name.endsWith(QLatin1String(entrySuffix)) && !entryIdOf(name).isEmpty())
            entries.insert(entryIdOf(name));
    // Pictures of an entry cut short, and temporary files of writes cut short: an entry being
    // written or removed holds the folder lock, so none is in progress now.
    for (const QString &name : names) {
        const QString id = entryIdOf(name);
        // A final file has one dot (".json", "_input.jpeg"); a temporary copy has two.
        const bool temporary = name.count(QLatin1Char('.')) > 1;
        if (!id.isEmpty() && (temporary || !entries.contains(id)))
            QFile::remove(m_folder + QLatin1Char('/') + name);
    }
    QStringList sorted(entries.begin(), entries.end());
    sorted.sort();
    // Every entry this scan sets aside goes into one folder.
    const QString aside = m_dataDirectory + QStringLiteral("/Unreadable journal ") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (const QString &id : std::as_const(sorted)) {
        bool busy = false;
        // Entries that vanish between listing and locking are skipped uncounted; only entries
        // locked elsewhere add to busy.
        const int fd = lockFile(pathOf(id, entrySuffix), &busy);
        if (fd < 0) {
            scan.busy += busy ? 1 : 0;
            continue;
        }
        QFile file(pathOf(id, entrySuffix));
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        // A missing or non-numeric version reads as 0 and is set aside as unreadable; only a
        // number other than version is put down to another version.
        const QJsonValue written = QJsonDocument::fromJson(bytes).object().value("version");
        std::optional<Entry> entry = read(bytes, id);
        if (written.toInt() != version || !entry) {
            const QString why = written.isDouble() && written.toInt() != version
                                    ? QStringLiteral("was kept by another version of Dreamloom")
                                    : QStringLiteral("cannot be read");
            // The entry's lock is released only after its files are moved.
            scan.setAside.append(setAside(id, why, aside));
            ::close(fd);
            continue;
        }
        // The descriptor moves into the claim, which keeps the lock.
        scan.claimed.push_back(ClaimPtr(new Claim(fd, std::move(*entry))));
    }
    // The result is ignored: the deletions and moves are done, and the scan is returned either
    // way.
    DurableFile::syncFolder(m_folder);
    return scan;
}

int Journal::count() const
{
    // Counts final entry files only; it takes no folder lock and claims nothing.
    int entries = 0;
    for (const QString &name :
         QDir(m_folder).entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden))
        entries += entryIdOf(name).isEmpty() ? 0 : 1;
    return entries;
}

QString Journal::setAside(const QString &id, const QString &why, const QString &aside)
{
    QDir().mkpath(aside);
    bool moved = true;
    // Every file is tried even after one fails, since rename is evaluated before "&& moved". With
    // the entry moved last, a move cut short leaves the entry in the journal, where the next scan
    // sets it aside again, rather than leaving its pictures to be deleted as orphans.
    for (const char *suffix : {inputSuffix, maskSuffix, answerSuffix, entrySuffix}) {
        const QString from = pathOf(id, suffix);
        if (QFileInfo::exists(from))
            moved = QFile::rename(from, aside + QLatin1Char('/') + QFileInfo(from).fileName()) && moved;
    }
    DurableFile::syncFolder(m_dataDirectory);
    return moved ? QStringLiteral("A kept request %1 and was moved to %2").arg(why, aside)
                 : QStringLiteral("A kept request %1 and could not be moved from %2")
                       .arg(why, m_folder);
}
