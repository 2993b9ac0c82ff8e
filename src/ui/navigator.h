#pragma once

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

// Screen-to-screen navigation requests. Controllers ask for a screen here; the window's
// navigation stack performs the push or presentation.
class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // How the result screen is opened: to generate (from the create flow or onboarding) or
    // to view (from the your-arts gallery or a discover sample, zoomed from a rectangle).
    enum ResultMode { Generate = 0, Onboarding = 1, Art = 2, Discover = 3, Resumed = 4 };
    Q_ENUM(ResultMode)

    static Navigator &shared();
    static Navigator *create(class QQmlEngine *, class QJSEngine *);

    // The caller sets the shared open project first.
    Q_INVOKABLE void openResult(ResultMode mode, QRectF rect = QRectF());
    // The edit screen for the shared edit model; the caller sets it first.
    Q_INVOKABLE void openEdit();
    // The advanced settings. Without a result screen (from the home screen) it edits the shared
    // current model and ends by generating; with one it edits a copy of that screen's current
    // generation and ends by putting the copy in place and having the screen regenerate.
    Q_INVOKABLE void openAdvanced(QObject *resultScreen = nullptr);
    // The settings sheet (home screen's settings button).
    Q_INVOKABLE void openSettings();
    // The FAQ and prompt-guides pages, over a background of backColor when one is given.
    Q_INVOKABLE void openFaqs(const QColor &backColor = QColor());
    Q_INVOKABLE void openGuides(const QColor &backColor = QColor());
    // The first-run onboarding, over the home screen.
    Q_INVOKABLE void openOnboarding();
    // The rating card, presented from presenter (a screen controller; may be null).
    Q_INVOKABLE void openRating(QObject *presenter = nullptr);
    // The "Write a Feedback" alert, where no mail can be composed.
    Q_INVOKABLE void openFeedback();
    // The rating check, from presenter: the rating card unless the user has answered it.
    Q_INVOKABLE void checkRating(QObject *presenter);

signals:
    void resultRequested(Navigator::ResultMode mode, QRectF rect);
    void advancedRequested(QObject *resultScreen);
    void settingsRequested();
    void faqsRequested(const QColor &backColor);
    void guidesRequested(const QColor &backColor);
    void onboardingRequested();
    void ratingRequested(QObject *presenter);
    void feedbackRequested();
    void ratingCheckRequested(QObject *presenter);
    void editRequested();

private:
    explicit Navigator(QObject *parent = nullptr) : QObject(parent) {}
};
