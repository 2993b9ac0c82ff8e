#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <memory>

class PreferencesStore;
class UX;

// The rating card: three pages (how was it; any problem; please rate) and the final buttons
// (dismiss, e-mail, rate), the only ones that set "didRate". The view animates the card in and
// out as cardShown says and leaves on closeRequested.
class RatingViewController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *presenter READ presenter WRITE setPresenter NOTIFY presenterChanged)
    Q_PROPERTY(int page READ page NOTIFY pageChanged)
    Q_PROPERTY(QString question READ question NOTIFY pageChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY pageChanged)
    Q_PROPERTY(bool cardShown READ cardShown NOTIFY cardShownChanged)
    Q_PROPERTY(bool actionOffered READ actionOffered NOTIFY pageChanged)
    Q_PROPERTY(QString note READ note NOTIFY pageChanged)
    Q_PROPERTY(int hideDuration MEMBER hideMilliseconds CONSTANT)
    Q_PROPERTY(int showDuration MEMBER showMilliseconds CONSTANT)
    Q_PROPERTY(int hiddenOffset MEMBER offsetTransform CONSTANT)
public:
    static inline const QStringList questions = {QStringLiteral("Please rate your experience"),
                                                 QStringLiteral("Is there any problem?"),
                                                 QStringLiteral("Thanks!")};
    static inline const QStringList subs = {QStringLiteral("Thank you!"),
                                            QStringLiteral("We value your feedback."),
                                            QStringLiteral("Please rate this app.")};
    static constexpr int hideMilliseconds = 50;
    static constexpr int showMilliseconds = 300;
    static constexpr int offsetTransform = 30; // the hidden card sits this far down

    explicit RatingViewController(QObject *parent = nullptr);
    RatingViewController(std::shared_ptr<PreferencesStore> preferences, UX &ux,
                         QObject *parent = nullptr);

    // The screen the card was presented from; null when there is none (or it has gone).
    QObject *presenter() const { return m_presenter; }
    void setPresenter(QObject *presenter);
    // The page shown (or coming): -1 before the first appearance, then 0, 1 or 2.
    int page() const { return m_page; }
    QString question() const;
    QString subtitle() const;
    bool cardShown() const { return m_cardShown; }
    // Whether the page's main button ("Write to us", "Rate Dreamloom") can work on this
    // deployment; where it cannot, it is not offered and note says why.
    bool actionOffered() const;
    QString note() const;

    // The screen has appeared; the first time, page 0 comes in.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void sadTouched() { showPage(1); }
    Q_INVOKABLE void normalTouched() { showPage(1); }
    Q_INVOKABLE void happyTouched() { showPage(2); }
    Q_INVOKABLE void dismissTouched();
    Q_INVOKABLE void emailTouched();
    Q_INVOKABLE void rateTouched();

signals:
    void presenterChanged();
    void pageChanged();
    void cardShownChanged();
    void closeRequested(bool animated);

private:
    void showPage(int page);
    void setCardShown(bool shown);
    void markRated();

    std::shared_ptr<PreferencesStore> m_preferences;
    UX &m_ux;
    QPointer<QObject> m_presenter;
    int m_page = -1;
    bool m_cardShown = false;
    bool m_didAppear = false;
    QTimer m_hideTimer; // the card fading out before the next page comes in
};
