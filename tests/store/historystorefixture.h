/*
 * Gives each test a fresh temporary folder holding a preferences file and a history store, plus
 * two themes the store can look up by index. makeStore builds more stores on the same folder and
 * preferences, so a second store reads exactly what the first one wrote. The path and file helpers
 * go through whatever the store member currently holds. projectWithPicture builds the
 * one-generation projects most tests save, and samePicture compares pictures loosely because they
 * are stored as JPEG.
 */
#pragma once

#include "historystore.h"
#include "storetestsupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A history store in a temporary folder, with preferences in a file there and two themes.
class HistoryStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two themes use the models anythingv3 and 3dArt, so themeIndex 0 and 1 decode to
        // those models and index 2 is out of range.
        for (const char *model : {"anythingv3", "3dArt"}) {
            auto theme = std::make_shared<Constants::Theme>();
            theme->name = QString("Theme %1").arg(model);
            theme->prompt = "{text}";
            theme->modelName = model;
            theme->cfgScale = 9;
            themes.append(theme);
        }
        preferences = std::make_shared<SettingsPreferencesStore>(dir.filePath("preferences.json"));
        store = makeStore();
    }

    std::shared_ptr<HistoryStore> makeStore()
    {
        // The theme lambda captures this and returns the themes list as it stands when called.
        return std::make_shared<HistoryStore>(dir.filePath("Dreamloom"), preferences,
                                              [this] { return themes; });
    }

    // Paths follow the current store, so they change when a test reassigns store.
    QString imagePath(const QString &name) const { return store->imageDirectory() + "/" + name; }
    QStringList imageFiles() const
    {
        return QDir(store->imageDirectory()).entryList(QDir::Files, QDir::Name);
    }

    void writeHistoryFile(const QByteArray &bytes) const
    {
        QFile file(store->historyFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void writeHistoryFile(const QJsonArray &projects) const
    {
        writeHistoryFile(QJsonDocument(projects).toJson());
    }
    QJsonArray readHistoryFile() const
    {
        QFile file(store->historyFilePath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).array();
    }

    // A project of one generation with an output picture (and an input picture when asked).
    static ProjectPtr projectWithPicture(QColor colour, bool withInput = false)
    {
        auto project = Project::create();
        auto model = Model::create();
        model->prompt = "a lighthouse";
        model->setImageOutput(filledImage(64, 48, colour));
        if (withInput)
            model->imageInput = std::make_shared<ModelImageInput>(filledImage(32, 32, Qt::red), 0.25);
        project->re_generate.append(model);
        return project;
    }

    QTemporaryDir dir;
    QList<Constants::ThemePtr> themes;
    std::shared_ptr<PreferencesStore> preferences;
    std::shared_ptr<HistoryStore> store;
};

// Whether two pictures hold about the same colours (JPEG is lossy).
inline bool samePicture(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    // Samples every seventh pixel in each direction, 70 points for a 64x48 picture, and fails on a
    // grey difference above 8.
    for (int y = 0; y < a.height(); y += 7)
        for (int x = 0; x < a.width(); x += 7)
            if (qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 8)
                return false;
    return true;
}
