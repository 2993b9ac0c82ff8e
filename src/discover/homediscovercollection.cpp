/*
 * Shows the discover samples as an image grid and acts as its own item delegate. appear sets the
 * column count and loads the samples once. The row callbacks read size, preview and key from the
 * model's imageDatas by row. Picking a sample puts a copy of it into a new project on the manager,
 * then opens the result screen in Discover mode.
 */
#include "homediscovercollection.h"

#include "device.h"
#include "navigator.h"

HomeDiscoverCollection::HomeDiscoverCollection(QObject *parent)
    : HomeDiscoverCollection(ModelManager::shared(), ThumbnailLoader::shared(), parent)
{
}

HomeDiscoverCollection::HomeDiscoverCollection(ModelManager &manager, ThumbnailLoader &loader,
                                               QObject *parent)
    : ImageCollection(manager.notifications(), loader, parent), m_manager(manager),
      m_model(manager.discover)
{
    setProperty("restorationIdentifier", QStringLiteral("discover"));
}

void HomeDiscoverCollection::appear()
{
    // The guard makes repeated appear calls harmless: the column binding and the sample load
    // happen on the first call only.
    if (m_didLoad)
        return;
    m_didLoad = true;
    // Six columns on a tablet and three otherwise. The lambda runs now and again on every
    // kindChanged, so the grid follows a change of device kind.
    const auto columns = [this] { setNumberOfColumn(Device::shared().isTablet() ? 6 : 3); };
    columns();
    connect(&Device::shared(), &Device::kindChanged, this, columns);
    colDelegate = this;
    // The item count is the size of the list handed to this callback, while the row callbacks
    // index m_model.imageDatas.
    m_model.loadSamples([this](const QList<ModelPtr> &models) {
        setNumberOfItems(int(models.size()));
        reloadData();
    });
}

QSizeF HomeDiscoverCollection::itemSize(qsizetype row) const
{
    return m_model.imageDatas.at(row)->size;
}

QStringList HomeDiscoverCollection::itemTexts(qsizetype) const
{
    // No caption texts are shown for any sample.
    return {};
}

void HomeDiscoverCollection::itemSelected(IndexPath indexPath, QRectF pictureRect)
{
    // An index past the end of imageDatas is ignored rather than read.
    if (indexPath.item >= m_model.imageDatas.size())
        return;
    const ModelPtr &sample = m_model.imageDatas.at(indexPath.item);
    // The project gets a duplicate carrying the sample's image output, so the catalogue's own
    // sample is not handed out.
    ModelPtr copy = sample->duplicate(false);
    copy->setImageOutput(sample->imageOutput());
    auto project = Project::create();
    project->re_generate.append(copy);
    // The project is placed on the manager before the result screen is opened from the picked
    // picture's rect.
    m_manager._openProject = project;
    Navigator::shared().openResult(Navigator::Discover, pictureRect);
}

LazyImage HomeDiscoverCollection::configureImage(qsizetype row) const
{
    return m_model.imageDatas.at(row)->storedImageOutputPreview();
}

QString HomeDiscoverCollection::itemKey(qsizetype row) const
{
    return m_model.imageDatas.at(row)->id;
}
