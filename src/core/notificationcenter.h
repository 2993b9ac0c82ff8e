#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <mutex>
#include <variant>
#include <vector>

// The object a gallery posts with a cell: its row and the identifier of what it shows.
struct GalleryItem {
    qint64 row = 0;
    QString id;
    bool operator==(const GalleryItem &) const = default;
};

// What a notification may carry: nothing, a position, a text or a gallery item.
using NotificationObject = std::variant<std::monostate, qint64, QString, GalleryItem>;

struct Notification {
    QString name;
    NotificationObject object;

    bool hasObject() const { return !std::holds_alternative<std::monostate>(object); }
    // The position carried, if the object is an integer.
    std::optional<qint64> position() const
    {
        if (auto *p = std::get_if<qint64>(&object))
            return *p;
        return std::nullopt;
    }
};

// In-process publish/subscribe by name. Delivery is synchronous, on the posting thread, in the
// order observers registered. An observer belongs to a QObject and goes away with it.
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    // Registers callback for name; it is dropped when owner is destroyed or removeObserver(owner).
    void addObserver(const QString &name, QObject *owner, Callback callback);
    // Removes every observer owner registered, or only those for name when it is given.
    void removeObserver(QObject *owner, const QString &name = QString());
    void post(const QString &name, NotificationObject object = {});

private:
    struct Entry {
        std::uint64_t serial;
        QString name;
        QPointer<QObject> owner;
        std::shared_ptr<Callback> callback;
    };
    bool isRegistered(std::uint64_t serial);

    std::mutex m_mutex;
    std::vector<Entry> m_entries;
    std::uint64_t m_nextSerial = 0;
};
