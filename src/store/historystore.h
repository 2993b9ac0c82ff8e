#pragma once

#include "historypersistence.h"
#include "preferencesstore.h"

#include <QSet>
#include <functional>
#include <memory>
#include <mutex>

// Keeps the history across launches: "data.json" and the pictures in "ArtImages", both in the
// data directory. Every file is replaced atomically, so a save cut short at any moment leaves
// the previous or the new history with all the pictures it names.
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
    QList<ProjectPtr> loadHistory() override;
    // Writes the changed project's pictures, then the whole list, then deletes the pictures of
    // this store that no record names any more.
    void saveHistory(const ProjectPtr &changed, const QList<ProjectPtr> &history) override;

    // Projects built once per installation from the earlier versions' preference "historyData".
    QList<ProjectPtr> migrateLegacyHistory();

private:
    void setAsideHistoryFile();
    bool writeHistory(const QList<ProjectPtr> &history, const QSet<QString> &changedIds);
    void writeProjectFiles(const Project &project);
    void prune(const QSet<QString> &referenced);

    std::mutex m_mutex; // one save at a time
    QString m_dataDirectory;
    QString m_imageDirectory;
    std::shared_ptr<PreferencesStore> m_preferences;
    ThemeSource m_themes;
    bool m_historyFileBlocked = false; // an unreadable file that could not be set aside
};
