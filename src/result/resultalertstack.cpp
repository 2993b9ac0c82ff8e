/*
 * Keeps the alerts in the order they were shown, as list rows owned by the stack. When an alert
 * hides, the stack reports a new top at once and drops its row hideMilliseconds later, so the view
 * can animate it out. Entries are guarded pointers, so top and hideAll skip alerts already
 * destroyed.
 */
#include "resultalertstack.h"

#include <QTimer>

ResultAlertStack::ResultAlertStack(QObject *parent) : QAbstractListModel(parent) {}

int ResultAlertStack::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_alerts.size());
}

QVariant ResultAlertStack::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != AlertRole)
        return {};
    return QVariant::fromValue(m_alerts.at(index.row()).data());
}

QHash<int, QByteArray> ResultAlertStack::roleNames() const
{
    return {{AlertRole, "alert"}};
}

ResultAlert *ResultAlertStack::show(ResultAlert::Content content, ResultAlert::Completion completion)
{
    auto *alert = new ResultAlert(std::move(content), std::move(completion), this);
    connect(alert, &ResultAlert::shownChanged, this, [this, alert] {
        emit topChanged();
        // The row stays while the hide animation plays. hide signals only once, so each alert
        // schedules a single removal.
        QTimer::singleShot(hideMilliseconds, this, [this, alert] { remove(alert); });
    });
    const int row = int(m_alerts.size());
    beginInsertRows({}, row, row);
    m_alerts.append(alert);
    endInsertRows();
    emit topChanged();
    return alert;
}

ResultAlert *ResultAlertStack::top() const
{
    // Searched from the end, so the newest alert still shown wins over older ones.
    for (auto it = m_alerts.rbegin(); it != m_alerts.rend(); ++it)
        if (*it && (*it)->shown())
            return *it;
    return nullptr;
}

void ResultAlertStack::hideAll()
{
    for (const QPointer<ResultAlert> &alert : std::as_const(m_alerts))
        if (alert)
            alert->hide();
}

void ResultAlertStack::remove(ResultAlert *alert)
{
    const int row = int(m_alerts.indexOf(alert));
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_alerts.removeAt(row);
    endRemoveRows();
    // Deletion is deferred to the event loop rather than done inside this call.
    alert->deleteLater();
}
