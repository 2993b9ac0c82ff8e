#pragma once

#include <QList>
#include <QString>
#include <functional>

// The screens `--screenshot FILE --page NAME` can show, each reached the way a user reaches
// it (through the same notifications and navigation requests the screens use).
namespace ScreenshotPages {
struct Page {
    QString name;
    // Brings the page up on the started window.
    std::function<void()> show;
};

const QList<Page> &pages();
// How long the embedded service pauses after each stage of a picture for the "progress" page.
constexpr int progressPagePauseMs = 1000;
// The page of that name; null when there is none.
const Page *find(const QString &name);
// The names, for the command line's help and errors.
QString names();
} // namespace ScreenshotPages
