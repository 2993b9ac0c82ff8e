/*
 * Drives the rating card's three pages: appear() brings page 0 in once, the mood buttons move to
 * page 1 or 2, and the final buttons set didRate in the preferences and ask the view to close.
 * Changing page while the card is shown first hides it, waits hideMilliseconds on a single-shot
 * timer, then calls showPage again to bring the new page in. question, subtitle, actionOffered and
 * note all follow from m_page and the UX service, so they share the pageChanged notification.
 */
#include "ratingviewcontroller.h"

#include "preferencekeys.h"
#include "preferencesstore.h"
#include "ux.h"

RatingViewController::RatingViewController(QObject *parent)
    : RatingViewController(PreferencesStore::shared(), UX::shared(), parent)
{
}

RatingViewController::RatingViewController(std::shared_ptr<PreferencesStore> preferences, UX &ux,
                                           QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences)), m_ux(ux)
{
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(hideMilliseconds);
    // actionOffered and note depend on UX's addresses as well as on the page, so an address change
    // is announced as pageChanged to make the view read them again.
    connect(&m_ux, &UX::addressesChanged, this, &RatingViewController::pageChanged);
}

void RatingViewController::setPresenter(QObject *presenter)
{
    if (presenter == m_presenter)
        return;
    m_presenter = presenter;
    emit presenterChanged();
}

QString RatingViewController::question() const
{
    // Before appear() m_page is -1, which gives an empty string; QStringList::value also returns
    // an empty string for any index past the list.
    return m_page >= 0 ? questions.value(m_page) : QString();
}

QString RatingViewController::subtitle() const
{
    return m_page >= 0 ? subs.value(m_page) : QString();
}

bool RatingViewController::actionOffered() const
{
    // Page 0 and the -1 state have no service-backed button, so the default case always offers it.
    switch (m_page) {
    case 1:
        return m_ux.canSendFeedback();
    case 2:
        return m_ux.canRate();
    default:
        return true;
    }
}

QString RatingViewController::note() const
{
    if (actionOffered())
        return {};
    // Only pages 1 and 2 get here, because every other page is offered.
    return m_page == 1 ? QStringLiteral("This copy of Dreamloom has no support address to write to.")
                       : QStringLiteral("This copy of Dreamloom has no store page to rate it on.");
}

void RatingViewController::appear()
{
    if (m_didAppear)
        return;
    m_didAppear = true;
    showPage(0);
}

void RatingViewController::showPage(int page)
{
    if (m_cardShown) {
        // Out first, then in again with the new page.
        setCardShown(false);
        // Drops the lambda left by an earlier page change, so a timeout never calls showPage once
        // for each earlier change.
        m_hideTimer.disconnect(this);
        connect(&m_hideTimer, &QTimer::timeout, this, [this, page] { showPage(page); });
        m_hideTimer.start();
        return;
    }
    // A page change that arrives while the card is already hiding (card not shown, timer running)
    // cancels the pending one, and this page comes in at once.
    if (m_hideTimer.isActive())
        m_hideTimer.stop();
    if (page != m_page) {
        m_page = page;
        emit pageChanged();
    }
    setCardShown(true);
}

void RatingViewController::setCardShown(bool shown)
{
    if (shown == m_cardShown)
        return;
    m_cardShown = shown;
    emit cardShownChanged();
}

void RatingViewController::markRated()
{
    // This is the flag UX::checkRating reads; once it is set, the card is not presented again.
    m_preferences->setValue(PreferenceKeys::didRate, true);
    m_preferences->sync();
}

void RatingViewController::dismissTouched()
{
    markRated();
    emit closeRequested(true);
}

void RatingViewController::emailTouched()
{
    // The local QPointer reads as null once the presenter is destroyed, and the tap then does
    // nothing and didRate stays unset.
    const QPointer<QObject> presenter = m_presenter;
    if (!presenter || !actionOffered())
        return;
    markRated();
    emit closeRequested(false);
    m_ux.sendFeedback(presenter);
}

void RatingViewController::rateTouched()
{
    // Without a review service and a reachable store page the button does nothing and didRate
    // stays unset.
    if (!actionOffered())
        return;
    markRated();
    emit closeRequested(true);
    m_ux.requestReview();
}
