#pragma once

#include <QImage>
#include <QList>

// The frames of the loading animation: soft colour clouds that drift from frame to frame.
namespace FlickerFrames {
inline constexpr int frameCount = 15;
// Starts drawing the frames on a worker thread, so that they are ready when a screen first
// shows them; front() and back() wait for the drawing if it has not finished, and so does the
// application when it quits before that.
void prepare();
// Front frames ("BlurIM1" ... "BlurIM15") and back frames ("BlurBG1" ... "BlurBG15").
const QList<QImage> &front();
const QList<QImage> &back();
// Draws both sets anew (front frames, then back frames); front() and back() keep one copy.
QList<QImage> make();
// The frame after k: wraps to 0 when k + 1 reaches count - 1, so the last frame shows only
// at the start. A single frame stays.
int next(int k, int count);
} // namespace FlickerFrames
