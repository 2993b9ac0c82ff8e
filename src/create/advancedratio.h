#pragma once

#include "advancedcontrol.h"
#include "crop.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The aspect ratio box: nine ratios, each setting a size whose long side is 512. Opening the
// box's first layout normalises whatever size the model had to the nearest of the nine.
class AdvancedRatio : public AdvancedControl {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QStringList labels READ labels CONSTANT)
    Q_PROPERTY(QStringList icons READ icons CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
    Q_PROPERTY(QString headerText READ headerText NOTIFY selectionChanged)
public:
    explicit AdvancedRatio(QObject *parent = nullptr);
    explicit AdvancedRatio(ModelManager &manager, QObject *parent = nullptr);

    QString title() const { return QStringLiteral("Choose image ratio"); }
    QStringList labels() const;
    // The icon names: the raw values.
    QStringList icons() const;
    int selectedIndex() const { return m_selected; }
    QString headerText() const { return m_headerText; }

    // A tap on item index: the model takes its size, "home.ratio.changed" is posted and the
    // box closes.
    Q_INVOKABLE void select(int index);
    void select(Crop crop) { select(int(crop)); }

signals:
    void selectionChanged();
    // The box should close.
    void closeBox();

protected:
    void loaded() override;

private:
    void ratioChange();

    int m_selected = -1;
    QString m_headerText;
};
