/*
 * Lists the crops of Crops::all as labels and icon names, writes a chosen crop's size into the
 * model, and follows "home.ratio.changed" to update the selected index and header. A tap goes
 * select, then the post, then ratioChange, so the selection only moves once the change comes back.
 */
#include "advancedratio.h"

#include "modelmanager.h"

AdvancedRatio::AdvancedRatio(QObject *parent) : AdvancedRatio(ModelManager::shared(), parent) {}

AdvancedRatio::AdvancedRatio(ModelManager &manager, QObject *parent)
    : AdvancedControl(manager, parent)
{
}

// The labels and icons lists follow the order of Crops::all, so entry i of one names the same crop
// as entry i of the other.
QStringList AdvancedRatio::labels() const
{
    QStringList labels;
    for (Crop crop : Crops::all)
        labels.append(Crops::label(crop));
    return labels;
}

QStringList AdvancedRatio::icons() const
{
    QStringList icons;
    for (Crop crop : Crops::all)
        icons.append(Crops::rawValue(crop));
    return icons;
}

void AdvancedRatio::loaded()
{
    // The nearest crop is worked out before the observer is set up; select() then writes that
    // crop's size and posts the change, which the observer receives.
    const Crop closest = Crops::closestCrop(model()->size);
    observe(changeName(ChangeKind::ratioChanged), [this] { ratioChange(); });
    select(closest);
}

void AdvancedRatio::select(int index)
{
    // An index outside Crops::all is ignored: the model is left alone, nothing is posted and the
    // box stays open.
    if (index < 0 || index >= int(Crops::all.size()))
        return;
    model()->size = Crops::cropSize(Crops::all[size_t(index)]);
    manager().postChange(ChangeKind::ratioChanged);
    emit closeBox();
}

void AdvancedRatio::ratioChange()
{
    const Crop crop = Crops::closestCrop(model()->size);
    // The selected index is the crop's enum value, the same number that select(Crop) passes in as
    // an index.
    m_selected = int(crop);
    m_headerText = Crops::headerText(crop);
    // The size is snapped to the nearest crop again, so a size that arrives by another route is
    // also forced onto one of the nine.
    model()->size = Crops::cropSize(crop);
    emit selectionChanged();
    emit closeBox();
}
