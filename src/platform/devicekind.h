#pragma once

#include <QSizeF>

// The kind of device the interface lays itself out for.
enum class DeviceKind { phone, tablet };

// A window whose shorter side is at least tabletMinimumSide points is laid out as a tablet.
inline constexpr double tabletMinimumSide = 600;

inline DeviceKind deviceKindForSize(QSizeF size)
{
    return qMin(size.width(), size.height()) >= tabletMinimumSide ? DeviceKind::tablet
                                                                   : DeviceKind::phone;
}
