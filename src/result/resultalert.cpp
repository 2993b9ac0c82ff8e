/*
 * Presents an alert's choices to the view as list rows and turns the user's answer into at most
 * one call of its completion. Every answer goes through hide, which clears the shown flag once and
 * signals it. choose and close then take the completion out before calling it, so it cannot run
 * twice. Once hidden, the alert ignores further choose, close and dismiss calls.
 */
#include "resultalert.h"

ResultAlert::ResultAlert(Content content, Completion completion, QObject *parent)
    : QAbstractListModel(parent), m_content(std::move(content)), m_completion(std::move(completion))
{
}

int ResultAlert::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows, one per choice.
    return parent.isValid() ? 0 : int(m_content.choices.size());
}

QVariant ResultAlert::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const AlertChoice &choice = m_content.choices.at(index.row());
    switch (role) {
    case TextRole:
        return choice.text;
    case ColorRole:
        return choice.color;
    case IsCancelRole:
        return choice.isCancel;
    }
    return {};
}

QHash<int, QByteArray> ResultAlert::roleNames() const
{
    return {{TextRole, "text"}, {ColorRole, "choiceColor"}, {IsCancelRole, "isCancel"}};
}

QStringList ResultAlert::choiceTexts() const
{
    QStringList texts;
    for (const AlertChoice &choice : m_content.choices)
        texts.append(choice.text);
    return texts;
}

void ResultAlert::choose(int position)
{
    if (!m_shown || position < 0 || position >= m_content.choices.size())
        return;
    // Hidden first, so a completion that opens another alert or closes the screen sees it gone.
    hide();
    // std::exchange empties the stored completion before calling it, so a second answer finds
    // nothing to call.
    if (auto completion = std::exchange(m_completion, {}))
        completion(position, false);
}

void ResultAlert::close()
{
    if (!m_shown || !m_content.closable)
        return;
    hide();
    // The close control reports position 0 with closed set to true, so a completion tells it apart
    // from the first choice only by the flag.
    if (auto completion = std::exchange(m_completion, {}))
        completion(0, true);
}

void ResultAlert::touchOutside()
{
    if (m_content.style != Style::Alert)
        hide();
}

bool ResultAlert::dismiss()
{
    if (!m_shown)
        return false;
    // The order of checks is close control, then a cancel choice, then a plain hide for cards and
    // sheets, then a standard alert's single choice. For example, an Alert with the choices OK and
    // Delete and no cancel choice returns false and stays shown.
    if (m_content.closable) {
        close();
        return true;
    }
    for (int i = 0; i < m_content.choices.size(); ++i) {
        if (m_content.choices.at(i).isCancel) {
            choose(i);
            return true;
        }
    }
    if (m_content.style != Style::Alert) {
        touchOutside();
        return true;
    }
    if (m_content.choices.size() == 1) {
        choose(0);
        return true;
    }
    return false;
}

void ResultAlert::hide()
{
    if (!m_shown)
        return;
    m_shown = false;
    emit shownChanged();
}
