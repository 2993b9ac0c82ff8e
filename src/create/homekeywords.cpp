/*
 * Serves the keyword grid as a list model: each row is a slice of the catalogue's keywords,
 * columns wide. A pick goes to a PromptTarget, which appends it to the prompt or the negative
 * prompt of the model it edits. The keyword list is read once at construction.
 */
#include "homekeywords.h"

#include "catalogue.h"
#include "modelmanager.h"

HomeKeywords::HomeKeywords(QObject *parent) : HomeKeywords(ModelManager::shared(), nullptr, parent)
{
}

HomeKeywords::HomeKeywords(ModelManager &manager, const Catalogue *catalogue, QObject *parent)
    : QAbstractListModel(parent), m_target(manager),
      m_keywords((catalogue ? *catalogue : Catalogue::shared()).keywords())
{
}

void HomeKeywords::setNegativePrompt(bool negative)
{
    if (negativePrompt() == negative)
        return;
    // The flag lives only in the target's field, which negativePrompt reads back.
    m_target.setField(negative ? PromptTarget::Field::negativePrompt : PromptTarget::Field::prompt);
    emit negativePromptChanged();
}

void HomeKeywords::setScreen(QObject *screen)
{
    if (m_screen == screen)
        return;
    m_screen = screen;
    m_target.setScreen(screen);
    emit screenChanged();
}

void HomeKeywords::setColumns(int columns)
{
    // Values below 1 become 1, so keyNum never divides by zero.
    columns = qMax(1, columns);
    if (m_columns == columns)
        return;
    // The row count and every row's contents depend on columns, so the whole model is reset.
    beginResetModel();
    m_columns = columns;
    endResetModel();
    emit columnsChanged();
}

int HomeKeywords::keyNum() const
{
    // Rounds up: 10 keywords in 3 columns give (10 + 2) / 3 = 4 rows.
    return int((m_keywords.size() + m_columns - 1) / m_columns);
}

QStringList HomeKeywords::row(int i) const
{
    // mid stops at the list's end, so row 3 of that example holds only the tenth keyword.
    return m_keywords.mid(qsizetype(i) * m_columns, m_columns);
}

int HomeKeywords::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : keyNum();
}

QVariant HomeKeywords::data(const QModelIndex &index, int role) const
{
    // An invalid index or any other role gives an empty variant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != KeywordsRole)
        return {};
    return row(index.row());
}

QHash<int, QByteArray> HomeKeywords::roleNames() const
{
    return {{KeywordsRole, "keywords"}};
}

bool HomeKeywords::pick(const QString &keyword)
{
    return m_target.append(keyword);
}
