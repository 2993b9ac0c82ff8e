#include "screenshotpages.h"

#include "backends.h"
#include "modelmanager.h"
#include "navigator.h"
#include "notificationcenter.h"
#include "palette.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTimer>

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

const QString samplePrompt = QStringLiteral("a lighthouse at dusk, calm sea");
const Backends *sampleBackends = nullptr;

// A generation with the picture the embedded service draws for the sample prompt and seed.
ModelPtr sampleGeneration(qint64 seed)
{
    auto model = Model::create();
    model->prompt = samplePrompt;
    model->seed = seed;
    Q_ASSERT(sampleBackends);
    model->setImageOutput(sampleBackends->drawPicture({model->prompt, {}, {}, 512, 512, seed}));
    return model;
}

// The result screen on a saved project of two generations, opened as from the your-arts
// gallery.
void showResult()
{
    auto project = Project::create();
    for (const qint64 seed : {7, 42})
        project->re_generate.append(sampleGeneration(seed));
    ModelManager::shared()._openProject = project;
    Navigator::shared().openResult(Navigator::Art);
}

// The result screen making the sample picture, as Generate opens it.
void showGenerating()
{
    auto project = Project::create();
    auto model = Model::create();
    model->prompt = samplePrompt;
    model->seed = 7;
    project->re_generate.append(model);
    ModelManager::shared()._openProject = project;
    Navigator::shared().openResult(Navigator::Generate);
}

// The edit screen on the sample picture, as "Edit" on a result opens it.
void showEdit()
{
    ModelManager::shared()._editModel = sampleGeneration(7);
    Navigator::shared().openEdit();
}
QQuickItem *visibleItem(QQuickItem *item, const QString &name)
{
    if (!item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = visibleItem(child, name))
            return found;
    return nullptr;
}

// A finger's tap on the centre of the visible item of that name.
void tapItem(const QString &name)
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        QQuickItem *item = quick ? visibleItem(quick->contentItem(), name) : nullptr;
        if (!item)
            continue;
        const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, at, window->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(window, &event);
        }
        return;
    }
}

// Types text into the visible text field of that name, key by key, as a keyboard does.
void typeInto(const QString &name, const QString &text)
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        QQuickItem *field = quick ? visibleItem(quick->contentItem(), name) : nullptr;
        if (!field)
            continue;
        field->forceActiveFocus();
        for (const QChar c : text) {
            for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent event(type, 0, Qt::NoModifier, QString(c));
                QCoreApplication::sendEvent(window, &event);
            }
        }
        return;
    }
}

// The your-arts page, then what happens on it once it has slid in.
std::function<void()> onYourArts(std::function<void()> then)
{
    return [then = std::move(then)] {
        constexpr int slideMs = 800;
        tab(2)();
        QTimer::singleShot(slideMs, then);
    };
}

// The advanced screen over a typed prompt, with its theme box opened by a tap on its header
// once the screen has come in.
void showAdvanced()
{
    constexpr int pushMs = 800;
    ModelManager::shared()._model->prompt = samplePrompt;
    Navigator::shared().openAdvanced();
    QTimer::singleShot(pushMs, [] { tapItem(QStringLiteral("themeHeader")); });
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
        // The your-arts page searched for "lighthouse", its bin, and the details of its first
        // project.
        {QStringLiteral("your-arts-search"),
         onYourArts([] { typeInto(QStringLiteral("searchField"), QStringLiteral("lighthouse")); })},
        {QStringLiteral("your-arts-bin"), onYourArts([] { tapItem(QStringLiteral("binChip")); })},
        {QStringLiteral("details"), onYourArts([] { tapItem(QStringLiteral("detailsButton")); })},
        {QStringLiteral("result"), showResult},
        // The embedded service draws it slowly (progressPagePauseMs), so that the shot shows its
        // progress and the picture so far.
        {QStringLiteral("progress"), showGenerating},
        {QStringLiteral("advanced"), showAdvanced},
        {QStringLiteral("onboarding"), [] { Navigator::shared().openOnboarding(); }},
        {QStringLiteral("settings"), [] { Navigator::shared().openSettings(); }},
        {QStringLiteral("faq"), [] { Navigator::shared().openFaqs(); }},
        // As the advanced screen's guides button opens them.
        {QStringLiteral("guides"),
         [] { Navigator::shared().openGuides(Palette::color(QStringLiteral("Black"))); }},
        {QStringLiteral("feedback"), [] { Navigator::shared().openFeedback(); }},
        {QStringLiteral("rating"), [] { Navigator::shared().openRating(); }},
        {QStringLiteral("edit"), showEdit},
    };
    return all;
}

void useBackends(const Backends &backends)
{
    sampleBackends = &backends;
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
