/*
 * Gives a QML strip and its companion row the open project's generations as thumbnails. On each
 * regenFetch it copies the project's re_generate list, and on regenRemove it drops one row.
 * start() registers the observers once and posts the first fetch, so the list stays empty until it
 * is called. m_selected follows the project's index or the position a modelChange names.
 * m_stackSelected is set to match it after every fetch, removal and modelChange; selectInStack
 * sets it ahead of its own notification.
 */
#include "regenerationstrip.h"

#include "modelmanager.h"
#include "thumbnailcache.h"

namespace {
// A thumbnail that fills one of the strip's 64-point cells at two device pixels a point,
// from the bounded thumbnail cache: a picture kept in its file is decoded at a reduced scale
// and not kept by its generation, so a closed strip leaves no whole picture behind.
QImage thumbnailOf(const Model &model)
{
    // 128 device pixels is one 64-point cell at two pixels a point.
    constexpr qreal side = 128;
    // Scaling by expanding covers the whole cell. A 512×768 generation asks for 128×192; a
    // generation with no size asks for a 128×128 square.
    const QSizeF shape = model.size.isEmpty() ? QSizeF(side, side) : model.size;
    return ThumbnailCache::shared().thumbnail(
        model.storedImageOutput(), shape.scaled(side, side, Qt::KeepAspectRatioByExpanding).toSize());
}
} // namespace

RegenerationStrip::RegenerationStrip(ProjectPtr project, ModelManager &manager, QObject *parent)
    : QAbstractListModel(parent), m_project(std::move(project)), m_manager(manager)
{
}

int RegenerationStrip::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant RegenerationStrip::data(const QModelIndex &index, int role) const
{
    // An invalid or out-of-range index returns an empty QVariant for every role.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const ModelPtr &model = m_items.at(index.row());
    switch (role) {
    case PictureRole:
        return thumbnailOf(*model);
    case SelectedRole:
        return index.row() == m_selected;
    case GenerationIdRole:
        return model->id;
    }
    return {};
}

QHash<int, QByteArray> RegenerationStrip::roleNames() const
{
    return {{PictureRole, "picture"}, {SelectedRole, "selected"}, {GenerationIdRole, "generationId"}};
}

void RegenerationStrip::start()
{
    // Observers are added only on the first call, so calling start again does not register them
    // twice.
    if (m_didLoad)
        return;
    m_didLoad = true;
    NotificationCenter &center = m_manager.notifications();
    center.addObserver(changeName(ChangeKind::regenFetch), this,
                       [this](const Notification &) { fetchStack(); });
    center.addObserver(changeName(ChangeKind::regenRemove), this, [this](const Notification &n) {
        if (const auto row = n.position())
            fetchRemove(*row);
    });
    // Both rows mark the generation the screen shows, whichever row (or the screen) chose it.
    center.addObserver(changeName(ChangeKind::modelChange), this, [this](const Notification &n) {
        const auto row = n.position();
        // A position carried by the notification wins. Without one the project's own index is
        // used, and with no project -1 clears the mark.
        const int shown = row ? int(*row) : m_project ? int(m_project->index) : -1;
        markSelected(shown);
        markStackSelected(m_selected);
    });
    m_manager.postChange(ChangeKind::regenFetch);
}

void RegenerationStrip::fetchStack()
{
    beginResetModel();
    // This is a copy, so later changes to the project's list appear only after the next regenFetch
    // or regenRemove.
    m_items = m_project ? m_project->re_generate : QList<ModelPtr>();
    // m_selected is reset quietly because the old row no longer means anything after a reset.
    // markSelected then emits only if the project's index falls inside the new list.
    m_selected = -1;
    endResetModel();
    if (m_project)
        markSelected(int(m_project->index));
    markStackSelected(m_selected);
}

void RegenerationStrip::fetchRemove(qint64 row)
{
    // A position outside the list is ignored, so a removal that arrives twice removes nothing the
    // second time.
    if (row < 0 || row >= m_items.size())
        return;
    beginRemoveRows({}, int(row), int(row));
    m_items.removeAt(row);
    endRemoveRows();
    // The selection shifts with the rows. Removing row 1 while row 3 is selected leaves row 2
    // selected; removing the selected row clears it.
    if (m_selected == row)
        m_selected = -1;
    else if (m_selected > row)
        --m_selected;
    // After the shift, the mark is set again from the project's index, which the project has
    // already updated.
    markSelected(m_project ? int(m_project->index) : -1);
    markStackSelected(m_selected);
}

void RegenerationStrip::select(int row)
{
    if (!m_project || row < 0 || row >= m_items.size())
        return;
    // preindex keeps the previously shown position before index moves to the tapped row.
    m_project->preindex = m_project->index;
    m_project->index = row;
    markSelected(row);
    m_manager.postChange(ChangeKind::modelChange, qint64(row));
}

void RegenerationStrip::markSelected(int row)
{
    // Any row outside the list is treated as -1 (no selection), and setting the same row again
    // emits nothing.
    if (row < 0 || row >= m_items.size())
        row = -1;
    if (row == m_selected)
        return;
    const int previous = std::exchange(m_selected, row);
    // dataChanged is sent only for SelectedRole, on the old and the new row, so just those two
    // delegates redraw their mark; -1 is skipped.
    for (int r : {previous, row})
        if (r >= 0)
            emit dataChanged(index(r), index(r), {SelectedRole});
    emit selectedRowChanged();
}

void RegenerationStrip::selectInStack(int row)
{
    if (row < 0 || row >= m_items.size())
        return;
    // Unlike select, this does not touch the project's index or m_selected; those change only
    // through the modelChange observers.
    markStackSelected(row);
    m_manager.postChange(ChangeKind::modelChange, qint64(row));
}

void RegenerationStrip::markStackSelected(int row)
{
    if (row == m_stackSelected)
        return;
    m_stackSelected = row;
    emit stackSelectedRowChanged();
}
