/*
 * Keeps a kind from the window size and an optional forced kind, the forced one winning, and
 * signals only when the resulting kind changes.
 */
#include "device.h"

#include <QJSEngine>
#include <QQmlEngine>

Device &Device::shared()
{
    static Device *device = new Device;
    return *device;
}

Device *Device::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&shared(), QJSEngine::CppOwnership);
    return &shared();
}

DeviceKind Device::kind() const
{
    return m_forced.value_or(m_fromSize);
}

void Device::updateWindowSize(qreal width, qreal height)
{
    // While a kind is forced, a resize updates the size kind without a signal. Calling force with
    // no kind makes kind() follow the size again.
    setKinds(deviceKindForSize(QSizeF(width, height)), m_forced);
}

void Device::force(std::optional<DeviceKind> kind)
{
    setKinds(m_fromSize, kind);
}

void Device::setKinds(DeviceKind fromSize, std::optional<DeviceKind> forced)
{
    const DeviceKind before = kind();
    m_fromSize = fromSize;
    m_forced = forced;
    if (kind() != before)
        emit kindChanged();
}
