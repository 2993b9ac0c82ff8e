/*
 * Draws a new random seed into the model when the button is tapped, then posts the seed change so
 * every seed view refreshes.
 */
#include "advancednewseed.h"

#include "identifiers.h"
#include "modelmanager.h"

AdvancedNewSeed::AdvancedNewSeed(QObject *parent)
    : AdvancedNewSeed(ModelManager::shared(), parent)
{
}

AdvancedNewSeed::AdvancedNewSeed(ModelManager &manager, QObject *parent)
    : AdvancedControl(manager, parent)
{
}

void AdvancedNewSeed::tap()
{
    model()->seed = RandomDraw::seed();
    manager().postChange(ChangeKind::seedChanged);
}
