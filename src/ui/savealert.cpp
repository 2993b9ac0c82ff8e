/*
 * Relays each saveFailed from the shared ModelManager to QML as failed, with its message.
 */
#include "savealert.h"

#include "modelmanager.h"

SaveAlert::SaveAlert(QObject *parent) : QObject(parent)
{
    connect(&ModelManager::shared(), &ModelManager::saveFailed, this, &SaveAlert::failed);
}

SaveAlert *SaveAlert::create(QQmlEngine *, QJSEngine *)
{
    return new SaveAlert;
}
