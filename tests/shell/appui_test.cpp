// The app's window, headless: type a prompt, tap Generate, see the result screen open.
#include "modelmanager.h"
#include "quickui.h"
#include "returninguser.h"

#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <gtest/gtest.h>

TEST(AppUi, GenerateNeedsAPromptThenOpensTheResultScreen)
{
    startAsReturningUser();
    QQmlApplicationEngine engine;
    QQuickWindow *window = activeAppWindow(engine);
    ASSERT_TRUE(window);
    QQuickItem *prompt = find(window, "promptInput");
    QQuickItem *generate = find(window, "generateButton");
    ASSERT_TRUE(prompt && generate);
    ModelManager::shared()._model->prompt.clear();

    tap(window, generate);
    QQuickItem *alert = find(window, "alertText");
    ASSERT_TRUE(alert);
    EXPECT_TRUE(waitUntil([&] { return alert->isVisible(); }));
    EXPECT_EQ(alert->property("text").toString(), QStringLiteral("Please enter a prompt to create."));
    EXPECT_EQ(currentPage(window)->objectName(), QStringLiteral("homePage"));

    tap(window, prompt);
    ASSERT_TRUE(waitUntil([&] { return prompt->hasActiveFocus(); }));
    typeInto(window, prompt, "a lighthouse at dusk");
    EXPECT_EQ(ModelManager::shared()._model->prompt, QStringLiteral("a lighthouse at dusk"));

    tap(window, generate);
    ASSERT_TRUE(waitUntil([&] {
        return currentPage(window)->objectName() == QLatin1String("resultPage");
    }));
    const ProjectPtr project = ModelManager::shared()._openProject;
    ASSERT_TRUE(project);
    EXPECT_EQ(project->currentModel()->prompt, QStringLiteral("a lighthouse at dusk"));
}

TEST(AppUi, TheWindowFitsItsScreenAndHasAnIcon)
{
    QQmlApplicationEngine engine;
    QQuickWindow *window = AppWindow::load(engine);
    ASSERT_TRUE(window);
    const QSize available = window->screen()->availableSize();
    EXPECT_LE(window->height(), available.height());
    EXPECT_LE(window->width(), available.width());
    EXPECT_GT(window->minimumWidth(), 0);
    EXPECT_GT(window->minimumHeight(), 0);

    // A tablet's size is bounded the same way.
    AppWindow::resizeToFit(window, QSize(4000, 3000));
    EXPECT_LE(window->height(), available.height());
    EXPECT_LE(window->width(), available.width());

    EXPECT_FALSE(QGuiApplication::windowIcon().pixmap(64, 64).isNull());
}

TEST(AppUi, AFailedSaveShowsItsMessageInTheWindow)
{
    QQmlApplicationEngine engine;
    QQuickWindow *window = AppWindow::load(engine);
    ASSERT_TRUE(window);
    const QString message = ModelManager::saveFailureMessage(QStringLiteral("no space left"));
    emit ModelManager::shared().saveFailed(message);
    QQuickItem *alert = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (alert = find(window, "alertText")) != nullptr; }));
    EXPECT_EQ(alert->property("text").toString(), "Your work could not be saved: no space left");
}
