#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class ModelManager;

// The tool bar above the keyboard: its buttons post the prompt notifications; it shows the
// layout for a model with a theme or the one without, and which of keyboard, styles and
// artists is the active button.
class HomeKeyboardTool : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasTheme READ hasTheme NOTIFY hasThemeChanged)
    Q_PROPERTY(Button activeButton READ activeButton NOTIFY activeButtonChanged)
public:
    enum Button { Random, Paste, Clear, Discard, Styles, Artists, Keyboard };
    Q_ENUM(Button)

    explicit HomeKeyboardTool(QObject *parent = nullptr);
    explicit HomeKeyboardTool(ModelManager &manager, QObject *parent = nullptr);

    bool hasTheme() const { return m_hasTheme; }
    Button activeButton() const { return m_active; }

    // The notification a button posts ("home.promptSearch.random", ...).
    static QString notificationName(Button button);

    // A tap on a button.
    Q_INVOKABLE void press(Button button);
    // The keyboard opened: the keyboard button is the active one again.
    Q_INVOKABLE void keyboardOpened();

signals:
    void hasThemeChanged();
    void activeButtonChanged();

private:
    void setActive(Button button);
    void theme();

    ModelManager *m_manager;
    bool m_hasTheme = false;
    Button m_active = Keyboard;
};
