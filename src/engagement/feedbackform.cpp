/*
 * Sends feedback at most once: the first send() hands the text to UX, keeps the outcome's title
 * and message and signals; later calls do nothing.
 */
#include "feedbackform.h"

#include "ux.h"

FeedbackForm::FeedbackForm(QObject *parent) : FeedbackForm(UX::shared(), parent) {}

FeedbackForm::FeedbackForm(UX &ux, QObject *parent) : QObject(parent), m_ux(ux) {}

void FeedbackForm::send(const QString &text)
{
    if (m_sent)
        return;
    const UX::FeedbackOutcome outcome = m_ux.deliverFeedback(text);
    m_sent = true;
    m_title = outcome.title;
    m_message = outcome.message;
    emit sentChanged();
}
