#pragma once

#include <QImage>
#include <QString>
#include <functional>

// What a text-to-image request asks for.
struct PictureRequest {
    QString prompt;
    QString negativePrompt;
    QString modelName;
    int width = 512;
    int height = 512;
    qint64 seed = 0;
    int steps = 20;
    double scale = 7;
};

// A procedural picture (there is no diffusion model): the subjects the prompt names are drawn
// into their setting, under the light and weather its words say; a theme's words (or else the
// model name) choose the look; steps add detail and scale adds contrast; the negative prompt
// takes away subjects and colours it names.
// Deterministic: the same request gives the same pixels. Width and height are clamped to
// 1...4096. Returns Format_RGB32.
QImage generatePicture(const PictureRequest &request);

// The picture is drawn in stages: the scene with its subjects, then its look, then its colours.
// After each the observer sees the picture so far; when it answers false the drawing stops and
// a null picture is returned.
constexpr int PictureStages = 3;
using StageObserver = std::function<bool(int stage, const QImage &soFar)>;
QImage generatePicture(const PictureRequest &request, const StageObserver &observer);
