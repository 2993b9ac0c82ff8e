/*
 * Backs the keyboard tool bar. press turns a button into a prompt notification on the manager's
 * center. The constructor listens on that same center to follow theme changes and the styles and
 * artists requests. The active button starts as Keyboard, moves to Styles or Artists when either
 * is requested, and returns on keyboardOpened.
 */
#include "homekeyboardtool.h"

#include "modelmanager.h"

HomeKeyboardTool::HomeKeyboardTool(QObject *parent)
    : HomeKeyboardTool(ModelManager::shared(), parent)
{
}

HomeKeyboardTool::HomeKeyboardTool(ModelManager &manager, QObject *parent)
    : QObject(parent), m_manager(&manager)
{
    NotificationCenter &center = manager.notifications();
    for (ChangeKind kind : {ChangeKind::themeSelect, ChangeKind::themeDeselect})
        center.addObserver(changeName(kind), this, [this](const Notification &) { theme(); });
    // Whichever tool bar asked for the styles or the artists, the panel shows them.
    for (Button button : {Styles, Artists})
        center.addObserver(notificationName(button), this,
                           [this, button](const Notification &) { setActive(button); });
    // Read after the observers are added, starting from the shared model's current theme.
    m_hasTheme = manager._model->theme() != nullptr;
}

QString HomeKeyboardTool::notificationName(Button button)
{
    // Indexed by Button, so the names must keep the enum's order.
    static const char *const names[] = {"random",  "paste",   "clear",   "discard",
                                        "styles",  "artists", "keyboard"};
    return QStringLiteral("home.promptSearch.") + QLatin1String(names[button]);
}

void HomeKeyboardTool::press(Button button)
{
    m_manager->notifications().post(notificationName(button));
}

void HomeKeyboardTool::keyboardOpened()
{
    setActive(Keyboard);
}

void HomeKeyboardTool::setActive(Button button)
{
    // No signal is emitted when the button is already active.
    if (m_active == button)
        return;
    m_active = button;
    emit activeButtonChanged();
}

void HomeKeyboardTool::theme()
{
    const bool hasTheme = m_manager->_model->theme() != nullptr;
    if (m_hasTheme == hasTheme)
        return;
    m_hasTheme = hasTheme;
    emit hasThemeChanged();
}
