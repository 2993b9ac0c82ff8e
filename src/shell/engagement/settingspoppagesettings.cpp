/*
 * Backs the settings page's actions: share, feedback, follow and FAQs go to the UX and Navigator
 * it was given, and any question or failure shows through its own alert stack.
 */
#include "settingspoppagesettings.h"

#include "navigator.h"
#include "resultalertstack.h"
#include "ux.h"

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
    // The share flow's question becomes an action sheet with one white choice per answer, where
    // the third field is true only at cancelChoice; closing the sheet without choosing answers -1.
    m_ux.shareApp(anchor, [this](const UserQuestion &question, std::function<void(int)> answer) {
        QList<AlertChoice> choices;
        for (int i = 0; i < question.choices.size(); ++i)
            choices.append({question.choices.at(i), Qt::white, i == question.cancelChoice});
        m_alerts->show({ResultAlert::Style::ActionSheet, question.title, Qt::white,
                        question.message, QColor(0xB3, 0xB3, 0xB3), choices, false},
                       [answer](int position, bool closed) { answer(closed ? -1 : position); });
    });
}

void SettingsPopPageSettings::feedBack()
{
    m_ux.sendFeedback(this);
}

void SettingsPopPageSettings::follow()
{
    // A false result means the page could not be opened; an alert then shows its address with a
    // single OK.
    if (m_ux.follow())
        return;
    m_alerts->show({ResultAlert::Style::Alert, QStringLiteral("Can't open the page"), Qt::white,
                    m_ux.dependencies().socialPage.toString(), QColor(0xB3, 0xB3, 0xB3),
                    {{QStringLiteral("OK")}}, false},
                   [](int, bool) {});
}

void SettingsPopPageSettings::faqs()
{
    m_navigator.openFaqs();
}
