#include "screenshotpages.h"

#include "modelmanager.h"
#include "navigator.h"
#include "notificationcenter.h"
#include "picturegenerator.h"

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

// The result screen on a saved project of two generations, opened as from the your-arts
// gallery; the pictures are the ones the embedded service draws for the prompt and seeds.
void showResult()
{
    auto project = Project::create();
    for (const qint64 seed : {7, 42}) {
        auto model = Model::create();
        model->prompt = QStringLiteral("a lighthouse at dusk, calm sea");
        model->seed = seed;
        model->setImageOutput(generatePicture({model->prompt, {}, {}, 512, 512, seed}));
        project->re_generate.append(model);
    }
    ModelManager::shared()._openProject = project;
    Navigator::shared().openResult(Navigator::Art);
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
        {QStringLiteral("result"), showResult},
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
