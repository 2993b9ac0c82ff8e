#include "historystore.h"

#include "catalogue.h"
#include "historycodec.h"
#include "jpeg.h"
#include "legacymigration.h"
#include "preferencekeys.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
QString pathIn(const QString &directory, const QString &name)
{
    return directory + QLatin1Char('/') + name;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Replaces the file at path with the picture. A picture kept in a file is copied as it is (or
// left alone when it is that very file); an absent or unencodable picture removes the file.
void writePicture(const LazyImage &picture, const QString &path, QByteArray *encoded)
{
    const QString source = picture.filePath();
    if (!source.isEmpty() && QFile::exists(source)) {
        if (source == path)
            return;
        QFile file(source);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            QFile target(path);
            if ((target.open(QIODevice::ReadOnly) && target.readAll() == bytes) ||
                writeFile(path, bytes))
                return;
        }
    }
    if (encoded->isNull()) {
        if (const auto image = picture.image())
            *encoded = encodeJpeg(*image);
    }
    if (encoded->isEmpty() || !writeFile(path, *encoded))
        QFile::remove(path);
}
} // namespace

HistoryStore::HistoryStore(QString dataDirectory, std::shared_ptr<PreferencesStore> preferences,
                           ThemeSource themes)
    : m_dataDirectory(std::move(dataDirectory)),
      m_imageDirectory(pathIn(m_dataDirectory, QStringLiteral("ArtImages"))),
      m_preferences(std::move(preferences)), m_themes(std::move(themes))
{
    QDir().mkpath(m_imageDirectory);
}

QString HistoryStore::standardDataDirectory()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return QStringLiteral(".");
    const QString directory = pathIn(documents, QStringLiteral("Dreamloom"));
    QDir().mkpath(directory);
    return directory;
}

std::shared_ptr<HistoryStore> HistoryStore::shared()
{
    static const auto store = std::make_shared<HistoryStore>(
        standardDataDirectory(), PreferencesStore::shared(),
        [] { return Catalogue::shared().themes(); });
    return store;
}

QString HistoryStore::historyFilePath() const
{
    return pathIn(m_dataDirectory, QStringLiteral("data.json"));
}

QList<ProjectPtr> HistoryStore::loadHistory()
{
    std::lock_guard lock(m_mutex);
    const QList<Constants::ThemePtr> themes = m_themes();
    QList<ProjectPtr> stored;
    QFile file(historyFilePath());
    if (file.exists()) {
        const bool readable = file.open(QIODevice::ReadOnly);
        const auto decoded = readable ? HistoryCodec::decodeHistory(file.readAll(),
                                                                    m_imageDirectory, themes)
                                      : std::nullopt;
        file.close();
        if (decoded)
            stored = *decoded;
        else
            setAsideHistoryFile();
    }

    QList<ProjectPtr> migrated = migrateLegacyHistory();
    if (migrated.isEmpty()) {
        m_preferences->setValue(PreferenceKeys::isGetPreviousVerData, true);
        m_preferences->sync();
        return stored;
    }
    // The migrated pictures get names and files now and the list is written at once, so that
    // nothing depends on a later save; the migration counts as done only when that worked.
    QSet<QString> migratedIds;
    for (const ProjectPtr &project : migrated)
        migratedIds.insert(project->id);
    const QList<ProjectPtr> history = migrated + stored;
    if (writeHistory(history, migratedIds)) {
        m_preferences->setValue(PreferenceKeys::isGetPreviousVerData, true);
        m_preferences->sync();
    }
    return history;
}

QList<ProjectPtr> HistoryStore::migrateLegacyHistory()
{
    if (m_preferences->flag(PreferenceKeys::isGetPreviousVerData))
        return {};
    return LegacyMigration::migrate(m_preferences->value(PreferenceKeys::historyData),
                                    m_imageDirectory);
}

void HistoryStore::saveHistory(const ProjectPtr &changed, const QList<ProjectPtr> &history)
{
    std::lock_guard lock(m_mutex);
    QSet<QString> changedIds;
    if (changed)
        changedIds.insert(changed->id);
    // Old pictures go only once the list that no longer names them is safely written.
    if (writeHistory(history, changedIds))
        prune(HistoryCodec::referencedNames(history));
}

bool HistoryStore::writeHistory(const QList<ProjectPtr> &history, const QSet<QString> &changedIds)
{
    const QList<Constants::ThemePtr> themes = m_themes();
    QJsonArray projects;
    for (const ProjectPtr &project : history) {
        projects.append(HistoryCodec::encodeProject(*project, themes));
        if (changedIds.contains(project->id))
            writeProjectFiles(*project);
    }
    if (m_historyFileBlocked) {
        qWarning().noquote() << "history not written: the unreadable" << historyFilePath()
                             << "could not be set aside";
        return false;
    }
    return writeFile(historyFilePath(), QJsonDocument(projects).toJson(QJsonDocument::Indented));
}

void HistoryStore::writeProjectFiles(const Project &project)
{
    for (const ModelPtr &model : project.re_generate) {
        if (model->imageInput && model->imageInput->imageName) {
            QByteArray encoded;
            writePicture(model->imageInput->storedImage(),
                         pathIn(m_imageDirectory, *model->imageInput->imageName), &encoded);
        }
        // The output and its copy hold the same picture: encode it once.
        QByteArray encoded;
        const LazyImage &output = model->storedImageOutput();
        if (model->imageOutputName)
            writePicture(output, pathIn(m_imageDirectory, *model->imageOutputName), &encoded);
        if (model->imageOutputPreviewName)
            writePicture(output, pathIn(m_imageDirectory, *model->imageOutputPreviewName),
                         &encoded);
    }
}

void HistoryStore::prune(const QSet<QString> &referenced)
{
    const QStringList names = QDir(m_imageDirectory).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        if (referenced.contains(name) || !HistoryCodec::isStoreFileName(name))
            continue;
        if (QFile::remove(pathIn(m_imageDirectory, name)))
            qInfo().noquote() << "delete" << name;
    }
}

void HistoryStore::setAsideHistoryFile()
{
    // The unreadable file and every picture of this store go into a folder of their own, where
    // no later save touches them.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString folder = pathIn(m_dataDirectory, QStringLiteral("Unreadable history ") + stamp);
    for (int n = 2; QFileInfo::exists(folder); ++n)
        folder = pathIn(m_dataDirectory,
                        QStringLiteral("Unreadable history %1 (%2)").arg(stamp).arg(n));
    if (!QDir().mkpath(folder) ||
        !QFile::rename(historyFilePath(), pathIn(folder, QStringLiteral("data.json")))) {
        m_historyFileBlocked = true;
        qWarning().noquote() << "could not set aside the unreadable" << historyFilePath();
        return;
    }
    for (const QString &name : QDir(m_imageDirectory).entryList(QDir::Files | QDir::Hidden))
        if (HistoryCodec::isStoreFileName(name))
            QFile::rename(pathIn(m_imageDirectory, name), pathIn(folder, name));
    qWarning().noquote() << "the unreadable history was set aside in" << folder;
}
