#pragma once

#include "catalogue.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The FAQ page: the catalogue's questions as an accordion. A row shows its question with the
// "Show" arrow at 42 points; tapping the header opens it to its measured height (arrow "Hide")
// and tapping again closes it.
class SettingsFAQs : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
public:
    enum Role { QuestionRole = Qt::UserRole + 1, AnswerRole, RowHeightRole, IconRole };
    static constexpr qreal collapsedHeight = 42;
    static constexpr qreal collapsedBelow = 60; // a row lower than this counts as collapsed

    // The catalogue's FAQ pairs.
    explicit SettingsFAQs(QObject *parent = nullptr);
    explicit SettingsFAQs(QList<QuestionAnswer> pairs, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The header of row was tapped; expandedHeight is the row's laid-out height when open.
    Q_INVOKABLE void toggle(int row, qreal expandedHeight);

private:
    struct Row {
        QuestionAnswer pair;
        qreal height = collapsedHeight;
    };
    QList<Row> m_rows;
};

// The prompt-guides page: the same accordion with the catalogue's guide pairs.
class SettingsGuides : public SettingsFAQs {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit SettingsGuides(QObject *parent = nullptr);
};
