#pragma once

class QQuickWindow;

namespace FirstFrame {
// A start-up measure: at the window's first frame, writes "first frame at T" to standard output
// and quits the application with 0. T is the system's monotonic clock (std::chrono::steady_clock)
// in microseconds, so the process that started this one can tell when the frame came, however
// late it gets to read the line.
void quitAtIt(QQuickWindow *window);
} // namespace FirstFrame
