// The home screen's controllers without their views: the prompt view's actions, the tool bar
// and Generate.
#include "catalogue.h"
#include "catalogueimageprovider.h"
#include "home.h"
#include "homekeyboardtool.h"
#include "homepromptsearch.h"
#include "homeselectedtheme.h"
#include "hometabsegment.h"
#include "homethemepicker.h"
#include "modelmanager.h"
#include "navigator.h"
#include "pasteboard.h"
#include "screenmodel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
// Holds what the tests share. The manager is bound to this notification center, and the pasteboard
// lives in memory. The catalogue has exactly one "inspires" entry and one "miniInspires" entry, so
// Random is predictable.
class HomeTest : public ::testing::Test {
protected:
    // Passing no screen makes the view edit the manager's shared model. A screen makes it edit
    // that screen's own model.
    std::unique_ptr<HomePromptSearch> promptView(QObject *screen = nullptr)
    {
        auto view = std::make_unique<HomePromptSearch>(manager, pasteboard, &catalogue);
        view->load(screen);
        return view;
    }
    // Tool bar buttons reach the prompt views only through their notification names, so the tests
    // post them the same way.
    void post(HomeKeyboardTool::Button button)
    {
        center.post(HomeKeyboardTool::notificationName(button));
    }

    NotificationCenter center;
    // Declared after center, so the center exists when the manager takes its address.
    ModelManager manager{nullptr, &center};
    std::shared_ptr<MemoryPasteboard> pasteboard = std::make_shared<MemoryPasteboard>();
    Catalogue catalogue{R"({"inspires": ["big"], "miniInspires": ["mini"]})", QString()};
};

// A bare ScreenModel that owns its own model. It lets a test tell that model apart from the
// manager's shared one.
class AdvancedScreen : public QObject, public ScreenModel {
public:
    ModelPtr model = Model::create();
    ModelPtr screenModel() const override { return model; }
};
} // namespace

TEST_F(HomeTest, ToolBarButtonsEditThePrompt)
{
    auto view = promptView();
    // Records the prompt at each textChanged notification. The list's length counts the edits that
    // were announced.
    QStringList changes;
    center.addObserver(QStringLiteral("home.promptSearch.textChanged"), view.get(),
                       [&](const Notification &) { changes << manager._model->prompt; });

    manager._model->prompt = QStringLiteral("a");
    pasteboard->setText(QStringLiteral("x"));
    // A paste onto a non-empty prompt joins with ", ": "a" plus "x" gives "a, x".
    post(HomeKeyboardTool::Paste);
    EXPECT_EQ(manager._model->prompt, QStringLiteral("a, x"));
    EXPECT_EQ(view->text(), QStringLiteral("a, x"));

    pasteboard->setText(QStringLiteral("   "));
    post(HomeKeyboardTool::Paste);
    pasteboard->clear();
    post(HomeKeyboardTool::Paste);
    // Neither the blank paste nor the paste from an empty pasteboard posted a change, so only the
    // first paste is recorded.
    EXPECT_EQ(changes, QStringList{QStringLiteral("a, x")}) << "an unusable paste changes nothing";

    post(HomeKeyboardTool::Random);
    EXPECT_EQ(manager._model->prompt, QStringLiteral("big"));
    // With a theme set, Random draws from "miniInspires" instead of "inspires".
    manager._model->setTheme(std::make_shared<Constants::Theme>());
    post(HomeKeyboardTool::Random);
    EXPECT_EQ(manager._model->prompt, QStringLiteral("mini"));

    post(HomeKeyboardTool::Clear);
    EXPECT_EQ(manager._model->prompt, QString());
    EXPECT_EQ(view->text(), QString());
}

TEST_F(HomeTest, APastePastTheLimitKeepsWhatFitsAndSaysSo)
{
    auto view = promptView();
    QSignalSpy messages(view.get(), &HomePromptSearch::message);
    // Works the limit through: 490 + 2 for the separator leaves 8 of the 40 pasted characters,
    // making exactly 500.
    manager._model->prompt = QString(490, u'a');
    pasteboard->setText(QString(40, u'b'));
    post(HomeKeyboardTool::Paste);
    EXPECT_EQ(manager._model->prompt, QString(490, u'a') + QStringLiteral(", ") + QString(8, u'b'));
    EXPECT_EQ(view->text(), manager._model->prompt);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().first().toString(),
              QStringLiteral("The rest of the pasted text did not fit: a prompt holds 500 characters."));

    pasteboard->setText(QStringLiteral("c"));
    post(HomeKeyboardTool::Clear);
    // The prompt is empty after Clear, so the paste goes in without a separator.
    post(HomeKeyboardTool::Paste);
    EXPECT_EQ(manager._model->prompt, QStringLiteral("c"));
    EXPECT_EQ(messages.size(), 1) << "a paste that fits says nothing";
}

TEST_F(HomeTest, RandomFromAnEmptyListEmptiesThePrompt)
{
    Catalogue empty{"{}", QString()};
    HomePromptSearch view(manager, pasteboard, &empty);
    view.load();
    manager._model->prompt = QStringLiteral("before");
    // With no inspires listed, Random clears the prompt instead of keeping "before".
    view.randomAction();
    EXPECT_EQ(manager._model->prompt, QString());
}

TEST_F(HomeTest, TypingStoresUntidiedTextAndRefusesTheFiveHundredAndFirstCharacter)
{
    auto view = promptView();
    QSignalSpy shown(view.get(), &HomePromptSearch::textChanged);
    // A typed edit is stored as it is, leading and trailing spaces included.
    EXPECT_TRUE(view->edit(QStringLiteral(" a, ")));
    EXPECT_EQ(manager._model->prompt, QStringLiteral(" a, "));

    QSignalSpy remaining(view.get(), &HomePromptSearch::remainingChanged);
    EXPECT_TRUE(view->edit(QString(460, u'y')));
    // 500 - 460 = 40 characters left, announced once through remainingChanged.
    EXPECT_EQ(view->remaining(), 40);
    EXPECT_EQ(remaining.count(), 1) << "typing counts down";

    const QString full(500, u'y');
    EXPECT_TRUE(view->edit(full));
    // Cleared so that only the signals of the refused edit are counted.
    shown.clear();
    // 501 characters is refused. The model keeps the 500, and textChanged fires so the view puts
    // the model's text back over what was typed.
    EXPECT_FALSE(view->edit(full + u'z'));
    EXPECT_EQ(manager._model->prompt, full);
    EXPECT_EQ(view->text(), full);
    EXPECT_EQ(shown.count(), 1) << "the view is told to show the model's prompt again";
}

TEST_F(HomeTest, PromptViewEditsTheModelOfItsScreen)
{
    // Two live views share one notification center: one is bound to the screen, one to the shared
    // model.
    AdvancedScreen advanced;
    auto onAdvanced = promptView(&advanced);
    auto onHome = promptView();
    advanced.model->prompt = QStringLiteral("own");
    manager._model->prompt = QStringLiteral("shared");

    post(HomeKeyboardTool::Clear); // every live prompt view applies it to its own model
    EXPECT_EQ(advanced.model->prompt, QString());
    EXPECT_EQ(manager._model->prompt, QString());

    // The typing lands only on the screen's model. The shared prompt stays empty.
    ASSERT_TRUE(onAdvanced->edit(QStringLiteral("typed on advanced")));
    EXPECT_EQ(manager._model->prompt, QString());
    EXPECT_EQ(onAdvanced->model(), advanced.model);
}

TEST_F(HomeTest, PromptViewFollowsAReplacedSharedModel)
{
    auto view = promptView();
    // The view must not keep the old model pointer. The edit below has to reach the new shared
    // model.
    manager._model = Model::create(); // as when onboarding finishes
    ASSERT_TRUE(view->edit(QStringLiteral("after onboarding")));
    EXPECT_EQ(manager._model->prompt, QStringLiteral("after onboarding"));
}

TEST_F(HomeTest, GenerateOpensTheResultOnACopyOrShowsTheMessage)
{
    Navigator &navigator = Navigator::shared();
    Home home(manager, navigator);
    QSignalSpy messages(&home, &Home::message);
    QSignalSpy opened(&navigator, &Navigator::resultRequested);
    // A known previous project shows whether generate replaced it.
    const auto previous = Project::create();
    manager._openProject = previous;

    // Empty and white-space-only prompts fail with one message each. takeFirst keeps the count at
    // one per round, and no project or page is opened.
    for (const QString &blank : {QString(), QStringLiteral("   "), QStringLiteral(" \t\n")}) {
        manager._model->prompt = blank;
        EXPECT_FALSE(home.generate());
        ASSERT_EQ(messages.count(), 1);
        EXPECT_EQ(messages.takeFirst().at(0).toString(), QStringLiteral("Please enter a prompt to create."));
        EXPECT_EQ(manager._openProject, previous);
        EXPECT_EQ(opened.count(), 0);
    }

    manager._model->prompt = QStringLiteral(" a "); // white space around words stays
    manager._model->seed = 42;
    // A usable prompt opens the result page in Generate mode. It also opens a new project whose
    // re_generate list holds one model at index 0.
    EXPECT_TRUE(home.generate());
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).value<Navigator::ResultMode>(), Navigator::Generate);
    const ProjectPtr project = manager._openProject;
    ASSERT_NE(project, previous);
    ASSERT_EQ(project->re_generate.size(), 1);
    EXPECT_EQ(project->index, 0);
    const ModelPtr copy = project->re_generate.first();
    // The project gets a separate model with its own id. It carries the untrimmed prompt and the
    // seed, while the shared model stays as it was.
    EXPECT_NE(copy, manager._model);
    EXPECT_NE(copy->id, manager._model->id);
    EXPECT_EQ(copy->prompt, QStringLiteral(" a "));
    EXPECT_EQ(copy->seed, 42);
    EXPECT_EQ(manager._model->prompt, QStringLiteral(" a ")) << "the shared model keeps its settings";
}

TEST_F(HomeTest, KeyboardToolFollowsThemeAndActiveButton)
{
    HomeKeyboardTool tool(manager);
    Home home(manager, Navigator::shared());
    QSignalSpy ended(&home, &Home::editingEnded);
    EXPECT_FALSE(tool.hasTheme());

    // hasTheme follows the themeSelect and themeDeselect notifications, which are posted after the
    // model's theme is set.
    manager._model->setTheme(std::make_shared<Constants::Theme>());
    manager.postChange(ChangeKind::themeSelect);
    EXPECT_TRUE(tool.hasTheme());
    manager._model->setTheme(nullptr);
    manager.postChange(ChangeKind::themeDeselect);
    EXPECT_FALSE(tool.hasTheme());

    tool.press(HomeKeyboardTool::Styles);
    EXPECT_EQ(tool.activeButton(), HomeKeyboardTool::Styles);
    // Opening the keyboard moves the active button from Styles to Keyboard.
    tool.keyboardOpened();
    EXPECT_EQ(tool.activeButton(), HomeKeyboardTool::Keyboard);

    ended.clear();
    // Discard reaches Home, which emits editingEnded exactly once.
    tool.press(HomeKeyboardTool::Discard);
    EXPECT_EQ(ended.count(), 1);
}

namespace {
// A catalogue with sixteen themes: theme row r is named "T<r+1>", its model name cycles
// through the service's names and its prompt strength is r + 1.
QByteArray themeCatalogue()
{
    // Parallel arrays: index r in each one describes catalogue row r.
    QJsonArray names, prompts, negatives, models, scales;
    const char *modelNames[] = {"", "midjourney", "anythingv3", "3dArt"};
    for (int r = 0; r < 16; ++r) {
        names.append(QStringLiteral("T%1").arg(r + 1));
        prompts.append(QStringLiteral("theme %1 of {text}").arg(r + 1));
        negatives.append(QStringLiteral("{text}"));
        // Cycles through the four entries above, so rows 0, 4, 8 and 12 share a model name.
        models.append(QLatin1String(modelNames[r % 4]));
        // Prompt strengths are stored as strings, the way the catalogue JSON carries them.
        scales.append(QString::number(r + 1));
    }
    return QJsonDocument(QJsonObject{{"themes", names},
                                     {"themesPrompt", prompts},
                                     {"themesNegativePrompt", negatives},
                                     {"themesModelName", models},
                                     {"themesCFGScale", scales}})
        .toJson();
}

// The picker, the card and Home all observe the same manager. The picker and the card read the
// sixteen-theme catalogue.
class ThemeTest : public HomeTest {
protected:
    Catalogue themes{themeCatalogue(), QString()};
    HomeThemePicker picker{manager, &themes};
    HomeSelectedTheme card{manager, &themes};
    Home home{manager, Navigator::shared()};
};
} // namespace

TEST_F(ThemeTest, PickAndDeselectSetTheThemeAndItsModelName)
{
    QStringList posted;
    // Records the order of the keyboard, select and deselect notifications as Home receives them.
    for (const char *name : {"home.promptSearch.keyboard", "home.theme.select", "home.theme.deselect"})
        center.addObserver(QLatin1String(name), &home,
                           [&](const Notification &n) { posted << n.name; });
    QSignalSpy preview(&picker, &HomeThemePicker::previewFrom);

    picker.pick(1); // display position 1: theme number 9
    // themes() is in display order, which differs from catalogue row order. The next test shows
    // catalogue row 0 at position 4.
    const Constants::ThemePtr chosen = themes.themes().at(1);
    EXPECT_EQ(manager._model->theme(), chosen);
    // The model name comes from the theme's raw name through modelNameFromRaw.
    EXPECT_EQ(manager._model->modelName, Defaults::modelNameFromRaw(chosen->modelName));
    EXPECT_EQ(picker.selectedRow(), 1);
    EXPECT_EQ(preview.count(), 1);
    // The keyboard notification goes out before the select one.
    EXPECT_EQ(posted, (QStringList{"home.promptSearch.keyboard", "home.theme.select"}));
    EXPECT_TRUE(home.cardShown());
    EXPECT_FALSE(home.themePickerShown());
    EXPECT_EQ(card.themeName(), chosen->name + QStringLiteral(" Theme"));
    // The card's picture is the theme URL for the same display position the picker used.
    EXPECT_EQ(card.picture(), CatalogueImageProvider::themeUrl(1));

    manager._model->modelName = Defaults::ModelName::_3dArt; // set otherwise meanwhile
    // Deselecting puts the model name back to _default, even though it was changed after the pick.
    card.deselect();
    EXPECT_EQ(manager._model->theme(), nullptr);
    EXPECT_EQ(manager._model->modelName, Defaults::ModelName::_default);
    EXPECT_EQ(posted.last(), QStringLiteral("home.theme.deselect"));
    EXPECT_FALSE(home.cardShown());
    EXPECT_TRUE(home.themePickerShown());
    EXPECT_EQ(card.themeName(), QString());
}

TEST_F(ThemeTest, AThemeChosenElsewhereMovesTheScreenToTheCard)
{
    QSignalSpy preview(&picker, &HomeThemePicker::previewFrom);
    // Setting the theme and posting themeSelect by hand stands for a choice made on another
    // screen.
    manager._model->setTheme(themes.themeFromRow(0)); // theme number 1: fifth in the list
    manager.postChange(ChangeKind::themeSelect);      // as the advanced screen posts it
    // The picker finds that theme at display position 4. It emits previewFrom(4) once and shows
    // the card.
    EXPECT_EQ(picker.selectedRow(), 4);
    ASSERT_EQ(preview.count(), 1) << "the preview is placed over the row first";
    EXPECT_EQ(preview.at(0).at(0).toInt(), 4);
    EXPECT_TRUE(home.cardShown());
    EXPECT_FALSE(home.themePickerShown());
    EXPECT_EQ(card.themeName(), QStringLiteral("T1 Theme"));
}

// "Adjust" on a result opens the advanced screen on a copy of the shown generation: a theme
// chosen or dropped there is the copy's, and the home screen keeps showing its own.
TEST_F(ThemeTest, AThemeOfAnotherModelLeavesTheHomeScreenAsItIs)
{
    // A model the manager does not hold, like the copy the advanced screen edits.
    const ModelPtr copy = Model::create();
    for (const bool homeHasTheme : {false, true}) {
        manager._model->setTheme(homeHasTheme ? themes.themeFromRow(1) : nullptr);
        manager.postChange(homeHasTheme ? ChangeKind::themeSelect : ChangeKind::themeDeselect);
        // Captured before the copy changes, so the card can be compared afterwards.
        const QString homeCard = card.themeName();

        copy->setTheme(homeHasTheme ? nullptr : themes.themeFromRow(0));
        // Posts the opposite of Home's own state. A handler that followed the kind and not the
        // shared model's theme would flip the screen.
        manager.postChange(homeHasTheme ? ChangeKind::themeDeselect : ChangeKind::themeSelect);
        EXPECT_EQ(home.cardShown(), homeHasTheme) << homeHasTheme;
        EXPECT_EQ(home.themePickerShown(), !homeHasTheme) << homeHasTheme;
        EXPECT_EQ(card.themeName(), homeCard) << homeHasTheme;
    }
}

TEST_F(HomeTest, KeyboardAndPanelChoreography)
{
    Home home(manager, Navigator::shared());
    QSignalSpy ended(&home, &Home::editingEnded);
    // Each case calls keyboardWillShow on a 390-wide screen.
    struct Keyboard {
        qreal height, width;
        qreal toolBottom;
    } keyboards[] = {
        {300, 390, 300}, // docked: the tool bar rides on it
        {300, 289, 0},   // narrower than the screen minus 100: floating, the bar stays down
        {300, 290, 300},
        {0, 0, 0}, // a hardware keyboard
    };
    for (const Keyboard &k : keyboards) {
        // Docked needs a keyboard width of at least 390 - 100 = 290. 290 docks and lifts the bar
        // by the keyboard height. 289 floats and leaves the bar at 0, and so does a zero-height
        // hardware keyboard.
        home.keyboardWillShow(k.height, k.width, 390);
        EXPECT_EQ(home.keyToolBottom(), k.toolBottom) << k.width;
        EXPECT_TRUE(home.toolsShown());
        EXPECT_FALSE(home.themePickerShown());
        EXPECT_TRUE(home.keywordsShown()) << "no theme: the keywords come up";
    }

    home.keyboardWillShow(300, 390, 390);
    // The styles notification ends editing so the keyboard closes for the panel.
    center.post(QStringLiteral("home.promptSearch.styles"));
    EXPECT_EQ(ended.count(), 1) << "the keyboard closes for the panel";
    EXPECT_TRUE(home.panelShown());
    home.keyboardWillHide();
    // Hiding the keyboard drops the bar back to 0.
    EXPECT_EQ(home.keyToolBottom(), 0);
    EXPECT_TRUE(home.toolsShown()) << "the tool bar stays to switch the panel";

    // Discard hides the panel, the tool bar and the keywords, and brings the theme picker back.
    center.post(QStringLiteral("home.promptSearch.discard"));
    EXPECT_FALSE(home.panelShown());
    EXPECT_FALSE(home.toolsShown());
    EXPECT_FALSE(home.keywordsShown());
    EXPECT_TRUE(home.themePickerShown());

    // With the keyboard up, hiding the panel leaves the tool bar on the keyboard.
    home.keyboardWillShow(300, 390, 390);
    home.stylesArtistHide();
    EXPECT_TRUE(home.toolsShown());
}

TEST_F(HomeTest, TabsSwitchPagesThroughTheirNotification)
{
    Home home(manager, Navigator::shared());
    HomeTabSegment segment(center);
    QList<qint64> posted;
    center.addObserver(QStringLiteral("home.tabSegment.switch"), &home,
                       [&](const Notification &n) { posted << n.position().value_or(-1); });

    // Loading posts position 0, and each tap posts its own position.
    segment.load(); // the create tab starts active
    segment.tap(2);
    EXPECT_EQ(home.currentTab(), 2);
    segment.tap(1);
    EXPECT_EQ(home.currentTab(), 1);
    EXPECT_EQ(posted, (QList<qint64>{0, 2, 1}));

    // Home's own observer also logs this post, making 4. The segment follows it without posting
    // again.
    center.post(QStringLiteral("home.tabSegment.switch"), qint64(0)); // from elsewhere
    EXPECT_EQ(segment.index(), 0) << "the highlighted tab follows";
    EXPECT_EQ(home.currentTab(), 0);
    EXPECT_EQ(posted.size(), 4) << "following announces nothing more";
}
