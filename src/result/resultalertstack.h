#pragma once

#include "resultalert.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The alerts standing over the result screen, bottom to top. A hidden alert leaves the list
// once its hide animation (0.3 s) has played.
class ResultAlertStack : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the result screen")
    Q_PROPERTY(ResultAlert *top READ top NOTIFY topChanged)
public:
    enum Role { AlertRole = Qt::UserRole + 1 };
    static constexpr int hideMilliseconds = 300;

    explicit ResultAlertStack(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    ResultAlert *show(ResultAlert::Content content, ResultAlert::Completion completion);
    // The topmost alert that is still shown, if any.
    ResultAlert *top() const;
    // Hides every alert without completion.
    void hideAll();

signals:
    void topChanged();

private:
    void remove(ResultAlert *alert);

    QList<QPointer<ResultAlert>> m_alerts;
};
