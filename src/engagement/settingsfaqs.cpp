/*
 * Keeps each question-answer pair with a row height and exposes them to QML as an accordion list
 * model. toggle() switches one row between collapsedHeight and the height the view measured, and
 * the icon role follows from that height. SettingsGuides is the same model built from the guide
 * pairs.
 */
#include "settingsfaqs.h"

#include "defaults.h"

SettingsFAQs::SettingsFAQs(QObject *parent) : SettingsFAQs(Defaults::faqs(), parent) {}

SettingsFAQs::SettingsFAQs(QList<QuestionAnswer> pairs, QObject *parent)
    : QAbstractListModel(parent)
{
    for (QuestionAnswer &pair : pairs)
        m_rows.append({std::move(pair)});
}

int SettingsFAQs::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SettingsFAQs::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case QuestionRole:
        return row.pair.question;
    case AnswerRole:
        return row.pair.answer;
    case RowHeightRole:
        return row.height;
    case IconRole:
        // The height is compared with collapsedBelow rather than matched to collapsedHeight: 42 is
        // under 60 and gives "Show", an open row of 180 gives "Hide".
        return row.height < collapsedBelow ? QStringLiteral("Show") : QStringLiteral("Hide");
    default:
        return {};
    }
}

QHash<int, QByteArray> SettingsFAQs::roleNames() const
{
    return {{QuestionRole, "question"},
            {AnswerRole, "answer"},
            {RowHeightRole, "rowHeight"},
            {IconRole, "icon"}};
}

void SettingsFAQs::toggle(int row, qreal expandedHeight)
{
    if (row < 0 || row >= m_rows.size())
        return;
    qreal &height = m_rows[row].height;
    // For example, a row at 42 becomes expandedHeight, and one at 180 goes back to 42. An
    // expandedHeight under 60 leaves the row counted as collapsed.
    height = height < collapsedBelow ? expandedHeight : collapsedHeight;
    // Only the height and icon roles change; the question and answer stay as they were.
    emit dataChanged(index(row), index(row), {RowHeightRole, IconRole});
}

SettingsGuides::SettingsGuides(QObject *parent) : SettingsFAQs(Defaults::guides(), parent) {}
