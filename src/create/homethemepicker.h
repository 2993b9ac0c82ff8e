#pragma once

#include "theme.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

class Catalogue;
class ModelManager;

// The theme picker: the catalogue's sixteen themes in catalogue order. A pick makes the theme
// the shared current model's (with its model name), asks for the keyboard and announces
// "home.theme.select"; every announced choice, wherever it was made, selects its row.
class HomeThemePicker : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // The row of the chosen theme, -1 for none; the floating preview flies to and from it.
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectedRowChanged)
public:
    enum Role { NameRole = Qt::UserRole + 1, PictureRole }; // picture: an image address

    explicit HomeThemePicker(QObject *parent = nullptr);
    // Themes from catalogue (null: the bundled one).
    HomeThemePicker(ModelManager &manager, const Catalogue *catalogue = nullptr,
                    QObject *parent = nullptr);

    int selectedRow() const { return m_selectedRow; }
    // The row showing theme (compared by value); -1 when none does.
    int rowOf(const Constants::ThemePtr &theme) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void pick(int row);

signals:
    void selectedRowChanged();
    // The floating preview is to start over the picture of this row.
    void previewFrom(int row);

private:
    void themeSelect(bool positioned);
    void setSelectedRow(int row);

    ModelManager *m_manager;
    QList<Constants::ThemePtr> m_themes;
    int m_selectedRow = -1;
};
