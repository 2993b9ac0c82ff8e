/*
 * Backs the settings sheet's entries by forwarding them to UX and Navigator. Any question or
 * result appears as an alert on this object's own ResultAlertStack, which the view reads through
 * alerts. share() turns the share sheet's questions into action-sheet alerts and reports any
 * non-empty outcome on the main thread. follow() shows the social page's address when nothing
 * could open it.
 */
#include "settingspoppagesettings.h"

#include "handoff.h"
#include "navigator.h"
#include "resultalertstack.h"
#include "sharesheet.h"
#include "ux.h"

#include <QPointer>

SettingsPopPageSettings::SettingsPopPageSettings(QObject *parent)
    : SettingsPopPageSettings(UX::shared(), Navigator::shared(), parent)
{
}

SettingsPopPageSettings::SettingsPopPageSettings(UX &ux, Navigator &navigator, QObject *parent)
    : QObject(parent), m_ux(ux), m_navigator(navigator), m_alerts(new ResultAlertStack(this))
{
}

void SettingsPopPageSettings::share(const QRectF &anchor)
{
    // Each choice keeps its position in the question, and the choice at cancelChoice becomes the
    // cancel button.
    const auto ask = [this](const UserQuestion &question, std::function<void(int)> answer) {
        QList<AlertChoice> choices;
        for (int i = 0; i < question.choices.size(); ++i)
            choices.append({question.choices.at(i), Qt::white, i == question.cancelChoice});
        // Closing the sheet without choosing answers -1, so the asker can tell a dismissal from
        // choice 0.
        m_alerts->show({.style = ResultAlert::Style::ActionSheet,
                        .title = question.title,
                        .message = question.message,
                        .choices = choices},
                       [answer](int position, bool closed) { answer(closed ? -1 : position); });
    };
    // Where the sheet did something other than hand the link on, it says what.
    QPointer<SettingsPopPageSettings> self(this);
    // The outcome is handled through onMainThread, and self is a QPointer, so nothing is shown if
    // this object is gone before the sheet finishes.
    m_ux.shareApp(anchor, ask, [self](const ShareOutcome &outcome) {
        onMainThread([self, outcome] {
            // An empty title means there is nothing to report.
            if (!self || outcome.title.isEmpty())
                return;
            self->m_alerts->show({.style = ResultAlert::Style::Alert,
                                  .title = outcome.title,
                                  .message = outcome.message,
                                  .detail = outcome.location,
                                  .choices = {{QStringLiteral("OK")}}},
                                 [](int, bool) {});
        });
    });
}

void SettingsPopPageSettings::feedBack()
{
    // UX::sendFeedback ignores this presenter. Without a mail program it opens the navigator's
    // feedback page instead.
    m_ux.sendFeedback(this);
}

void SettingsPopPageSettings::follow()
{
    // follow() returns false when nothing opened the page, and the alert then gives the address in
    // its detail.
    if (m_ux.follow())
        return;
    m_alerts->show({.style = ResultAlert::Style::Alert,
                    .title = QStringLiteral("Open"),
                    .message = QStringLiteral("No browser could be opened. The page is here:"),
                    .detail = m_ux.dependencies().socialPage.toString(),
                    .choices = {{QStringLiteral("OK")}}},
                   [](int, bool) {});
}

void SettingsPopPageSettings::faqs()
{
    m_navigator.openFaqs();
}
