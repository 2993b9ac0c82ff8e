// The home screen in the app's window, headless, against the real local service: a keyword, a
// theme and Generate send the theme's template and prompt strength.
#include "catalogue.h"
#include "localservice.h"
#include "modelmanager.h"
#include "quickui.h"
#include "returninguser.h"
#include "stablediffusion.h"

#include <gtest/gtest.h>

namespace {
bool shown(QQuickItem *item)
{
    return item && item->isVisible() && item->opacity() > 0.99;
}
} // namespace

TEST(HomeUi, KeywordThemeAndGenerateSendTheThemesTemplateAndStrength)
{
    DeploymentSettings settings = DeploymentSettings::generateLocal(QString());
    const auto service = LocalService::start(settings, {.testControl = true});
    ASSERT_TRUE(service);
    settings.configHost = service->baseUrl();
    StableDiffusion &client = StableDiffusion::shared();
    client.configure(settings);
    client.hostURL = client.enhanceHostURL = service->baseUrl();
    ModelManager::shared()._model->prompt.clear();

    startAsReturningUser();
    QQmlApplicationEngine engine;
    QQuickWindow *window = activeAppWindow(engine);
    ASSERT_TRUE(window);
    QQuickItem *prompt = find(window, "promptInput");
    QQuickItem *keywords = find(window, "keywordPicker");
    ASSERT_TRUE(prompt);

    // Typing brings up the keywords in place of the themes; a tapped keyword is appended.
    tap(window, prompt);
    ASSERT_TRUE(waitUntil([&] { return shown(keywords = find(window, "keywordPicker")); }));
    const QString keyword = Catalogue::shared().keywords().at(1);
    QQuickItem *chip = find(window, qPrintable(QStringLiteral("keyword_") + keyword));
    ASSERT_TRUE(chip);
    tap(window, chip);
    EXPECT_EQ(ModelManager::shared()._model->prompt, keyword);

    // Done: the themes come back; pick the third.
    tap(window, find(window, "discardButton"));
    QQuickItem *picker = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(picker = find(window, "themePicker")); }));
    QQuickItem *cell = find(window, "theme_2");
    ASSERT_TRUE(cell);
    tap(window, cell);
    const Constants::ThemePtr theme = Catalogue::shared().themes().at(2);
    EXPECT_EQ(ModelManager::shared()._model->theme(), theme);
    ASSERT_TRUE(waitUntil([&] { return shown(find(window, "selectedTheme")); }));
    EXPECT_EQ(find(window, "themeName")->property("text").toString(), theme->name + " Theme");

    tap(window, find(window, "generateButton"));
    ASSERT_TRUE(waitUntil([&] { return service->requestCount("/txt2img") > 0; }, 15000));
    EXPECT_EQ(currentPage(window)->objectName(), QStringLiteral("resultPage"));
    const QJsonObject sent = service->lastParameters("/txt2img");
    QString expectedPrompt = theme->prompt;
    expectedPrompt.replace(QStringLiteral("{text}"), keyword);
    EXPECT_EQ(sent.value("prompt").toString(), expectedPrompt);
    EXPECT_EQ(sent.value("scale").toInteger(), theme->cfgScale);
    EXPECT_EQ(sent.value("model_name").toString(),
              Defaults::rawValue(Defaults::modelNameFromRaw(theme->modelName)));

    client.configure(DeploymentSettings::generateLocal(QString())); // lets go of the service
}
