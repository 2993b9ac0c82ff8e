#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class ModelManager;
class Navigator;
class WaitingRequests;

// The home screen's controller: generate, the advanced screen and the settings, which parts of
// the screen show (the keyboard and panel choreography: the view only animates these
// properties) and which of the three tabs is on screen.
class Home : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The tool bar's buttons show (they fade in with the keyboard and out when editing ends).
    Q_PROPERTY(bool toolsShown READ toolsShown NOTIFY choreographyChanged)
    // Distance of the tool bar from the bottom of the screen: the keyboard's height, 0 for a
    // floating or hardware keyboard or none.
    Q_PROPERTY(qreal keyToolBottom READ keyToolBottom NOTIFY choreographyChanged)
    // The styles and artists panel is up.
    Q_PROPERTY(bool panelShown READ panelShown NOTIFY choreographyChanged)
    Q_PROPERTY(bool themePickerShown READ themePickerShown NOTIFY choreographyChanged)
    Q_PROPERTY(bool keywordsShown READ keywordsShown NOTIFY choreographyChanged)
    // The chosen theme's card stands where the theme picker was.
    Q_PROPERTY(bool cardShown READ cardShown NOTIFY choreographyChanged)
    // 0 create, 1 discover, 2 your arts.
    Q_PROPERTY(int currentTab READ currentTab NOTIFY currentTabChanged)
    // How many requests wait for a connection, in words; empty when none waits.
    Q_PROPERTY(QString waitingText READ waitingText NOTIFY waitingTextChanged)
public:
    static inline const QString emptyPromptMessage =
        QStringLiteral("Please enter a prompt to create.");
    // A keyboard narrower than the screen by more than this floats over it.
    static constexpr qreal floatingKeyboardMargin = 100;
    // The tool bar counts as down when its bottom edge is at most this far above the bottom.
    static constexpr qreal toolBarDownMargin = 50;

    explicit Home(QObject *parent = nullptr);
    Home(ModelManager &manager, Navigator &navigator, QObject *parent = nullptr);
    Home(ModelManager &manager, Navigator &navigator, WaitingRequests &waiting, QObject *parent = nullptr);

    bool toolsShown() const { return m_toolsShown; }
    qreal keyToolBottom() const { return m_keyToolBottom; }
    bool panelShown() const { return m_panelShown; }
    bool themePickerShown() const { return m_themePickerShown; }
    bool keywordsShown() const { return m_keywordsShown; }
    bool cardShown() const { return m_cardShown; }
    int currentTab() const { return m_currentTab; }
    QString waitingText() const;

    // Opens the result screen on a new project holding a copy of the current model, or shows
    // the message for a blank prompt (nothing but white space). Returns whether the result screen
    // was opened.
    Q_INVOKABLE bool generate();
    // Presents the advanced screen on the shared current model.
    Q_INVOKABLE void advanced();
    // Opens the settings sheet.
    Q_INVOKABLE void settings();

    // The keyboard opened or changed its frame (a desktop's hardware keyboard: height 0).
    Q_INVOKABLE void keyboardWillShow(qreal height, qreal keyboardWidth, qreal screenWidth);
    Q_INVOKABLE void keyboardWillHide();
    Q_INVOKABLE void stylesArtistShow();
    Q_INVOKABLE void stylesArtistHide();
    // Ends editing: the keyboard closes, the panel goes down and, with the keyboard down, the
    // tool bar's buttons fade out and the theme picker (or the card) comes back.
    Q_INVOKABLE void discardTool();
    Q_INVOKABLE void tabSegmentSwitch(int index);

signals:
    // A transient message to show over the screen.
    void message(const QString &text);
    // The view ends editing: the prompt gives up the keyboard.
    void editingEnded();
    void choreographyChanged();
    void currentTabChanged();
    void waitingTextChanged();

private:
    void themeChange();
    void themeSelect();
    void themeDeselect();
    template <typename T>
    void set(T &field, T value);

    ModelManager *m_manager;
    Navigator *m_navigator;
    WaitingRequests *m_waiting;
    bool m_toolsShown = false;
    qreal m_keyToolBottom = 0;
    bool m_panelShown = false;
    bool m_themePickerShown = true;
    bool m_keywordsShown = false;
    bool m_cardShown = false;
    int m_currentTab = 0;
};
