// The home screen's controllers without their views: the prompt view's actions, the tool bar
// and Generate.
#include "catalogue.h"
#include "home.h"
#include "homekeyboardtool.h"
#include "homepromptsearch.h"
#include "modelmanager.h"
#include "navigator.h"
#include "pasteboard.h"
#include "screenmodel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
class HomeTest : public ::testing::Test {
protected:
    std::unique_ptr<HomePromptSearch> promptView(QObject *screen = nullptr)
    {
        auto view = std::make_unique<HomePromptSearch>(manager, pasteboard, &catalogue);
        view->load(screen);
        return view;
    }
    void post(HomeKeyboardTool::Button button)
    {
        center.post(HomeKeyboardTool::notificationName(button));
    }

    NotificationCenter center;
    ModelManager manager{nullptr, &center};
    std::shared_ptr<MemoryPasteboard> pasteboard = std::make_shared<MemoryPasteboard>();
    Catalogue catalogue{R"({"inspires": ["big"], "miniInspires": ["mini"]})", QString()};
};

class AdvancedScreen : public QObject, public ScreenModel {
public:
    ModelPtr model = Model::create();
    ModelPtr screenModel() const override { return model; }
};
} // namespace

TEST_F(HomeTest, ToolBarButtonsEditThePrompt)
{
    auto view = promptView();
    QStringList changes;
    center.addObserver(QStringLiteral("home.promptSearch.textChanged"), view.get(),
                       [&](const Notification &) { changes << manager._model->prompt; });

    manager._model->prompt = QStringLiteral("a");
    pasteboard->setText(QStringLiteral("x"));
    post(HomeKeyboardTool::Paste);
    EXPECT_EQ(manager._model->prompt, QStringLiteral("a, x"));
    EXPECT_EQ(view->text(), QStringLiteral("a, x"));

    pasteboard->setText(QStringLiteral("   "));
    post(HomeKeyboardTool::Paste);
    pasteboard->clear();
    post(HomeKeyboardTool::Paste);
    EXPECT_EQ(changes, QStringList{QStringLiteral("a, x")}) << "an unusable paste changes nothing";

    post(HomeKeyboardTool::Random);
    EXPECT_EQ(manager._model->prompt, QStringLiteral("big"));
    manager._model->setTheme(std::make_shared<Constants::Theme>());
    post(HomeKeyboardTool::Random);
    EXPECT_EQ(manager._model->prompt, QStringLiteral("mini"));

    post(HomeKeyboardTool::Clear);
    EXPECT_EQ(manager._model->prompt, QString());
    EXPECT_EQ(view->text(), QString());
}

TEST_F(HomeTest, RandomFromAnEmptyListEmptiesThePrompt)
{
    Catalogue empty{"{}", QString()};
    HomePromptSearch view(manager, pasteboard, &empty);
    view.load();
    manager._model->prompt = QStringLiteral("before");
    view.randomAction();
    EXPECT_EQ(manager._model->prompt, QString());
}

TEST_F(HomeTest, TypingStoresUntidiedTextAndRefusesTheFiveHundredAndFirstCharacter)
{
    auto view = promptView();
    QSignalSpy shown(view.get(), &HomePromptSearch::textChanged);
    EXPECT_TRUE(view->edit(QStringLiteral(" a, ")));
    EXPECT_EQ(manager._model->prompt, QStringLiteral(" a, "));

    const QString full(500, u'y');
    EXPECT_TRUE(view->edit(full));
    shown.clear();
    EXPECT_FALSE(view->edit(full + u'z'));
    EXPECT_EQ(manager._model->prompt, full);
    EXPECT_EQ(view->text(), full);
    EXPECT_EQ(shown.count(), 1) << "the view is told to show the model's prompt again";
}

TEST_F(HomeTest, PromptViewEditsTheModelOfItsScreen)
{
    AdvancedScreen advanced;
    auto onAdvanced = promptView(&advanced);
    auto onHome = promptView();
    advanced.model->prompt = QStringLiteral("own");
    manager._model->prompt = QStringLiteral("shared");

    post(HomeKeyboardTool::Clear); // every live prompt view applies it to its own model
    EXPECT_EQ(advanced.model->prompt, QString());
    EXPECT_EQ(manager._model->prompt, QString());

    ASSERT_TRUE(onAdvanced->edit(QStringLiteral("typed on advanced")));
    EXPECT_EQ(manager._model->prompt, QString());
    EXPECT_EQ(onAdvanced->model(), advanced.model);
}

TEST_F(HomeTest, PromptViewFollowsAReplacedSharedModel)
{
    auto view = promptView();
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
    const auto previous = Project::create();
    manager._openProject = previous;

    manager._model->prompt.clear();
    EXPECT_FALSE(home.generate());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("Please enter a prompt to create."));
    EXPECT_EQ(manager._openProject, previous);
    EXPECT_EQ(opened.count(), 0);

    manager._model->prompt = QStringLiteral(" "); // spaces are a prompt
    manager._model->seed = 42;
    EXPECT_TRUE(home.generate());
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).value<Navigator::ResultMode>(), Navigator::Generate);
    const ProjectPtr project = manager._openProject;
    ASSERT_NE(project, previous);
    ASSERT_EQ(project->re_generate.size(), 1);
    EXPECT_EQ(project->index, 0);
    const ModelPtr copy = project->re_generate.first();
    EXPECT_NE(copy, manager._model);
    EXPECT_NE(copy->id, manager._model->id);
    EXPECT_EQ(copy->prompt, QStringLiteral(" "));
    EXPECT_EQ(copy->seed, 42);
    EXPECT_EQ(manager._model->prompt, QStringLiteral(" ")) << "the shared model keeps its settings";
}

TEST_F(HomeTest, KeyboardToolFollowsThemeAndActiveButton)
{
    HomeKeyboardTool tool(manager);
    Home home(manager, Navigator::shared());
    QSignalSpy ended(&home, &Home::editingEnded);
    EXPECT_FALSE(tool.hasTheme());

    manager._model->setTheme(std::make_shared<Constants::Theme>());
    manager.postChange(ChangeKind::themeSelect);
    EXPECT_TRUE(tool.hasTheme());
    manager._model->setTheme(nullptr);
    manager.postChange(ChangeKind::themeDeselect);
    EXPECT_FALSE(tool.hasTheme());

    tool.press(HomeKeyboardTool::Styles);
    EXPECT_EQ(tool.activeButton(), HomeKeyboardTool::Styles);
    tool.keyboardOpened();
    EXPECT_EQ(tool.activeButton(), HomeKeyboardTool::Keyboard);

    tool.press(HomeKeyboardTool::Discard);
    EXPECT_EQ(ended.count(), 1);
}
