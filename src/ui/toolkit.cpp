/*
 * Implements the view helpers behind one Toolkit that is never deleted. flashPress reads the
 * view's "color" property, and crossFade animates it to the press colour and back to that value in
 * two flashMs steps. With both label colours, it does the same for up to two text items. Each
 * flash is a child animation group named flashPress on the animated item, so the next flash finds
 * it and finishes it first. screenController searches up the parent chain, loaderShown is a
 * notified flag and modalLayerShown asks Layers.
 */
#include "toolkit.h"

#include "layer.h"

#include <QJSEngine>
#include <QPropertyAnimation>
#include <QQmlEngine>
#include <QSequentialAnimationGroup>

namespace {
const char *const flashName = "flashPress";

bool isText(const QQuickItem *item)
{
    return item && item->inherits("QQuickText");
}

// Cross-fades target's "color" to first and then to second, finishing any earlier flash.
void crossFade(QObject *target, const QColor &first, const QColor &second)
{
    if (auto *running = target->findChild<QSequentialAnimationGroup *>(
            QLatin1String(flashName), Qt::FindDirectChildrenOnly)) {
        // Jumping to the total duration applies the end values, so the colour lands on the earlier
        // flash's final colour rather than stopping mid-fade.
        running->setCurrentTime(running->totalDuration());
        running->stop();
        delete running;
    }
    auto *group = new QSequentialAnimationGroup(target);
    group->setObjectName(QLatin1String(flashName));
    for (const QColor &to : {first, second}) {
        auto *step = new QPropertyAnimation(target, "color", group);
        step->setDuration(Toolkit::flashMs);
        step->setEndValue(to);
        group->addAnimation(step);
    }
    // The group deletes itself once it stops, so findChild only ever finds a flash that is still
    // running.
    group->start(QAbstractAnimation::DeleteWhenStopped);
}
} // namespace

Toolkit &Toolkit::shared()
{
    static Toolkit *toolkit = new Toolkit;
    return *toolkit;
}

Toolkit *Toolkit::create(QQmlEngine *, QJSEngine *)
{
    // CppOwnership keeps a QML engine from deleting the shared object it is handed.
    QJSEngine::setObjectOwnership(&shared(), QJSEngine::CppOwnership);
    return &shared();
}

void Toolkit::flashPress(QQuickItem *view, const QColor &background, const QColor &label,
                         const QColor &labelRestore)
{
    if (!view)
        return;
    const QVariant remembered = view->property("color");
    if (!remembered.isValid())
        return;
    crossFade(view, background, remembered.value<QColor>());
    if (!label.isValid() || !labelRestore.isValid())
        return;
    const QList<QQuickItem *> children = view->childItems();
    if (children.isEmpty())
        return;
    QQuickItem *last = children.last();
    if (isText(last))
        crossFade(last, label, labelRestore);
    const QList<QQuickItem *> inner = last->childItems();
    const auto firstText = std::find_if(inner.begin(), inner.end(), isText);
    if (firstText != inner.end())
        crossFade(*firstText, label, labelRestore);
}

QObject *Toolkit::screenController(QQuickItem *view)
{
    for (QQuickItem *item = view ? view->parentItem() : nullptr; item; item = item->parentItem()) {
        if (auto *controller = item->property("screenController").value<QObject *>())
            return controller;
    }
    return nullptr;
}

void Toolkit::setLoaderShown(bool shown)
{
    if (m_loaderShown == shown)
        return;
    m_loaderShown = shown;
    emit loaderShownChanged();
}

bool Toolkit::modalLayerShown()
{
    return Layers::shared().modalShown();
}
