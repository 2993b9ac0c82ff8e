#pragma once

#include "historypersistence.h"
#include "lazyimage.h"
#include "preferencesstore.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>

// Keeps the history across launches: "data.json" and the pictures in "ArtImages", both in the
// data directory.
//  - Every file is replaced through a synced temporary file, each step checked: a save cut
//    short at any moment, or failing on a full disk, leaves the previous history whole.
//  - Several processes may share the folder: a save takes a lock on it, reads what another
//    process wrote meanwhile, merges by project id and deletes only pictures of projects this
//    process deleted or replaced. A record this store cannot read is written back unchanged.
//  - A save re-encodes only the changed project; the others keep the text they have on disk.
class HistoryStore : public HistoryPersistence {
public:
    using ThemeSource = std::function<QList<Constants::ThemePtr>()>;

    // The store in dataDirectory (created when missing), with the preferences holding the
    // history of earlier versions and the theme list that "themeIndex" refers to.
    HistoryStore(QString dataDirectory, std::shared_ptr<PreferencesStore> preferences,
                 ThemeSource themes);

    // "Dreamloom" in the user's documents folder, or "." when there is none.
    static QString standardDataDirectory();
    // The store of the standard location, the shared preferences and the catalogue's themes.
    static std::shared_ptr<HistoryStore> shared();

    QString dataDirectory() const { return m_dataDirectory; }
    QString imageDirectory() const { return m_imageDirectory; }
    QString historyFilePath() const;

    // The migrated projects of earlier versions, then the projects of the history file. A file
    // that cannot be read or parsed is set aside with the pictures it named, never overwritten.
    // Pictures that no record names (left by a save that was cut short) are deleted by the
    // first save after it.
    QList<ProjectPtr> loadHistory() override;
    // The first count projects of the history file, reading only their records; none while
    // projects of earlier versions wait to be migrated (they come first).
    QList<ProjectPtr> loadFirstProjects(qsizetype count) override;
    // Names the project's new pictures and takes its record and pictures as they are now.
    void prepareSave(const ProjectPtr &project) override;
    // Writes the changed project's pictures (and those of earlier failed saves), then the whole
    // list merged with what is on disk, then deletes the pictures nothing names any more.
    std::optional<QString> saveHistory(const ProjectPtr &changed,
                                       const QList<ProjectPtr> &history) override;

    // Projects built once per installation from the earlier versions' preference "historyData".
    QList<ProjectPtr> migrateLegacyHistory();

private:
    // One project as the history file holds it, shared by the store's views of the file.
    struct Record {
        QString key; // the project id
        QJsonObject object;
        mutable QByteArray text; // as an element of the file's array; made on first need
        mutable std::optional<QSet<QString>> names; // picture names it holds; found on first need
    };
    using RecordPtr = std::shared_ptr<const Record>;
    // Pictures to write: one picture and the file names that hold it; for a generation's
    // output, the generation, which reads the picture from its file once it is written.
    struct PictureFiles {
        LazyImage picture;
        QStringList names;
        std::weak_ptr<Model> outputOf;
    };
    // A project's version that has not reached the disk yet.
    struct Unwritten {
        RecordPtr record;
        QList<PictureFiles> pictures;
    };
    // One of our projects as this store last read or wrote it.
    struct Known {
        const Project *project = nullptr;
        RecordPtr record;
    };
    // What identifies one version of the history file.
    struct FileStamp {
        bool exists = false;
        quint64 device = 0, inode = 0;
        qint64 size = 0, modified = 0, changed = 0;
        bool operator==(const FileStamp &) const = default;
    };

    static QByteArray textOf(const Record &record);
    static const QSet<QString> &namesOf(const Record &record);
    Unwritten snapshot(Project &project) const;
    // The generations of pictures just written read them from their files from now on.
    static void readFromFiles(const QList<PictureFiles> &written);
    // Brings the view of the file up to date. An unreadable file is set aside when allowed;
    // vanished gets the ids of projects another process removed since the last look.
    std::optional<QString> refresh(bool atLoad, bool maySetAside, QSet<QString> *vanished);
    std::optional<QString> write(const QList<ProjectPtr> &history);
    void prune(const QSet<QString> &keys, const QList<RecordPtr> &written);
    void sweep();
    bool setAside(bool withPictures);
    void markMigrated();
    FileStamp stampOfHistoryFile() const;

    std::mutex m_mutex; // one save at a time
    QString m_dataDirectory;
    QString m_imageDirectory;
    std::shared_ptr<PreferencesStore> m_preferences;
    ThemeSource m_themes;

    bool m_read = false;                   // whether m_disk reflects the file
    FileStamp m_stamp;                     // of the file m_disk reflects
    QList<RecordPtr> m_disk;               // the file as last read or written
    QHash<QString, Known> m_known;         // our projects by id
    QHash<QString, Unwritten> m_unwritten; // saved versions still to be written
    QSet<QString> m_listed;                // ids of the list last given
    QSet<QString> m_deleted;               // ids this process removed that may still be on disk
    QSet<QString> m_removedElsewhere;      // our unchanged projects another process deleted
    bool m_migrationPending = false;       // migrated projects not yet written
    bool m_sweepPending = false;           // unnamed pictures not looked for since loading
    // Projects given by loadFirstProjects, by id, with the records they were made from: the
    // next load lists them instead of decoding those records again.
    QHash<QString, std::pair<ProjectPtr, QJsonObject>> m_firstProjects;

    std::mutex m_preparedMutex;
    QHash<QString, QList<Unwritten>> m_prepared; // taken by prepareSave, in order, not yet saved
};
