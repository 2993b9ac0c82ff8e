#pragma once

// Generated pictures and history records for the benchmarks that open a large stored history,
// and the resident-memory readings they report.
#include "historycodec.h"
#include "historystore.h"
#include "jpeg.h"
#include "residentmemory.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QUuid>
#include <cstring>
#include <fstream>
#include <unistd.h>

// A 512 x 512 picture: a gradient under sixty translucent ellipses, different for each variant.
inline QImage samplePicture(int variant)
{
    QImage image(512, 512, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 512, 512);
    gradient.setColorAt(0, QColor::fromHsv(variant * 37 % 360, 180, 220));
    gradient.setColorAt(1, QColor::fromHsv(variant * 91 % 360, 200, 60));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 60; ++i) {
        painter.setBrush(QColor::fromHsv((variant * 13 + i * 29) % 360, 160, 200, 140));
        painter.drawEllipse(QPoint((i * 97 + variant * 31) % 512, (i * 61 + variant * 17) % 512),
                            10 + i % 40, 10 + (i * 7) % 50);
    }
    return image;
}

// A project record as "data.json" stores it: one 512 x 512 generation with these picture files
// (no input picture when input is empty).
inline QJsonObject sampleProject(const QString &prompt, int seed, const QString &output,
                                 const QString &outputCopy, const QString &input = QString())
{
    QJsonObject model{{"prompt", prompt},
                      {"negative_prompt", ""},
                      {"scale", 7},
                      {"num_inference_steps", 20},
                      {"seed", seed},
                      {"isSeedRandom", false},
                      {"width", 512},
                      {"height", 512},
                      {"scheduler", "euler_a"},
                      {"model_name", ""},
                      {"output", output},
                      {"outputPrv", outputCopy}};
    if (!input.isEmpty())
        model.insert("input", QJsonObject{{"image", input}, {"strength", 0.5}});
    return {{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
            {"index", 0},
            {"models", QJsonArray{model}}};
}

// Writes projects as the history in folder, marked as already migrated in preferences.
inline void writeHistory(const QString &folder, const QJsonArray &projects,
                         PreferencesStore &preferences)
{
    QFile file(folder + "/data.json");
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(projects).toJson());
    preferences.setValue("isGetPreviousVerData", true);
}

// Writes a history of count projects into folder (as "data.json" and "ArtImages"): sixteen
// distinct 512 x 512 pictures written into pictureFolder, hard-linked under every project's
// output and output-copy names.
inline void writeLinkedHistory(const QString &folder, const QString &pictureFolder, int count,
                               PreferencesStore &preferences)
{
    const QString images = folder + "/ArtImages";
    QDir().mkpath(images);
    QDir().mkpath(pictureFolder);
    QStringList pictures;
    for (int v = 0; v < 16; ++v) {
        pictures.append(pictureFolder + QStringLiteral("/picture%1.jpeg").arg(v));
        QFile file(pictures.last());
        file.open(QIODevice::WriteOnly);
        file.write(encodeJpeg(samplePicture(v)));
    }
    QJsonArray projects;
    for (int p = 0; p < count; ++p) {
        const QString output = HistoryCodec::newFileName(HistoryCodec::FileKind::output);
        const QString copy = HistoryCodec::newFileName(HistoryCodec::FileKind::outputCopy);
        const QByteArray source = QFile::encodeName(pictures.at(p % pictures.size()));
        ::link(source.constData(), QFile::encodeName(images + "/" + output).constData());
        ::link(source.constData(), QFile::encodeName(images + "/" + copy).constData());
        projects.append(sampleProject(
            QStringLiteral("a lighthouse on a cliff at dawn, number %1").arg(p), p, output, copy));
    }
    writeHistory(folder, projects, preferences);
}

// The history store of folder, with no prompt themes.
inline std::shared_ptr<HistoryStore> sampleStore(const QString &folder,
                                                 std::shared_ptr<PreferencesStore> preferences)
{
    return std::make_shared<HistoryStore>(folder, std::move(preferences),
                                          [] { return QList<Constants::ThemePtr>(); });
}

