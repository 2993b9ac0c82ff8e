#pragma once

#include "scenes.h"

#include <opencv2/core.hpp>

// A painted scene in 8-bit RGB, with what the looks need to know about it.
struct Stage {
    cv::Mat image;    // CV_8UC3, RGB
    cv::Mat subjects; // CV_8U: 255 where a named subject was drawn
    cv::Mat glow;     // CV_8U: lamps, windows, eyes and beams
};

// A float picture seen as an OpenCV matrix (no copy).
inline cv::Mat floatView(Canvas &canvas)
{
    return {canvas.height, canvas.width, CV_32FC3, canvas.pixels.data()};
}

// Paints the prompt's scene: its setting with the subjects it names composed into it (the
// largest in front, the others around it), or, when it names none, one of the procedural scenes;
// then the light and the weather (halos, fog, rain, snow, lightning, neon). detail is 0...1.
Stage paintStage(int width, int height, SceneContext &context, float detail);

// Mixes colour into image by alpha (CV_8U) times strength.
void blendColour(cv::Mat &image, const cv::Mat &alpha, Rgb colour, float strength);
