#pragma once

#include <QString>

class QQuickWindow;

// The window opened on the edit screen for a picture, as the result screen's "Edit" opens it;
// with a mask, the masked object is removed through the screen's controller first. Once the
// screen is idle, the window is saved as a PNG and the application quits (0, or 1 on failure).
namespace EditShowcase {
// false with a message when a picture cannot be read.
bool screenshot(QQuickWindow *window, const QString &picture, const QString &mask,
                const QString &path, QString *error);
} // namespace EditShowcase
