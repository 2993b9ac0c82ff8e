// The app at rest: no input for a while stops the decorations that move by themselves, and
// any input wakes them.
#include "activity.h"
#include "eventloop.h"
#include "particlefield.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>
#include <gtest/gtest.h>

TEST(Activity, RestsAfterItsDelayWakesOnInputAndTheParticlesFollow)
{
    Activity &activity = Activity::shared();
    activity.setRestAfterMs(100);
    ASSERT_TRUE(waitUntil([&] { return activity.atRest(); }, 2000));

    QWindow window;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&window, &key);
    EXPECT_FALSE(activity.atRest());
    EXPECT_TRUE(waitUntil([&] { return activity.atRest(); }, 2000)) << "rests again";

    // A field that is not running brings no batch; running again, batches come.
    ParticleField field; // batches every 0.4 to 1.0 s
    field.setRunning(false);
    field.setSize({200, 400});
    const int first = field.rowCount();
    EXPECT_GT(first, 0) << "the first batch comes with the first layout";
    const auto batchWithin = [&](int ms) { return waitUntil([&] { return field.rowCount() != first; }, ms); };
    EXPECT_FALSE(batchWithin(1200));
    EXPECT_EQ(field.rowCount(), first);
    field.setRunning(true);
    EXPECT_TRUE(waitUntil([&] { return field.rowCount() > first; }, 2000));
    activity.setRestAfterMs(Activity::defaultRestAfterMs);
}
