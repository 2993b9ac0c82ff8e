#pragma once

#include "project.h"

#include <QAbstractListModel>
#include <QImage>
#include <QtQml/qqmlregistration.h>

class ModelManager;

// The thumbnails of every generation of the open project, with the current one selected.
// It follows "result.regen.fetch" (reload) and "result.regen.remove" (drop one position) and
// announces a tap with "result.model.change". It never changes the project's list.
// The same thumbnails feed the strip's companion row, a plain row whose tapped thumbnail is
// marked (stackSelectedRow) and announced with "result.model.change" alone. Both rows mark the
// generation "result.model.change" names.
class RegenerationStrip : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the result screen")
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectedRowChanged)
    Q_PROPERTY(int stackSelectedRow READ stackSelectedRow NOTIFY stackSelectedRowChanged)
public:
    enum Role {
        PictureRole = Qt::UserRole + 1, // its thumbnail (a null image while generating)
        SelectedRole,                   // the thumbnail shows the current generation
        GenerationIdRole,
    };

    // Captures the project; observes from the first display on (start()).
    RegenerationStrip(ProjectPtr project, ModelManager &manager, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // First display: observe the two notifications and post "result.regen.fetch".
    Q_INVOKABLE void start();
    // Tap on thumbnail row.
    Q_INVOKABLE void select(int row);

    // Tap on the companion row's thumbnail at row.
    Q_INVOKABLE void selectInStack(int row);

    int selectedRow() const { return m_selected; }
    int stackSelectedRow() const { return m_stackSelected; }

signals:
    void selectedRowChanged();
    void stackSelectedRowChanged();

private:
    void fetchStack();
    void fetchRemove(qint64 row);
    void markSelected(int row);
    void markStackSelected(int row);

    ProjectPtr m_project;
    ModelManager &m_manager;
    QList<ModelPtr> m_items; // the project's generations as of the last fetch
    int m_selected = -1;
    int m_stackSelected = -1;
    bool m_didLoad = false;
};
