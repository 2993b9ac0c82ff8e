/*
 * Converts notification objects between the centre's variant type and QML values, and lets QML
 * post and observe notifications. A post from QML goes through fromVariant to the default centre.
 * An observer registers a callback with its centre for its current name and re-emits each
 * notification as posted() after toVariant.
 */
#include "notificationbridge.h"

#include <QVariantMap>

QVariant toVariant(const NotificationObject &object)
{
    if (const auto *position = std::get_if<qint64>(&object))
        return QVariant::fromValue(*position);
    if (const auto *text = std::get_if<QString>(&object))
        return *text;
    if (const auto *item = std::get_if<GalleryItem>(&object))
        return QVariantMap{{QStringLiteral("row"), item->row}, {QStringLiteral("id"), item->id}};
    return QVariant();
}

NotificationObject fromVariant(const QVariant &value)
{
    // The choice follows the stored type, so a numeric string such as "2" stays text, and a list
    // or other type becomes empty.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double: // JavaScript numbers; a position is whole
        // Truncates toward zero, so 2.9 becomes 2.
        return qint64(value.toDouble());
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        // A map without row or id gives 0 or an empty id, not an empty object.
        return GalleryItem{map.value(QStringLiteral("row")).toLongLong(),
                           map.value(QStringLiteral("id")).toString()};
    }
    default:
        return std::monostate{};
    }
}

void NotificationBridge::post(const QString &name, const QVariant &object)
{
    NotificationCenter::defaultCenter().post(name, fromVariant(object));
}

NotificationObserver::NotificationObserver(QObject *parent)
    : NotificationObserver(NotificationCenter::defaultCenter(), parent)
{
}

NotificationObserver::NotificationObserver(NotificationCenter &center, QObject *parent)
    : QObject(parent), m_center(&center)
{
}

void NotificationObserver::setName(const QString &name)
{
    if (m_name == name)
        return;
    // Clears this observer's earlier registration before adding the new one, so a changed name
    // replaces the old; an empty name leaves nothing registered.
    m_center->removeObserver(this);
    m_name = name;
    if (!m_name.isEmpty())
        m_center->addObserver(m_name, this, [this](const Notification &notification) {
            emit posted(toVariant(notification.object));
        });
    emit nameChanged();
}
