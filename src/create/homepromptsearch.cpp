#include "homepromptsearch.h"

#include "catalogue.h"
#include "layer.h"
#include "composition.h"
#include "modelmanager.h"
#include "pasteboard.h"
#include "promptactions.h"
#include "promptrules.h"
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
    return PromptRules::maxPromptLength - int(Composition::graphemeCount(m_text));
}

void HomePromptSearch::load(QObject *screen, QQuickItem *view)
{
    if (m_didLoad)
        return;
    m_didLoad = true;
    if (const auto *owner = dynamic_cast<const ScreenModel *>(screen))
        m_screenModel = owner->screenModel();
    m_view = view;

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
    m_manager->postChange(ChangeKind::promptTextChanged);
}

bool HomePromptSearch::edit(const QString &text)
{
    if (!PromptRules::fits(text)) {
        emit textChanged(); // the view puts the model's prompt back
        return false;
    }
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

void HomePromptSearch::pasteAction()
{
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
    return !m_view || Layers::shared().onTop(m_view);
}

void HomePromptSearch::setPrompt(const QString &prompt)
{
    model()->prompt = prompt;
    m_manager->postChange(ChangeKind::promptTextChanged);
}

void HomePromptSearch::showModelText()
{
    const QString prompt = model()->prompt;
    if (m_text == prompt)
        return;
    m_text = prompt;
    emit textChanged();
    emit remainingChanged();
}
