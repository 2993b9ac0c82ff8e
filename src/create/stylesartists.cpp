/*
 * Lists the catalogue's styles or artists for the panel and appends a tapped name to the prompt of
 * the model being edited. A single flag picks the list; the tool bar notifications switch it, and
 * views see the switch as a model reset. The model being edited comes from the screen or from an
 * explicit model, through the PromptTarget.
 */
#include "stylesartists.h"

#include "catalogue.h"
#include "catalogueimageprovider.h"
#include "modelmanager.h"

StylesArtists::StylesArtists(QObject *parent)
    : StylesArtists(ModelManager::shared(), nullptr, parent)
{
}

StylesArtists::StylesArtists(ModelManager &manager, const Catalogue *catalogue, QObject *parent)
    : QAbstractListModel(parent), m_target(manager),
      m_catalogue(catalogue ? catalogue : &Catalogue::shared())
{
    NotificationCenter &center = manager.notifications();
    // The observers ignore the notification's content, so each panel switches on every post,
    // whichever screen it serves.
    center.addObserver(QStringLiteral("home.promptSearch.styles"), this,
                       [this](const Notification &) { stylesModel(); });
    center.addObserver(QStringLiteral("home.promptSearch.artists"), this,
                       [this](const Notification &) { artistsModel(); });
}

void StylesArtists::setScreen(QObject *screen)
{
    // For the same screen the target is left untouched, so a model set through setModel stays in
    // effect.
    if (m_screen == screen)
        return;
    m_screen = screen;
    // Replaces any model set through setModel; a screen that is not a ScreenModel falls back to
    // the shared model.
    m_target.setScreen(screen);
    emit screenChanged();
}

const QList<NamedPicture> &StylesArtists::items() const
{
    // rowCount, data and pick all go through this, so they always agree on which list is shown.
    return m_artists ? m_catalogue->artists() : m_catalogue->styles();
}

void StylesArtists::show(bool artists)
{
    if (m_artists == artists)
        return;
    // The whole list changes, hence a reset; the flag changes between begin and end, so views
    // reread the new list afterwards.
    beginResetModel();
    m_artists = artists;
    endResetModel();
    emit artistsChanged();
}

int StylesArtists::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(items().size());
}

QVariant StylesArtists::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const NamedPicture &item = items().at(index.row());
    switch (role) {
    case NameRole:
        return item.name;
    case PictureRole:
        // The picture is addressed by the item's name, not by its row as in the theme picker.
        return CatalogueImageProvider::url(item.name);
    default:
        return {};
    }
}

QHash<int, QByteArray> StylesArtists::roleNames() const
{
    return {{NameRole, "name"}, {PictureRole, "picture"}};
}

bool StylesArtists::pick(int i)
{
    // An index out of range returns false, just like a name that would make the prompt too long.
    if (i < 0 || i >= items().size())
        return false;
    return m_target.append(items().at(i).name);
}
