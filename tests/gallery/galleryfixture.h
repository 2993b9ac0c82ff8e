/*
 * Sets up a gtest fixture that drives a your-arts gallery collection without a window, over a real
 * history store in a fresh temporary folder per test. The members are built in declaration order:
 * the folder first so the store can take paths inside it, then the store, the manager that saves
 * through it and posts to the notification center, and finally the thumbnail cache and the loader
 * that reads into it. Tests build projects with `projectWithPicture`, save them through `saveAll`,
 * show the gallery with `showGallery`, and then compare what the manager holds (`historyIds`) with
 * what reached "data.json" (`storedIds`, `storedRecord`) and the image folder (`imageFiles`).
 */
#pragma once

#include "eventloop.h"
#include "historystore.h"
#include "homeyourartscollection.h"
#include "navigator.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A your-arts gallery over a real history store in a temporary folder, laid out in a phone
// window of 390 x 800 points.
class GalleryTest : public ::testing::Test {
protected:
    static ProjectPtr projectWithPicture(const QString &prompt, QSize size = {512, 512})
    {
        auto project = Project::create();
        auto model = Model::create();
        model->prompt = prompt;
        model->size = size;
        // The hue comes from the prompt's hash modulo 360, so projects with different prompts
        // usually get differently coloured pictures.
        QImage picture(size / 4, QImage::Format_RGB32); // the size the model asked for is what counts
        picture.fill(QColor::fromHsv(int(qHash(prompt) % 360), 180, 200));
        model->setImageOutput(picture);
        project->re_generate.append(model);
        return project;
    }

    // Saves the projects through the shared state, the last one newest.
    void saveAll(const QList<ProjectPtr> &projects)
    {
        for (const ProjectPtr &project : projects)
            manager->saveProject(project);
        // Waiting for the saves and then processing events lets queued notifications reach a
        // gallery that is already shown before the test checks it.
        manager->waitForSaves();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<HomeYourArtsCollection> showGallery()
    {
        // The gallery reads from the fixture's current manager, so a test that replaces `manager`
        // must do so before calling this.
        auto gallery = std::make_unique<HomeYourArtsCollection>(*manager, loader);
        gallery->appear();
        gallery->setViewWidth(390);
        // A viewport from 0 to 800 shows the top of the content.
        gallery->setViewport(0, 800);
        return gallery;
    }

    QStringList historyIds() const
    {
        QStringList ids;
        for (const ProjectPtr &project : manager->history())
            ids.append(project->id);
        return ids;
    }
    QStringList storedIds() const
    {
        QFile file(store->historyFilePath());
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value; a failed open yields an empty list.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList ids;
        for (const QJsonValue &project : QJsonDocument::fromJson(file.readAll()).array())
            ids.append(project[QLatin1String("id")].toString());
        return ids;
    }
    // The project's record in "data.json".
    QJsonObject storedRecord(const QString &id) const
    {
        QFile file(store->historyFilePath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        for (const QJsonValue &project : QJsonDocument::fromJson(file.readAll()).array())
            if (project[QLatin1String("id")].toString() == id)
                return project.toObject();
        // An empty object when no record has the id, so `contains` and `value` checks on it find
        // nothing.
        return {};
    }
    // The files a project's generations name.
    static QStringList filesOf(const ProjectPtr &project)
    {
        QStringList names;
        for (const ModelPtr &model : project->re_generate)
            names << model->imageOutputName.value_or(QString())
                  << model->imageOutputPreviewName.value_or(QString());
        return names;
    }
    QStringList imageFiles() const
    {
        return QDir(store->imageDirectory()).entryList(QDir::Files, QDir::Name);
    }

    // This must stay declared before `store`, whose initializer takes paths inside it.
    QTemporaryDir dir;
    NotificationCenter center;
    std::shared_ptr<HistoryStore> store = std::make_shared<HistoryStore>(
        dir.filePath("Dreamloom"),
        std::make_shared<SettingsPreferencesStore>(dir.filePath("preferences.json")),
        [] { return QList<Constants::ThemePtr>(); });
    std::unique_ptr<ModelManager> manager = std::make_unique<ModelManager>(store, &center);
    ThumbnailCache cache;
    // The loader refers to `cache`, so the cache must be declared first.
    ThumbnailLoader loader{cache, 2};
};
