#pragma once

#include <QList>
#include <QString>
#include <functional>

class Backends;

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
// Where the result and edit pages get their sample picture: the embedded service's picture
// generator, which comes with the backends. Give them before showing those pages.
void useBackends(const Backends &backends);
// The page of that name; null when there is none.
const Page *find(const QString &name);
// The names, for the command line's help and errors.
QString names();
} // namespace ScreenshotPages
