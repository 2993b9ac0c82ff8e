#include "screenshotpages.h"

#include "navigator.h"
#include "notificationcenter.h"

#include <QStringList>

namespace ScreenshotPages {
namespace {
void post(const char *name, NotificationObject object = {})
{
    NotificationCenter::defaultCenter().post(QLatin1String(name), object);
}

std::function<void()> tab(qint64 index)
{
    return [index] { post("home.tabSegment.switch", index); };
}
} // namespace

const QList<Page> &pages()
{
    static const QList<Page> all = {
        {QStringLiteral("create"), tab(0)},
        // The create page with the keyboard's tool bar up and the styles panel open.
        {QStringLiteral("styles"),
         [] {
             post("home.promptSearch.keyboard");
             post("home.promptSearch.styles");
         }},
        {QStringLiteral("discover"), tab(1)},
        {QStringLiteral("your-arts"), tab(2)},
        {QStringLiteral("onboarding"), [] { Navigator::shared().openOnboarding(); }},
        {QStringLiteral("settings"), [] { Navigator::shared().openSettings(); }},
    };
    return all;
}

const Page *find(const QString &name)
{
    for (const Page &page : pages())
        if (page.name == name)
            return &page;
    return nullptr;
}

QString names()
{
    QStringList list;
    for (const Page &page : pages())
        list << page.name;
    return list.join(QStringLiteral(", "));
}
} // namespace ScreenshotPages
