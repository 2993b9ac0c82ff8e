/*
 * Controls the home screen. It turns keyboard, panel, theme and tab events into visibility
 * properties the view animates, opens the result, advanced and settings screens through the
 * navigator, and puts the waiting-request count into words. Events arrive both as invokable calls
 * from the view and as notifications the constructor subscribes to on the manager's center. Every
 * choreography field changes through set, so choreographyChanged fires only on a real change. The
 * theme picker and the card start as opposites, decided by whether the shared model has a theme at
 * construction.
 */
#include "home.h"

#include "modelmanager.h"
#include "navigator.h"
#include "promptrules.h"
#include "waitingrequests.h"

// The shorter constructors fill in the shared manager, navigator and waiting requests.
Home::Home(QObject *parent) : Home(ModelManager::shared(), Navigator::shared(), parent) {}

Home::Home(ModelManager &manager, Navigator &navigator, QObject *parent)
    : Home(manager, navigator, WaitingRequests::shared(), parent)
{
}

Home::Home(ModelManager &manager, Navigator &navigator, WaitingRequests &waiting, QObject *parent)
    : QObject(parent), m_manager(&manager), m_navigator(&navigator), m_waiting(&waiting),
      m_themePickerShown(!manager._model->theme()), m_cardShown(manager._model->theme() != nullptr)
{
    NotificationCenter &center = manager.notifications();
    // observe binds a parameterless member to a notification: both styles and artists raise the
    // panel, and both theme changes go to themeChange.
    const auto observe = [&](const QString &name, void (Home::*handler)()) {
        center.addObserver(name, this, [this, handler](const Notification &) { (this->*handler)(); });
    };
    observe(QStringLiteral("home.promptSearch.styles"), &Home::stylesArtistShow);
    observe(QStringLiteral("home.promptSearch.artists"), &Home::stylesArtistShow);
    observe(QStringLiteral("home.promptSearch.discard"), &Home::discardTool);
    observe(changeName(ChangeKind::themeSelect), &Home::themeChange);
    observe(changeName(ChangeKind::themeDeselect), &Home::themeChange);
    // waitingText derives from the count, so each count change also changes its text.
    connect(m_waiting, &WaitingRequests::countChanged, this, &Home::waitingTextChanged);
    center.addObserver(QStringLiteral("home.tabSegment.switch"), this,
                       [this](const Notification &notification) {
                           // Only a notification that carries a position switches the tab;
                           // tabSegmentSwitch also ignores positions outside 0 to 2.
                           if (const auto index = notification.position())
                               tabSegmentSwitch(int(*index));
                       });
}

QString Home::waitingText() const
{
    const int count = m_waiting->count();
    if (count == 0)
        return {};
    return count == 1 ? QStringLiteral("1 request waits for a connection")
                      : QStringLiteral("%1 requests wait for a connection").arg(count);
}

template <typename T>
void Home::set(T &field, T value)
{
    // An equal value emits nothing, so repeated calls do not restart the view's animations.
    if (field == value)
        return;
    field = value;
    emit choreographyChanged();
}

bool Home::generate()
{
    const ModelPtr model = m_manager->_model;
    // A blank prompt leaves the open project and the screen unchanged.
    if (PromptRules::isBlank(model->prompt)) {
        emit message(emptyPromptMessage);
        return false;
    }
    auto project = Project::create();
    project->preindex = 0;
    project->index = 0;
    project->re_generate = {model->duplicate(false)};
    // The project is stored as the manager's open project before the result screen is opened.
    m_manager->_openProject = project;
    m_navigator->openResult(Navigator::Generate);
    return true;
}

void Home::advanced()
{
    m_navigator->openAdvanced();
}

void Home::settings()
{
    m_navigator->openSettings();
}

void Home::keyboardWillShow(qreal height, qreal keyboardWidth, qreal screenWidth)
{
    // On a 390-wide screen, a 280-wide keyboard counts as floating and gives 0, while a 390-wide
    // one gives its height. Keywords show only when the model has no theme.
    const qreal h = keyboardWidth < screenWidth - floatingKeyboardMargin ? 0 : height;
    set(m_panelShown, false);
    set(m_toolsShown, true);
    set(m_keyToolBottom, h);
    set(m_themePickerShown, false);
    set(m_keywordsShown, !m_manager->_model->theme());
}

void Home::keyboardWillHide()
{
    set(m_keyToolBottom, qreal(0));
}

void Home::stylesArtistShow()
{
    emit editingEnded();
    set(m_panelShown, true);
}

void Home::stylesArtistHide()
{
    set(m_panelShown, false);
    // A bar more than 50 up still sits on an open keyboard, so the tools stay; only a bar that is
    // down brings back the picker or the card.
    if (m_keyToolBottom > toolBarDownMargin)
        return;
    set(m_toolsShown, false);
    set(m_themePickerShown, !m_cardShown);
    set(m_keywordsShown, false);
}

void Home::discardTool()
{
    emit editingEnded();
    stylesArtistHide();
}

void Home::tabSegmentSwitch(int index)
{
    if (index < 0 || index > 2 || m_currentTab == index)
        return;
    m_currentTab = index;
    emit currentTabChanged();
}

void Home::themeChange()
{
    // The advanced screen opened from a result posts the theme of its own copy of the model:
    // the home screen follows only its own model.
    const bool hasTheme = m_manager->_model->theme() != nullptr;
    // A post that leaves this model's theme state as it was is ignored, since the card already
    // matches it.
    if (hasTheme == m_cardShown)
        return;
    hasTheme ? themeSelect() : themeDeselect();
}

void Home::themeSelect()
{
    set(m_cardShown, true);
    set(m_themePickerShown, false);
    set(m_keywordsShown, false);
}

void Home::themeDeselect()
{
    set(m_cardShown, false);
    // With the keyboard still up, stylesArtistHide returns before restoring the picker, so the
    // picker is shown explicitly afterwards.
    discardTool();
    set(m_themePickerShown, true);
}
