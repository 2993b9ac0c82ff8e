// Every layer in the app's window takes its own taps. Headless, in the real scene, against the
// local service: a tap at a layer's control changes only what that control does, and the
// state beneath (the prompt, the screen stack, the open project, the requests sent) stays.
#include "catalogue.h"
#include "layer.h"
#include "localserviceapp.h"
#include "navigator.h"
#include "pasteboard.h"
#include "preferencekeys.h"
#include "quickui.h"
#include "result.h"
#include "returninguser.h"
#include "toolkit.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <functional>
#include <gtest/gtest.h>

namespace {
// What lies beneath the layers.
struct Beneath {
    QString prompt; // the shared current record's
    int depth = 0;
    QString page;
    int generations = 0; // of the open project
    int requests = 0;    // pictures asked of the service
    bool operator==(const Beneath &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Beneath &b)
{
    return out << "prompt '" << b.prompt.toStdString() << "', depth " << b.depth << ", page "
               << b.page.toStdString() << ", generations " << b.generations << ", requests "
               << b.requests;
}

class LayerUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        ModelManager::shared()._model = Model::create();
        ModelManager::shared()._openProject.reset();
        ASSERT_TRUE(app.start({.testControl = true}));
        startAsReturningUser();
        window = activeAppWindow(engine);
        ASSERT_TRUE(window);
    }
    void TearDown() override
    {
        Toolkit::shared().setLoaderShown(false);
        StableDiffusion::shared().configure(DeploymentSettings::generateLocal(QString()));
    }

    Beneath beneath() const
    {
        const ProjectPtr project = ModelManager::shared()._openProject;
        int requests = 0;
        for (const char *route : {"/txt2img", "/img2img", "/enhance_image"})
            requests += app.service->requestCount(QLatin1String(route));
        return {ModelManager::shared()._model->prompt,
                find(window, "navigation")->property("depth").toInt(),
                currentPage(window)->objectName(),
                project ? int(project->re_generate.size()) : 0,
                requests};
    }
    bool settled()
    {
        QQuickItem *stack = find(window, "navigation");
        return waitUntil([&] { return !stack->property("busy").toBool(); }, 10000);
    }
    // A tap at the centre of the visible item of that name, once it has faded in; true once
    // what it set off (a card's page, a panel's slide) has come to rest.
    bool tapControl(const char *name) { return tapWhenShown(window, name) && waitForStill(window); }
    // Types a prompt on the home screen and generates: the result screen's controller once its
    // picture shows; null when none came.
    Result *generatePicture()
    {
        QQuickItem *prompt = find(window, "promptInput");
        tap(window, prompt);
        typeInto(window, prompt, "a lighthouse");
        if (!tapWhenShown(window, "generateButton"))
            return nullptr;
        Result *result = pageController<Result>(window, "resultPage");
        const bool shows = result && waitUntil([&] { return result->state() == Result::State::Showing; }, 15000);
        return shows ? result : nullptr;
    }
    QString promptShown() { return find(window, "promptInput")->property("text").toString(); }
    // Swipes the strip the control of that name scrolls in until the control shows whole, as
    // a person does on a phone, where the tool bar's actions do not all fit.
    bool swipeIntoView(const char *name)
    {
        QQuickItem *control = shownItem(window, name);
        QQuickItem *strip = control ? control->parentItem() : nullptr;
        while (strip && !strip->inherits("QQuickFlickable"))
            strip = strip->parentItem();
        if (!strip)
            return control != nullptr;
        const QRectF seen = strip->mapRectToScene(strip->boundingRect());
        const auto inSight = [&] { return seen.contains(control->mapRectToScene(control->boundingRect())); };
        // The first steps of a swipe only reach the drag threshold.
        const qreal margin = QGuiApplication::styleHints()->startDragDistance() + 8;
        for (int i = 0; i < 3 && !inSight(); ++i) {
            const QRectF rect = control->mapRectToScene(control->boundingRect());
            const qreal shift = rect.right() > seen.right() ? rect.right() - seen.right() + margin
                                                            : rect.left() - seen.left() - margin;
            const QPoint from = seen.center().toPoint();
            const QPoint to = from - QPoint(int(shift), 0);
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
            constexpr int steps = 12;
            for (int step = 1; step <= steps; ++step)
                QTest::mouseMove(window, from + (to - from) * step / steps, 16);
            QTest::mouseMove(window, to, 100); // held still: no fling
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to, 16);
            waitUntil([&] { return !strip->property("moving").toBool(); });
        }
        return inSight();
    }

    LocalServiceApp app;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
};

// One control of a layer: its name, what its tap should do, and the prompt expected after it.
struct ControlCase {
    QByteArray name;
    std::function<bool()> done;
    QString prompt;
};
} // namespace

TEST_F(LayerUi, TheToolBarPanelAndKeywordsTakeOnlyTheirOwnTaps)
{
    QQuickItem *prompt = find(window, "promptInput");
    tap(window, prompt);
    ASSERT_TRUE(waitUntil([&] { return prompt->hasActiveFocus(); }));
    typeInto(window, prompt, "a");
    ASSERT_TRUE(shownItem(window, "keywordPicker"));

    const auto showsArtists = [&] {
        QQuickItem *panel = find(window, "stylesArtists");
        return panel && panel->property("controller").value<QObject *>()->property("artists").toBool();
    };
    const auto panelUp = [&] {
        QQuickItem *item = find(window, "stylesArtists");
        return item && item->mapToScene({0, 0}).y() < window->height() - item->height() / 2;
    };
    const QString keyword = Catalogue::shared().keywords().at(0);
    const QString artist = Catalogue::shared().artists().at(0).name;
    const QByteArray keywordCell = ("keyword_" + keyword).toUtf8();
    const QByteArray artistCell = ("style_" + artist).toUtf8();
    const ControlCase cases[] = {
        // The tool bar rides up with the panel; the tap has waited until both came to rest.
        {"stylesButton", [&] { return panelUp(); }, "a"},
        // The tool bar rides over the keywords now: its buttons leave them alone.
        {"artistsButton", [&] { return waitUntil(showsArtists); }, "a"},
        {artistCell, [] { return true; }, "a, " + artist},
        {"keyboardButton", [&] { return waitUntil([&] { return !panelUp(); }); }, "a, " + artist},
        {keywordCell, [] { return true; }, "a, " + artist + ", " + keyword},
        {"discardButton", [&] { return waitUntil([&] { return !find(window, "toolBar"); }); },
         "a, " + artist + ", " + keyword},
    };
    for (const ControlCase &control : cases) {
        SCOPED_TRACE(control.name.constData());
        Beneath expected = beneath();
        ASSERT_TRUE(swipeIntoView(control.name.constData()));
        EXPECT_EQ(beneath(), expected); // the swipe, too, stays on the tool bar
        expected.prompt = control.prompt;
        ASSERT_TRUE(tapControl(control.name.constData()));
        EXPECT_TRUE(control.done());
        EXPECT_EQ(beneath(), expected);
        EXPECT_EQ(promptShown(), control.prompt);
    }
}

TEST_F(LayerUi, AModalLayerTakesEveryTapAndKeyInTheWindow)
{
    QQuickItem *prompt = find(window, "promptInput");
    tap(window, prompt);
    typeInto(window, prompt, "a");

    const auto still = [&] { return waitForStill(window); };
    const struct {
        const char *layer;
        std::function<void()> open;
        const char *control; // a control of the layer, or none
        std::function<bool()> done;
        std::function<bool()> in; // whether the layer has slid or faded in
        // A home screen control beneath that, tapped, would change the state beneath or bring
        // a sheet; where the layer leaves no tap on it to its card's controls.
        const char *beneath = "generateButton";
    } layers[] = {
        {"settingsSheet", [] { Navigator::shared().openSettings(); }, "faqEntry",
         [&] { return shownItem(window, "faqPage") != nullptr; }, still},
        {"ratingCard", [&] { Navigator::shared().openRating(find(window, "homePage")->property("screenController").value<QObject *>()); }, "sadButton",
         [&] { return waitUntil([&] { return find(window, "ratingQuestion")->property("text") == "Is there any problem?"; }); },
         still, "settingsButton"}, // "Generate" lies under the card's faces
        // The onboarding's pictures never stop moving.
        {"onboarding", [] { Navigator::shared().openOnboarding(); }, "continueButton",
         [&] { return shownItem(window, "onboardingPromptInput") != nullptr; },
         [&] { return shownItem(window, "onboarding") && waitUntil([&] { return find(window, "onboarding")->mapToScene({0, 0}).y() == 0; }); },
         "settingsButton"}, // "Generate" lies under "Continue"
        {"feedbackAlert", [] { Navigator::shared().openFeedback(); }, "feedbackSend",
         [&] { return shownItem(window, "feedbackDone") != nullptr; }, still},
        {"loadingOverlay", [] { Toolkit::shared().setLoaderShown(true); }, nullptr, [] { return true; },
         [] { return waitUntil([] { return Layers::shared().topModal() && fullyShown(Layers::shared().topModal()); }); }},
    };
    for (const auto &layer : layers) {
        SCOPED_TRACE(layer.layer);
        const Beneath before = beneath();
        prompt->forceActiveFocus();
        layer.open();
        ASSERT_TRUE(layer.in());
        Layer *shown = Layers::shared().topModal();
        ASSERT_TRUE(shown);
        // A tap on a control beneath, a key typed: neither reaches the home screen.
        tap(window, find(window, layer.beneath));
        QTest::keyClick(window, 'z');
        const auto sheetFromBeneathWithin = [&](int ms) {
            return waitUntil([&] { return Layers::shared().topModal() != shown; }, ms);
        };
        EXPECT_FALSE(sheetFromBeneathWithin(300));
        if (layer.control) {
            ASSERT_TRUE(tapWhenShown(window, layer.control));
        }
        EXPECT_TRUE(layer.done());
        EXPECT_EQ(beneath(), before);
        EXPECT_EQ(promptShown(), "a");
        EXPECT_FALSE(find(window, "resultPage"));

        // Each leaves through what it offers to close it.
        Toolkit::shared().setLoaderShown(false);
        for (int i = 0; i < 4 && Layers::shared().topModal(); ++i) {
            Layer *top = Layers::shared().topModal();
            top->dismiss();
            ASSERT_TRUE(waitUntil([&] { return Layers::shared().topModal() != top; }));
        }
        ASSERT_FALSE(Layers::shared().modalShown());
    }
}

TEST_F(LayerUi, TheResultScreensCardsAndAdjustLeaveEverythingElseAlone)
{
    Result *result = generatePicture();
    ASSERT_TRUE(result);
    ASSERT_TRUE(settled());

    // "Done" brings the save card; its close control closes only the card.
    Beneath before = beneath();
    ASSERT_TRUE(tapControl("doneButton"));
    ASSERT_TRUE(shownItem(window, "alertCard"));
    ASSERT_TRUE(tapControl("closeControl"));
    EXPECT_TRUE(waitUntil([&] { return !find(window, "alertCard"); }));
    EXPECT_EQ(beneath(), before);

    // "Save" brings the action sheet; a tap outside it, on the screen's close control beneath,
    // closes only the sheet.
    ASSERT_TRUE(tapControl("saveButton"));
    ASSERT_TRUE(shownItem(window, "alertCard"));
    ASSERT_TRUE(tapControl("closeButton"));
    EXPECT_TRUE(waitUntil([&] { return !find(window, "alertCard"); }));
    EXPECT_EQ(beneath(), before);
    EXPECT_EQ(result->state(), Result::State::Showing);

    // "Adjust": the tool bar's Paste and Random edit the advanced screen's prompt once, and the
    // home screen's prompt (alive beneath) never.
    Pasteboard::general()->setText(QStringLiteral("x"));
    ASSERT_TRUE(tapControl("adjustButton"));
    ASSERT_TRUE(settled());
    QQuickItem *page = find(window, "advancedPage");
    QQuickItem *advancedPrompt = find(window, "promptInput");
    ASSERT_TRUE(page && advancedPrompt && page->isAncestorOf(advancedPrompt));
    const QString home = ModelManager::shared()._model->prompt;
    tap(window, advancedPrompt);
    ASSERT_TRUE(tapControl("pasteButton"));
    EXPECT_EQ(advancedPrompt->property("text").toString(), "a lighthouse, x");
    ASSERT_TRUE(tapControl("randomButton"));
    EXPECT_NE(advancedPrompt->property("text").toString(), "a lighthouse, x");
    EXPECT_EQ(ModelManager::shared()._model->prompt, home);
}

TEST_F(LayerUi, OnePasteWithTheAdvancedScreenOpenChangesOnePromptOnce)
{
    QQuickItem *prompt = find(window, "promptInput");
    tap(window, prompt);
    typeInto(window, prompt, "a");
    Pasteboard::general()->setText(QStringLiteral("x"));
    Navigator::shared().openAdvanced();
    ASSERT_TRUE(settled());
    QQuickItem *page = find(window, "advancedPage");
    ASSERT_TRUE(page);
    QQuickItem *advancedPrompt = find(window, "promptInput");
    ASSERT_TRUE(advancedPrompt && page->isAncestorOf(advancedPrompt)); // the home page is hidden
    tap(window, advancedPrompt);
    ASSERT_TRUE(tapControl("pasteButton"));
    EXPECT_EQ(ModelManager::shared()._model->prompt, "a, x");
    EXPECT_EQ(advancedPrompt->property("text").toString(), "a, x");
}

TEST_F(LayerUi, TheRatingCardComesOnlyAfterANewPictureAndTakesItsOwnTaps)
{
    PreferencesStore::shared()->setValue(PreferenceKeys::didRate, false);
    Result *result = generatePicture();
    ASSERT_TRUE(result);
    EXPECT_FALSE(find(window, "ratingCard")); // not on the way: the home screen showed none

    // Five seconds after the reveal, the card; its buttons press nothing on the screen beneath.
    ASSERT_TRUE(shownItem(window, "ratingPopup", 10000));
    const Beneath before = beneath();
    ASSERT_TRUE(tapControl("sadButton"));
    EXPECT_EQ(find(window, "ratingQuestion")->property("text"), "Is there any problem?");
    ASSERT_TRUE(tapControl("dismissButton"));
    ASSERT_TRUE(waitUntil([&] { return !find(window, "ratingCard"); }));
    EXPECT_EQ(beneath(), before);
    EXPECT_EQ(result->state(), Result::State::Showing);
    EXPECT_TRUE(PreferencesStore::shared()->flag(PreferenceKeys::didRate));
}
