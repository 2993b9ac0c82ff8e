#pragma once

#include "advancedcontrol.h"
#include "theme.h"

#include <QAbstractListModel>
#include <QImage>
#include <QtQml/qqmlregistration.h>

class Catalogue;

// The theme box: row 0 is "No Theme", row r the catalogue's theme r - 1. Choosing a row sets
// the model's theme (and with it the model name) and closes the box.
class AdvancedTheme : public AdvancedControl {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QAbstractListModel *items READ items CONSTANT)
    Q_PROPERTY(QImage headerImage READ headerImage NOTIFY headerChanged)
    Q_PROPERTY(bool hasTheme READ hasTheme NOTIFY headerChanged)
public:
    explicit AdvancedTheme(QObject *parent = nullptr);
    // The themes come from catalogue (null: the bundled one).
    AdvancedTheme(ModelManager &manager, const Catalogue *catalogue = nullptr,
                  QObject *parent = nullptr);

    QString title() const { return QStringLiteral("Generate with a theme"); }
    QAbstractListModel *items() const { return m_items; }
    // The model's theme picture; none without a theme (the view shows "Theme").
    QImage headerImage() const;
    bool hasTheme() const { return model()->theme() != nullptr; }

    // A tap on row.
    Q_INVOKABLE void select(int row);
    // The row of the catalogue theme of that name; none when there is no such theme.
    std::optional<int> rowNamed(const QString &name) const;

signals:
    void headerChanged();
    void closeBox();

protected:
    void loaded() override;

private:
    const QList<Constants::ThemePtr> &themes() const;

    const Catalogue *m_catalogue;
    QAbstractListModel *m_items;
};
