#include "historystore.h"

#include "catalogue.h"
#include "durablefile.h"
#include "folderlock.h"
#include "handoff.h"
#include "historycodec.h"
#include "jpeg.h"
#include "legacymigration.h"
#include "preferencekeys.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

#include <dirent.h>
#include <sys/stat.h>

namespace
{
QString pathIn(const QString &directory, const QString &name)
{
    return directory + QLatin1Char('/') + name;
}

std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// Puts the picture into the file at path. A picture kept in a file is copied as it is (or left
// alone when it is that very file); an absent picture writes nothing. A failure leaves the file
// as it was.
std::optional<QString> writePicture(const LazyImage &picture, const QString &path,
                                    QByteArray *encoded)
{
    const QString source = picture.filePath();
    if (!source.isEmpty() && QFileInfo::exists(source)) {
        if (source == path)
            return std::nullopt;
        const std::optional<QByteArray> bytes = readFile(source);
        if (!bytes)
            return QStringLiteral("cannot read %1").arg(source);
        if (readFile(path) == bytes)
            return std::nullopt;
        return DurableFile::replace(path, *bytes);
    }
    if (encoded->isEmpty()) {
        const std::optional<QImage> image = picture.image();
        if (!image)
            return std::nullopt;
        *encoded = encodeJpeg(*image);
        if (encoded->isEmpty())
            return QStringLiteral("cannot encode the picture for %1").arg(path);
    }
    return DurableFile::replace(path, *encoded);
}
// The names of the files in a folder, read in one pass (cheaper than a look per file).
std::optional<QSet<QString>> fileNamesIn(const QString &folder)
{
    DIR *directory = ::opendir(QFile::encodeName(folder).constData());
    if (!directory)
        return std::nullopt;
    QSet<QString> names;
    while (const dirent *entry = ::readdir(directory))
        names.insert(QFile::decodeName(entry->d_name));
    ::closedir(directory);
    return names;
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
    static const auto store =
        std::make_shared<HistoryStore>(standardDataDirectory(), PreferencesStore::shared(),
                                       [] { return Catalogue::shared().themes(); });
    return store;
}

QString HistoryStore::historyFilePath() const
{
    return pathIn(m_dataDirectory, QStringLiteral("data.json"));
}

QByteArray HistoryStore::textOf(const Record &record)
{
    if (record.text.isNull())
        record.text = HistoryCodec::elementText(record.object);
    return record.text;
}

const QSet<QString> &HistoryStore::namesOf(const Record &record)
{
    if (!record.names)
        record.names = HistoryCodec::storeFileNames(record.object);
    return *record.names;
}

QList<ProjectPtr> HistoryStore::loadHistory()
{
    std::lock_guard lock(m_mutex);
    // Without the lock (a folder that cannot be opened) the file is still read, but nothing
    // is set aside, deleted or written.
    const FolderLock folderLock(m_dataDirectory, FolderLock::historyPatience);
    const bool locked = !folderLock.failure();
    m_read = false;
    m_known.clear();
    m_unwritten.clear();
    m_deleted.clear();
    m_removedElsewhere.clear();
    const bool readable = !refresh(true, locked, nullptr);

    const QList<Constants::ThemePtr> themes = m_themes();
    const std::optional<QSet<QString>> existing = fileNamesIn(m_imageDirectory);
    auto first = std::exchange(m_firstProjects, {});
    QList<ProjectPtr> stored;
    for (const RecordPtr &record : std::as_const(m_disk)) {
        // The first screen's projects are listed as they were given (once each), when their
        // records are still the same.
        ProjectPtr project;
        if (const auto given = first.find(record->key);
            given != first.end() && given->second == record->object) {
            project = given->first;
            first.erase(given);
        } else {
            project = HistoryCodec::decodeProject(record->object, m_imageDirectory, themes,
                                                  existing ? &*existing : nullptr);
        }
        // A record that does not decode stays in the file as it is, with its pictures.
        if (project) {
            m_known.insert(project->id, {project.get(), record});
            stored.append(std::move(project));
        }
    }
    // Pictures that no record names are looked for at the first save, off the opening path.
    m_sweepPending = locked && readable && m_stamp.exists;

    QList<ProjectPtr> history = migrateLegacyHistory();
    m_migrationPending = !history.isEmpty();
    for (const ProjectPtr &project : std::as_const(history))
        m_unwritten.insert(project->id, snapshot(*project));
    history += stored;
    m_listed.clear();
    for (const ProjectPtr &project : std::as_const(history))
        m_listed.insert(project->id);
    // The migrated pictures get names and files now and the list is written at once, so that
    // nothing depends on a later save; the migration counts as done only once that worked.
    if (!m_migrationPending)
        markMigrated();
    else if (locked && readable)
        write(history);
    return history;
}

QList<ProjectPtr> HistoryStore::loadFirstProjects(qsizetype count)
{
    std::lock_guard lock(m_mutex);
    m_firstProjects.clear();
    if (!m_preferences->flag(PreferenceKeys::isGetPreviousVerData))
        return {};
    const std::optional<QByteArray> bytes = readFile(historyFilePath());
    if (!bytes)
        return {};
    const QList<Constants::ThemePtr> themes = m_themes();
    QList<ProjectPtr> projects;
    for (const QJsonObject &object : HistoryCodec::leadingRecords(*bytes, count)) {
        if (ProjectPtr project = HistoryCodec::decodeProject(object, m_imageDirectory, themes)) {
            m_firstProjects.insert(project->id, {project, object});
            projects.append(std::move(project));
        }
    }
    return projects;
}

QList<ProjectPtr> HistoryStore::migrateLegacyHistory()
{
    if (m_preferences->flag(PreferenceKeys::isGetPreviousVerData))
        return {};
    return LegacyMigration::migrate(m_preferences->value(PreferenceKeys::historyData),
                                    m_imageDirectory);
}

void HistoryStore::markMigrated()
{
    m_migrationPending = false;
    m_preferences->setValue(PreferenceKeys::isGetPreviousVerData, true);
    m_preferences->sync();
}

HistoryStore::Unwritten HistoryStore::snapshot(Project &project) const
{
    Unwritten unwritten;
    unwritten.record = std::make_shared<const Record>(
        Record{project.id, HistoryCodec::encodeProject(project, m_themes()), {}, {}});
    // Encoding gave every picture a name.
    for (const ModelPtr &model : std::as_const(project.re_generate)) {
        if (model->imageInput && model->imageInput->imageName)
            unwritten.pictures.append(
                {model->imageInput->storedImage(), {*model->imageInput->imageName}});
        unwritten.pictures.append({model->storedImageOutput(),
                                   {*model->imageOutputName, *model->imageOutputPreviewName},
                                   model});
    }
    return unwritten;
}

void HistoryStore::prepareSave(const ProjectPtr &project)
{
    Unwritten unwritten = snapshot(*project);
    std::lock_guard lock(m_preparedMutex);
    m_prepared[project->id].append(std::move(unwritten));
}

std::optional<QString> HistoryStore::saveHistory(const ProjectPtr &changed,
                                                 const QList<ProjectPtr> &history)
{
    std::lock_guard lock(m_mutex);
    if (changed) {
        std::optional<Unwritten> prepared;
        {
            std::lock_guard preparedLock(m_preparedMutex);
            auto it = m_prepared.find(changed->id);
            if (it != m_prepared.end()) {
                prepared = it->takeFirst();
                if (it->isEmpty())
                    m_prepared.erase(it);
            }
        }
        m_unwritten.insert(changed->id, prepared ? std::move(*prepared) : snapshot(*changed));
        m_removedElsewhere.remove(changed->id);
    }
    QSet<QString> listed;
    for (const ProjectPtr &project : history)
        listed.insert(project->id);
    for (const QString &id : std::as_const(m_listed))
        if (!listed.contains(id))
            m_deleted.insert(id);
    m_deleted -= listed;
    m_listed = listed;

    const FolderLock folderLock(m_dataDirectory, FolderLock::historyPatience);
    if (folderLock.failure())
        return folderLock.failure();
    QSet<QString> vanished;
    if (auto failure = refresh(false, true, &vanished))
        return failure;
    if (std::exchange(m_sweepPending, false))
        sweep();
    for (const QString &id : std::as_const(vanished))
        if (m_known.contains(id) && !m_unwritten.contains(id))
            m_removedElsewhere.insert(id);
    return write(history);
}

HistoryStore::FileStamp HistoryStore::stampOfHistoryFile() const
{
    struct stat status {
    };
    if (::stat(QFile::encodeName(historyFilePath()).constData(), &status) != 0)
        return {};
    return {true,
            quint64(status.st_dev),
            quint64(status.st_ino),
            qint64(status.st_size),
            qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
            qint64(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec};
}

std::optional<QString> HistoryStore::refresh(bool atLoad, bool maySetAside, QSet<QString> *vanished)
{
    FileStamp stamp = stampOfHistoryFile();
    if (m_read && stamp == m_stamp)
        return std::nullopt;
    QList<RecordPtr> records;
    bool parsed = !stamp.exists;
    if (stamp.exists) {
        const std::optional<QByteArray> bytes = readFile(historyFilePath());
        const QJsonDocument document = bytes ? QJsonDocument::fromJson(*bytes) : QJsonDocument();
        parsed = document.isArray();
        const QJsonArray array = document.array();
        for (qsizetype i = 0; parsed && i < array.size(); ++i) {
            parsed = array.at(i).isObject();
            if (parsed) {
                QJsonObject object = array.at(i).toObject();
                const QString key = HistoryCodec::recordKey(object);
                records.append(
                    std::make_shared<const Record>(Record{key, std::move(object), {}, {}}));
            }
        }
    }
    if (!parsed) {
        records.clear();
        if (!maySetAside || !setAside(atLoad)) {
            m_read = false;
            m_disk.clear();
            return QStringLiteral("the history file %1 cannot be read and could not be moved aside")
                .arg(historyFilePath());
        }
        stamp = stampOfHistoryFile();
    }
    // Projects gone from a file that is still there were deleted by another process.
    if (vanished && m_read && m_stamp.exists && stamp.exists) {
        QSet<QString> keys;
        for (const RecordPtr &record : std::as_const(records))
            keys.insert(record->key);
        for (const RecordPtr &record : std::as_const(m_disk))
            if (!keys.contains(record->key))
                vanished->insert(record->key);
    }
    m_disk = std::move(records);
    m_stamp = stamp;
    m_read = true;
    return std::nullopt;
}

void HistoryStore::readFromFiles(const QList<PictureFiles> &written)
{
    // As after a restart: a saved picture lives in its file, not in memory for the rest of the
    // session. Done on the main thread, which owns the generations, and only while a generation
    // still shows the picture that was written.
    for (const PictureFiles &files : written) {
        if (!files.picture.filePath().isEmpty())
            continue; // read from a file already
        const std::optional<QImage> picture = files.picture.image();
        if (!picture)
            continue;
        onMainThread([generation = files.outputOf, key = picture->cacheKey(),
                      path = files.names.first()] {
            const ModelPtr owner = generation.lock();
            if (!owner || !owner->storedImageOutput().filePath().isEmpty())
                return;
            const std::optional<QImage> shown = owner->imageOutput();
            if (shown && shown->cacheKey() == key)
                owner->setStoredOutput(LazyImage::fromFile(path));
        });
    }
}

std::optional<QString> HistoryStore::write(const QList<ProjectPtr> &history)
{
    // The pictures of versions not yet on disk, before any record names them.
    QSet<QString> listed;
    for (const ProjectPtr &project : history)
        listed.insert(project->id);
    m_unwritten.removeIf([&](const auto &entry) { return !listed.contains(entry.key()); });
    if (!m_unwritten.isEmpty()) {
        QDir().mkpath(m_imageDirectory);
        QList<PictureFiles> written;
        for (Unwritten &unwritten : m_unwritten) {
            for (PictureFiles &files : unwritten.pictures) {
                QByteArray encoded;
                const QString first = files.names.value(0);
                while (!files.names.isEmpty()) {
                    if (auto failure = writePicture(
                            files.picture, pathIn(m_imageDirectory, files.names.first()), &encoded))
                        return failure;
                    files.names.removeFirst();
                }
                if (!first.isEmpty() && !files.outputOf.expired())
                    written.append({files.picture, {pathIn(m_imageDirectory, first)}, files.outputOf});
            }
        }
        if (auto failure = DurableFile::syncFolder(m_imageDirectory))
            return failure;
        readFromFiles(written);
    }

    // Our projects in our order, each with its saved version or the text it has on disk; one
    // the store has not seen is encoded now (its pictures are not written).
    const QList<Constants::ThemePtr> themes = m_themes();
    QList<RecordPtr> ours;
    QHash<QString, Known> known;
    QSet<QString> oursKeys, replaced;
    for (const ProjectPtr &project : history) {
        RecordPtr record;
        if (auto unwritten = m_unwritten.constFind(project->id); unwritten != m_unwritten.cend()) {
            record = unwritten->record;
            replaced.insert(project->id);
        } else if (auto mine = m_known.constFind(project->id);
                   mine != m_known.cend() && mine->project == project.get()) {
            if (m_removedElsewhere.contains(project->id)) {
                known.insert(project->id, *mine); // kept out of the file, still ours
                continue;
            }
            record = mine->record;
        } else {
            record = std::make_shared<const Record>(
                Record{project->id, HistoryCodec::encodeProject(*project, themes), {}, {}});
            replaced.insert(project->id);
        }
        ours.append(record);
        known.insert(project->id, {project.get(), record});
        oursKeys.insert(project->id);
    }

    // Records of other processes (and records this store cannot read) stay, each just before
    // the next of our projects that followed it in the file.
    QHash<QString, QList<RecordPtr>> before;
    QList<RecordPtr> waiting;
    for (const RecordPtr &record : std::as_const(m_disk)) {
        if (oursKeys.contains(record->key)) {
            if (!waiting.isEmpty())
                before[record->key] += std::exchange(waiting, {});
        } else if (!m_deleted.contains(record->key) && !m_listed.contains(record->key)) {
            waiting.append(record);
        }
    }
    QList<RecordPtr> written;
    written.reserve(ours.size() + m_disk.size());
    for (const RecordPtr &record : std::as_const(ours)) {
        if (auto it = before.find(record->key); it != before.end()) {
            written += *it;
            before.erase(it);
        }
        written.append(record);
    }
    written += waiting;

    QList<QByteArray> texts;
    texts.reserve(written.size());
    for (const RecordPtr &record : std::as_const(written))
        texts.append(textOf(*record));
    if (auto failure = DurableFile::replace(historyFilePath(), HistoryCodec::historyText(texts)))
        return failure;
    const std::optional<QString> unsynced = DurableFile::syncFolder(m_dataDirectory);

    // Written: old pictures of the projects replaced or deleted go now.
    prune(replaced + m_deleted, written);
    m_disk = std::move(written);
    m_stamp = stampOfHistoryFile();
    m_read = true;
    m_known = std::move(known);
    m_unwritten.clear();
    m_deleted.clear();
    if (m_migrationPending)
        markMigrated();
    return unsynced;
}

void HistoryStore::prune(const QSet<QString> &keys, const QList<RecordPtr> &written)
{
    // Only pictures that the earlier versions of these projects named are candidates, and
    // only those that no record of the new file names go.
    QSet<QString> candidates;
    for (const QString &key : keys)
        if (auto known = m_known.constFind(key); known != m_known.cend())
            candidates += namesOf(*known->record);
    for (const RecordPtr &record : std::as_const(m_disk))
        if (keys.contains(record->key))
            candidates += namesOf(*record);
    if (candidates.isEmpty())
        return;
    for (const RecordPtr &record : written)
        candidates -= namesOf(*record);
    for (const QString &name : std::as_const(candidates))
        if (QFile::remove(pathIn(m_imageDirectory, name)))
            qInfo().noquote() << "delete" << name;
}

void HistoryStore::sweep()
{
    // Pictures written by a save that was cut short before its list named them, and its
    // temporary files. Our own unwritten pictures are not on disk yet.
    QSet<QString> named;
    for (const RecordPtr &record : std::as_const(m_disk))
        named += namesOf(*record);
    for (QDirIterator it(m_imageDirectory, QDir::Files | QDir::Hidden); it.hasNext();) {
        const QString name = it.nextFileInfo().fileName();
        if (!named.contains(name) && HistoryCodec::isStoreFileName(name) &&
            QFile::remove(pathIn(m_imageDirectory, name)))
            qInfo().noquote() << "delete" << name;
    }
    const QStringList temporaries = QDir(m_dataDirectory).entryList(
        {QStringLiteral("data.json.??????")}, QDir::Files | QDir::Hidden, QDir::NoSort);
    for (const QString &name : temporaries)
        QFile::remove(pathIn(m_dataDirectory, name));
}

bool HistoryStore::setAside(bool withPictures)
{
    // The unreadable file (and at start-up every picture of this store) goes into a folder of
    // its own, where no later save touches it.
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString folder = pathIn(m_dataDirectory, QStringLiteral("Unreadable history ") + stamp);
    for (int n = 2; QFileInfo::exists(folder); ++n)
        folder =
            pathIn(m_dataDirectory, QStringLiteral("Unreadable history %1 (%2)").arg(stamp).arg(n));
    if (!QDir().mkpath(folder) ||
        !QFile::rename(historyFilePath(), pathIn(folder, QStringLiteral("data.json")))) {
        QDir().rmdir(folder);
        qWarning().noquote() << "could not set aside the unreadable" << historyFilePath();
        return false;
    }
    if (withPictures) {
        for (const QString &name : QDir(m_imageDirectory).entryList(QDir::Files | QDir::Hidden))
            if (HistoryCodec::isStoreFileName(name))
                QFile::rename(pathIn(m_imageDirectory, name), pathIn(folder, name));
    }
    qWarning().noquote() << "the unreadable history was set aside in" << folder;
    return true;
}
