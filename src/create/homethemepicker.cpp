/*
 * Serves the catalogue's themes to a list view, with a name and a picture address per row, and
 * tracks which row holds the shared model's theme. The theme list is copied once at construction.
 * selectedRow starts from the model and is recomputed on every theme-select notification. pick()
 * writes the model, updates the row, starts the preview, asks for the keyboard and only then posts
 * the change.
 */
#include "homethemepicker.h"

#include "catalogue.h"
#include "catalogueimageprovider.h"
#include "modelmanager.h"

HomeThemePicker::HomeThemePicker(QObject *parent)
    : HomeThemePicker(ModelManager::shared(), nullptr, parent)
{
}

HomeThemePicker::HomeThemePicker(ModelManager &manager, const Catalogue *catalogue,
                                 QObject *parent)
    : QAbstractListModel(parent), m_manager(&manager),
      m_themes((catalogue ? *catalogue : Catalogue::shared()).themes())
{
    manager.notifications().addObserver(changeName(ChangeKind::themeSelect), this,
                                        [this](const Notification &notification) {
                                            // pick() posts with an object ("positioned"); a change
                                            // without one came from elsewhere, so themeSelect()
                                            // must still start the preview itself.
                                            themeSelect(notification.hasObject());
                                        });
    // Set directly without selectedRowChanged, because nothing can be bound to the object yet.
    m_selectedRow = rowOf(manager._model->theme());
}

int HomeThemePicker::rowOf(const Constants::ThemePtr &theme) const
{
    if (!theme)
        return -1;
    // Linear scan by value where the first match wins, so a duplicate later in the list is never
    // selected.
    for (qsizetype row = 0; row < m_themes.size(); ++row)
        if (Constants::sameTheme(m_themes.at(row), theme))
            return int(row);
    return -1;
}

int HomeThemePicker::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_themes.size());
}

QVariant HomeThemePicker::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    switch (role) {
    case NameRole:
        return m_themes.at(index.row())->name;
    case PictureRole:
        // The picture is addressed by row, which relies on m_themes keeping catalogue order.
        return CatalogueImageProvider::themeUrl(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> HomeThemePicker::roleNames() const
{
    return {{NameRole, "name"}, {PictureRole, "picture"}};
}

void HomeThemePicker::pick(int row)
{
    // Out-of-range rows, such as -1, are ignored and nothing is posted.
    if (row < 0 || row >= m_themes.size())
        return;
    m_manager->_model->setTheme(m_themes.at(row)); // also its model name, or the default
    setSelectedRow(row);
    // The preview starts before the post, so the observer's themeSelect(true) finds the row
    // already set, emits nothing and does not start the preview a second time.
    emit previewFrom(row);
    m_manager->notifications().post(QStringLiteral("home.promptSearch.keyboard"));
    m_manager->postChange(ChangeKind::themeSelect, QStringLiteral("positioned"));
}

void HomeThemePicker::themeSelect(bool positioned)
{
    setSelectedRow(rowOf(m_manager->_model->theme()));
    // A theme missing from this list gives -1, which clears the selection and skips the preview.
    if (!positioned && m_selectedRow >= 0)
        emit previewFrom(m_selectedRow);
}

void HomeThemePicker::setSelectedRow(int row)
{
    if (m_selectedRow == row)
        return;
    m_selectedRow = row;
    emit selectedRowChanged();
}
