// The onboarding's carousel in the app's window, headless: on its first display, on a phone and
// on a tablet, it rests with the first sample centred.
#include "catalogue.h"
#include "carouselgeometry.h"
#include "preferencesstore.h"
#include "quickui.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(CarouselUi, FirstDisplayRestsOnTheFirstSampleCentred)
{
    const QList<OnboardingSample> &samples = Catalogue::shared().onboardingSamples();
    ASSERT_GE(samples.size(), 2);
    const QByteArray firstCell =
        "carouselCell" + QByteArray::number(CarouselGeometry::initialItem(int(samples.size())));
    const std::shared_ptr<PreferencesStore> preferences = PreferencesStore::shared();
    for (const QSize size : {QSize(390, 844), QSize(1024, 768)}) {
        SCOPED_TRACE(size.width());
        // A new user: the onboarding greets the window as it opens at this size.
        QTemporaryDir data;
        PreferencesStore::setShared(std::make_shared<SettingsPreferencesStore>(data.filePath("preferences.json")));
        QQmlApplicationEngine engine;
        QQuickWindow *window = AppWindow::load(engine);
        ASSERT_TRUE(window);
        window->resize(size);
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));

        QQuickItem *onboarding = shownItem(window, "onboarding");
        ASSERT_TRUE(onboarding);
        ASSERT_TRUE(waitUntil([&] { return onboarding->mapToScene({0, 0}).y() == 0; })); // slid in
        QQuickItem *carousel = find(window, "carousel");
        ASSERT_TRUE(carousel);
        QQuickItem *cell = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            return (cell = findItem(carousel, QLatin1String(firstCell))) != nullptr;
        }));
        const auto cellCentre = [&] { return cell->mapToScene({cell->width() / 2, 0}).x(); };
        const qreal stripCentre = carousel->mapToScene({carousel->width() / 2, 0}).x();
        // Pictures and fonts come in and move the cells until the strip rests with the first
        // one centred.
        waitUntil([&] {
            return !carousel->property("moving").toBool() && std::abs(cellCentre() - stripCentre) <= 0.5;
        });
        EXPECT_NEAR(cellCentre(), stripCentre, 0.5);
        EXPECT_EQ(find(window, "onboardingPrompt")->property("text").toString(), samples.at(0).prompt);
    }
    PreferencesStore::setShared(preferences);
}
