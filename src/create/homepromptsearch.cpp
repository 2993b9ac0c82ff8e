/*
 * Connects a prompt text view to its model. edit stores typed text, and the tool bar's random,
 * paste, clear and keyboard notifications act only while the view is on top. Every change writes
 * the model's prompt and posts promptTextChanged. showModelText, run on
 * "home.promptSearch.textChanged", copies the prompt into text. A paste first checks for a recipe
 * and raises a ResultAlert question before any text goes in. load must run before the
 * notifications reach this object.
 */
#include "homepromptsearch.h"

#include "advanced.h"
#include "catalogue.h"
#include "layer.h"
#include "composition.h"
#include "modelmanager.h"
#include "pasteboard.h"
#include "promptactions.h"
#include "promptrules.h"
#include "recipe.h"
#include "remix.h"
#include "resultalert.h"
#include "screenmodel.h"

HomePromptSearch::HomePromptSearch(QObject *parent)
    : HomePromptSearch(ModelManager::shared(), Pasteboard::general(), nullptr, parent)
{
}

HomePromptSearch::HomePromptSearch(ModelManager &manager, std::shared_ptr<Pasteboard> pasteboard,
                                   const Catalogue *catalogue, QObject *parent)
    : QObject(parent), m_manager(&manager), m_pasteboard(std::move(pasteboard)),
      m_catalogue(catalogue)
{
}

ModelPtr HomePromptSearch::model() const
{
    // The shared model is looked up at each use: it is replaced when onboarding finishes.
    return m_screenModel ? m_screenModel : m_manager->_model;
}

int HomePromptSearch::remaining() const
{
    // Counted in grapheme clusters, so an emoji built from several code points takes one place.
    return PromptRules::maxPromptLength - int(Composition::graphemeCount(m_text));
}

void HomePromptSearch::load(QObject *screen, QQuickItem *view)
{
    // Later calls are ignored, so observers are added once and the first screen's model is kept.
    if (m_didLoad)
        return;
    m_didLoad = true;
    // Only a ScreenModel supplies a model of its own; any other screen, or none, edits the shared
    // model.
    if (const auto *owner = dynamic_cast<const ScreenModel *>(screen))
        m_screenModel = owner->screenModel();
    m_view = view;
    m_screen = screen;

    NotificationCenter &center = m_manager->notifications();
    // The tool bar's actions, for the prompt on the screen on top only.
    const auto observeAction = [&](const char *name, void (HomePromptSearch::*handler)()) {
        center.addObserver(QLatin1String(name), this, [this, handler](const Notification &) {
            if (onTop())
                (this->*handler)();
        });
    };
    observeAction("home.promptSearch.random", &HomePromptSearch::randomAction);
    observeAction("home.promptSearch.paste", &HomePromptSearch::pasteAction);
    observeAction("home.promptSearch.clear", &HomePromptSearch::clearAction);
    observeAction("home.promptSearch.keyboard", &HomePromptSearch::focusRequested);
    center.addObserver(QStringLiteral("home.promptSearch.textChanged"), this,
                       [this](const Notification &) { showModelText(); });
    // The post makes every prompt view, this one included, show the current prompt.
    m_manager->postChange(ChangeKind::promptTextChanged);
}

bool HomePromptSearch::edit(const QString &text)
{
    if (!PromptRules::fits(text)) {
        emit textChanged(); // the view puts the model's prompt back
        return false;
    }
    // m_text is set before the post, so showModelText finds it equal and emits no textChanged back
    // to the typing view.
    m_text = text;
    emit remainingChanged();
    model()->prompt = text;
    m_manager->postChange(ChangeKind::promptTextChanged);
    return true;
}

void HomePromptSearch::randomAction()
{
    // The bundled catalogue is read on its first use.
    PromptActions::randomPrompt(*model(), *m_manager,
                                m_catalogue ? *m_catalogue : Catalogue::shared());
}

bool HomePromptSearch::pasteKey()
{
    // On "Keep as text", pasteAsText asks the view to paste the text itself.
    if (offerRecipe([this] { emit pasteAsText(); }))
        return true;
    // A picture pasted into the home screen's prompt is remixed.
    const bool onAdvanced = qobject_cast<Advanced *>(m_screen.data()) != nullptr;
    // Only an empty-text pasteboard on the home screen reaches Remix's paste; text returns false,
    // so the view pastes it.
    return !onAdvanced && !m_pasteboard->text() && Remix::shared().paste();
}

bool HomePromptSearch::offerRecipe(std::function<void()> keepText)
{
    const std::optional<QString> pasted = m_pasteboard->text();
    QStringList notes;
    const std::optional<Recipe> recipe =
        pasted ? Recipe::read(*pasted, nullptr, &notes) : std::nullopt;
    // Text that is not a recipe, or a recipe with a blank prompt, raises no question.
    if (!recipe || recipe->prompt.trimmed().isEmpty())
        return false;
    ResultAlert::Content card{ResultAlert::Style::Card, QStringLiteral("Apply these settings?")};
    card.message = QStringLiteral("The text is a picture's recipe: %1.")
                       .arg(recipe->found().join(QStringLiteral(", ")));
    card.choices = {{QStringLiteral("Apply the settings")}, {QStringLiteral("Keep as text")}};
    card.closable = true;
    // A QPointer lets the callback tell whether the screen was destroyed before the answer came.
    QPointer<QObject> screen = m_screen;
    // An advanced screen takes the settings itself; from the home screen they open one.
    const bool onAdvanced = qobject_cast<Advanced *>(screen.data()) != nullptr;
    // A question still up is replaced, and the old one is deleted from the event loop.
    if (m_question)
        m_question->deleteLater();
    m_question = new ResultAlert(card, [recipe = *recipe, notes, screen, onAdvanced,
                                        keepText = std::move(keepText)](int position, bool closed) {
        if (closed)
            return;
        // From the advanced screen, applying needs that screen still alive; from home it passes
        // null. Closing the card does nothing.
        if (position == 0 && (!onAdvanced || screen))
            Remix::shared().apply(recipe, notes, onAdvanced ? screen.data() : nullptr);
        else if (position == 1)
            keepText();
    }, this);
    emit questionChanged();
    return true;
}

void HomePromptSearch::pasteAction()
{
    if (offerRecipe([this] { pasteText(); }))
        return;
    pasteText();
}

void HomePromptSearch::pasteText()
{
    // No result means nothing to paste; an incomplete one was cut to fit and is reported.
    const auto result = PromptRules::pastePrompt(model()->prompt, m_pasteboard->text());
    if (!result)
        return;
    setPrompt(result->prompt);
    if (!result->complete)
        emit message(PromptRules::pasteCutMessage);
}

void HomePromptSearch::clearAction()
{
    setPrompt(QString());
}

bool HomePromptSearch::onTop() const
{
    // Without a view the actions always apply.
    return !m_view || Layers::shared().onTop(m_view);
}

void HomePromptSearch::setPrompt(const QString &prompt)
{
    // The view updates through the post's showModelText, not here.
    model()->prompt = prompt;
    m_manager->postChange(ChangeKind::promptTextChanged);
}

void HomePromptSearch::showModelText()
{
    const QString prompt = model()->prompt;
    // An unchanged prompt emits nothing.
    if (m_text == prompt)
        return;
    m_text = prompt;
    emit textChanged();
    emit remainingChanged();
}
