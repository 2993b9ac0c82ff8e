#pragma once

#include "eventloop.h"
#include "historystore.h"
#include "localservice.h"
#include "modelmanager.h"
#include "preferencesstore.h"
#include "stablediffusion.h"

#include <QTemporaryDir>

// The app's preferences and history in a fresh folder, and its client on the real local service
// on loopback, for UI tests that make pictures.
struct LocalServiceApp {
    QTemporaryDir data;
    std::shared_ptr<SettingsPreferencesStore> preferences =
        std::make_shared<SettingsPreferencesStore>(data.filePath("preferences.json"));
    std::shared_ptr<HistoryStore> store = std::make_shared<HistoryStore>(
        data.filePath("Dreamloom"), preferences, [] { return QList<Constants::ThemePtr>(); });
    std::unique_ptr<LocalService> service;
    DeploymentSettings settings; // the service's, once started

    // Makes the history the app's own and starts the service; whether the service started and
    // the client found both of its hosts there.
    bool start(LocalService::Options options = {})
    {
        ModelManager::setDefaultPersistence(store);
        settings = DeploymentSettings::generateLocal(QString());
        service = LocalService::start(settings, options);
        if (!service)
            return false;
        settings.configHost = service->baseUrl();
        StableDiffusion &client = StableDiffusion::shared();
        client.configure(settings);
        client.discoverHosts();
        return waitUntil([&] {
            return client.hostURL == service->baseUrl() && client.enhanceHostURL == service->baseUrl();
        });
    }
};
