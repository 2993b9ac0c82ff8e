/*
 * Opens the edit screen on a picture and screenshots it. screenshot reads the picture and the
 * optional mask, makes the picture the edit model and opens the edit screen. After the first frame
 * and settleMs, showAndSave finds the page by its object name and takes its controller. It starts
 * removing the masked object, then saves once the controller is idle and settleMs has passed
 * again. Without a mask or a controller, it saves at once.
 */
#include "editshowcase.h"

#include "edit.h"
#include "modelmanager.h"
#include "navigator.h"
#include "picturebounds.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace {
constexpr int settleMs = 1000; // the loading screen and the push transition

// Depth-first search of the item tree for the item named "editPage"; null when there is none.
QQuickItem *findPage(QQuickItem *item)
{
    if (item->objectName() == QLatin1String("editPage"))
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findPage(child))
            return found;
    return nullptr;
}

void saveAndQuit(QQuickWindow *window, const QString &path)
{
    const bool saved = window->grabWindow().save(path, "PNG");
    if (!saved)
        qWarning("cannot write the screenshot to %s", qPrintable(path));
    QCoreApplication::exit(saved ? 0 : 1);
}

void showAndSave(QQuickWindow *window, const QImage &maskImage, const QString &path)
{
    QQuickItem *page = findPage(window->contentItem());
    auto *edit = page ? page->property("controller").value<Edit *>() : nullptr;
    if (!edit || maskImage.isNull()) {
        saveAndQuit(window, path);
        return;
    }
    // Only a change to not busy schedules the save; the connection belongs to window, so it ends
    // with the window.
    QObject::connect(edit, &Edit::busyChanged, window, [window, edit, path] {
        if (!edit->busy())
            QTimer::singleShot(settleMs, window, [window, path] { saveAndQuit(window, path); });
    });
    edit->removeObject(maskImage);
}

} // namespace

namespace EditShowcase {
bool screenshot(QQuickWindow *window, const QString &picture, const QString &mask,
                const QString &path, QString *error)
{
    const QImage image = PictureBounds::readFile(picture, error);
    // The mask is read only when one is named and the picture was read, so error keeps the
    // picture's message when both reads would fail.
    const QImage maskImage = mask.isEmpty() || image.isNull() ? QImage() : PictureBounds::readFile(mask, error);
    // A named mask that cannot be read fails the whole run rather than giving a screenshot without
    // the removal.
    if (image.isNull() || (!mask.isEmpty() && maskImage.isNull()))
        return false;
    const ModelPtr model = Model::create();
    model->setImageOutput(image);
    ModelManager::shared()._editModel = model;
    Navigator::shared().openEdit();
    // once is deleted on the first frameSwapped, which drops the connection, so the handler runs a
    // single time.
    auto *once = new QObject(window);
    QObject::connect(window, &QQuickWindow::frameSwapped, once, [window, maskImage, path, once] {
        delete once;
        QTimer::singleShot(settleMs, window, [window, maskImage, path] { showAndSave(window, maskImage, path); });
    });
    return true;
}
} // namespace EditShowcase
