/*
 * Turns each open or check request into a matching signal and does nothing more, so the listener
 * performs the navigation and a request with no listener is dropped. A single instance serves all
 * of C++, and QML gets that same instance.
 */
#include "navigator.h"

#include <QJSEngine>
#include <QQmlEngine>

Navigator &Navigator::shared()
{
    // Allocated once and never freed, so it outlives every engine that reads it.
    static Navigator *navigator = new Navigator;
    return *navigator;
}

Navigator *Navigator::create(QQmlEngine *, QJSEngine *)
{
    // The QML engine would otherwise own the singleton it got from create and could delete it,
    // leaving the static pointer dangling.
    QJSEngine::setObjectOwnership(&shared(), QJSEngine::CppOwnership);
    return &shared();
}

void Navigator::openResult(ResultMode mode, QRectF rect)
{
    emit resultRequested(mode, rect);
}

void Navigator::openEdit()
{
    emit editRequested();
}

void Navigator::openAdvanced(QObject *resultScreen)
{
    emit advancedRequested(resultScreen);
}

void Navigator::openSettings()
{
    emit settingsRequested();
}

void Navigator::openFaqs(const QColor &backColor)
{
    emit faqsRequested(backColor);
}

void Navigator::openGuides(const QColor &backColor)
{
    emit guidesRequested(backColor);
}

void Navigator::openOnboarding()
{
    emit onboardingRequested();
}

void Navigator::openRating(QObject *presenter)
{
    emit ratingRequested(presenter);
}

void Navigator::openFeedback()
{
    emit feedbackRequested();
}

void Navigator::checkRating(QObject *presenter)
{
    emit ratingCheckRequested(presenter);
}
