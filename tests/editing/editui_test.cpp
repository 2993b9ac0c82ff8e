// The edit screen in the app's window, headless, against the local service: the result screen's
// "Edit", the brush tool, a mouse drag across the picture removes what it covered, Ctrl+Z
// brings the picture back, Escape leaves.
#include "edit.h"
#include "localserviceapp.h"
#include "navigator.h"
#include "quickui.h"
#include "rasterops.h"
#include "returninguser.h"

#include <QPainter>
#include <gtest/gtest.h>

TEST(EditUi, ADragRemovesWhatItCoveredAndUndoBringsItBack)
{
    // GIVEN the app on the local service, with a picture open on the result screen
    LocalServiceApp app;
    ASSERT_TRUE(app.start());

    QImage original(512, 512, QImage::Format_RGB32);
    original.fill(QColor(70, 130, 180));
    QPainter(&original).fillRect(QRect(180, 230, 150, 50), QColor(220, 30, 30));
    auto model = Model::create();
    model->setImageOutput(original);
    auto project = Project::create();
    project->re_generate.append(model);
    ModelManager::shared()._openProject = project;

    startAsReturningUser();
    QQmlApplicationEngine engine;
    QQuickWindow *window = activeAppWindow(engine);
    ASSERT_TRUE(window);
    Navigator::shared().openResult(Navigator::Art);
    ASSERT_TRUE(waitForStill(window)); // the result screen's tool bar has slid in

    // WHEN "Edit", then the brush tool
    ASSERT_TRUE(tapWhenShown(window, "editButton"));
    Edit *edit = pageController<Edit>(window, "editPage");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->image(), original);
    ASSERT_TRUE(waitForStill(window)); // the push transition has ended
    ASSERT_TRUE(tapWhenShown(window, "tool_1"));
    ASSERT_EQ(edit->tool(), Edit::Brush);

    // WHEN the mouse drags across the red bar
    QQuickItem *picture = find(window, "editPicture");
    ASSERT_TRUE(picture);
    auto at = [&](double fx, double fy) {
        return picture->mapToScene(QPointF(picture->width() * fx, picture->height() * fy)).toPoint();
    };
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(0.33, 0.5));
    for (int i = 1; i <= 20; ++i)
        QTest::mouseMove(window, at(0.33 + i * 0.015, 0.5), 5);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(0.63, 0.5), 5);

    // THEN the picture changes where it was brushed
    ASSERT_TRUE(waitUntil([&] { return edit->image() != original && !edit->busy(); }, 15000));
    const QColor brushed = edit->image().pixelColor(255, 255);
    EXPECT_LT(brushed.red(), 160) << brushed.name().toStdString();
    EXPECT_TRUE(edit->canUndo());

    // WHEN Ctrl+Z, THEN the opening picture; WHEN Ctrl+Shift+Z, THEN the edit again
    const QImage edited = edit->image();
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->image(), original);
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->image(), *jpegRoundTrip(edited));

    // WHEN Escape, THEN the screen leaves and the generation keeps its picture
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return find(window, "editPage") == nullptr; }));
    EXPECT_EQ(model->imageOutput(), original);
    EXPECT_EQ(ModelManager::shared()._editModel, nullptr);
}
