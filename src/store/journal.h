#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// Generation, upscale and edit requests kept from before they are sent until their picture is stored in the
// history, so that a crash, a kill or an offline spell loses none: the folder "Journal" beside
// "data.json", changed only under the history's folder lock, every write durable and checked.
//  - An entry is "<id>.json": the project as the history file would hold it, the position of
//    the generation asked for and the parameters sent; with "<id>_input.jpeg" when the request
//    sends an input picture (for an upscale or an edit: the picture to upscale or edit), and
//    "<id>_mask.png" for an object removal (its mask, lossless). All are on disk before the
//    request leaves.
//  - "<id>_answer.jpeg" is the picture as the service sent it. It takes its name only once it
//    is written and synced, so its presence marks the entry as answered.
//  - A process works on an entry only while it holds the lock on the entry's file (flock, which
//    the kernel releases however the process ends): two processes never send one entry twice.
//  - An entry that cannot be read, or that another version wrote, is moved with its files into
//    a folder "Unreadable journal ..." beside "data.json" (never deleted) and reported once.
class Journal {
public:
    static constexpr int version = 1;

    // What was asked for; entries written without a kind (as generations are) are generations.
    // An edit is the edit screen's: object removal (with its mask) or face restoration.
    enum class Kind { generation, upscale, removal, restoration };

    struct Entry {
        QString id;
        QJsonObject project;    // as the history file holds a project
        qsizetype generation = 0; // position of the generation asked for in "models"
        QJsonObject parameters; // as composed for the request, without their validity window (an
                                // edit: the later steps before it, the generated size, "scaled")
        bool hasInput = false;  // image to image: the input picture is kept beside
        qint64 sent = 0;        // when it was kept, in milliseconds since 1970
        Kind kind = Kind::generation;
    };

    // An entry this process works on; its lock is held until the claim is destroyed.
    class Claim {
    public:
        ~Claim();
        Claim(const Claim &) = delete;
        Claim &operator=(const Claim &) = delete;
        const Entry &entry() const { return m_entry; }

    private:
        friend class Journal;
        Claim(int fd, Entry entry) : m_fd(fd), m_entry(std::move(entry)) {}
        int m_fd;
        Entry m_entry;
    };
    using ClaimPtr = std::unique_ptr<Claim>;

    // What claimAll found.
    struct Scan {
        std::vector<ClaimPtr> claimed;
        int busy = 0;          // entries another process is working on
        QStringList setAside;  // one line per entry moved aside just now
    };

    explicit Journal(QString dataDirectory);

    QString folder() const { return m_folder; }

    // Writes a new entry durably (input: the input picture's JPEG, empty for none; mask: the
    // removal mask's PNG, empty for none) and claims it. Nothing, with why in failure, when it
    // did not reach the disk.
    ClaimPtr add(const QJsonObject &project, qsizetype generation, QJsonObject parameters,
                 const QByteArray &input, QString *failure, Kind kind = Kind::generation,
                 const QByteArray &mask = {});
    // Keeps the picture as the service sent it (JPEG bytes); the entry is then answered.
    std::optional<QString> keepAnswer(const Claim &claim, const QByteArray &jpeg);
    // The kept answer's file, when the entry was answered.
    std::optional<QString> answerPath(const Claim &claim) const;
    QString inputPath(const Claim &claim) const;
    QString maskPath(const Claim &claim) const;
    // Ends the entry: its picture is stored in the history, or the request is given up.
    std::optional<QString> remove(ClaimPtr claim);
    // Claims every entry that no other process works on, after setting aside those that
    // cannot be read and deleting the files of entries cut short while written or removed.
    Scan claimAll();
    // How many entries there are (claimed or not).
    int count() const;

private:
    QString pathOf(const QString &id, const char *suffix) const;
    std::optional<Entry> read(const QByteArray &bytes, const QString &id) const;
    QString setAside(const QString &id, const QString &why, const QString &aside);

    QString m_dataDirectory;
    QString m_folder;
};
