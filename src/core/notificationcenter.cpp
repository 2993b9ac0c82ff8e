/*
 * Keeps observers as entries with a serial, a name, a weak owner pointer and a shared callback,
 * all behind one mutex. post copies the matching entries under the lock and calls them after
 * releasing it, checking each serial again first, so a callback may add, remove or post without
 * deadlocking.
 */
#include "notificationcenter.h"

#include <algorithm>

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const QString &name, QObject *owner, Callback callback)
{
    Q_ASSERT(owner);
    std::lock_guard lock(m_mutex);
    // The serial only grows, so a removed entry's serial is never handed out again.
    m_entries.push_back(
        {m_nextSerial++, name, owner, std::make_shared<Callback>(std::move(callback))});
}

void NotificationCenter::removeObserver(QObject *owner, const QString &name)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [&](const Entry &e) {
        // An empty name removes all of owner's entries; entries whose owner is gone are swept on
        // the way.
        return e.owner.isNull() || (e.owner == owner && (name.isEmpty() || e.name == name));
    });
}

bool NotificationCenter::isRegistered(std::uint64_t serial)
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry &e) { return e.serial == serial && !e.owner.isNull(); });
}

void NotificationCenter::post(const QString &name, NotificationObject object)
{
    std::vector<Entry> targets;
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_entries, [](const Entry &e) { return e.owner.isNull(); });
        for (const Entry &e : m_entries)
            if (e.name == name)
                targets.push_back(e);
    }
    const Notification notification{name, std::move(object)};
    for (const Entry &target : targets) {
        // An observer removed by an earlier callback of this post is not called.
        if (isRegistered(target.serial))
            (*target.callback)(notification);
    }
}
