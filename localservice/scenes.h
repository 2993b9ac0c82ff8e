#pragma once

#include "canvas.h"
#include "promptstyle.h"
#include "valuenoise.h"

// The scene painters of the picture generator. Each fills the whole canvas from the prompt's
// style; octaves (from the step count) sets how much fine detail the noise carries.
struct SceneContext {
    const PromptStyle &style;
    const Procedural::ValueNoise &noise;
    Procedural::Random &random;
    int octaves;
};

void paintScene(Canvas &canvas, SceneContext &context);

// A light in the sky: its centre in pixels and its radius.
struct Light {
    float x, y, radius;
};

// A sky down to horizon (a fraction of the height) with sun or moon, clouds and at night stars.
Light paintSky(Canvas &canvas, SceneContext &context, float horizon);

// The backdrops that scenes, and scenes of named subjects, are made of.
void paintMountains(Canvas &canvas, SceneContext &context, float horizon, int layers, bool snow);
// Mirrors everything above waterY into the water below it, rippled and tinted.
void paintReflection(Canvas &canvas, SceneContext &context, float waterY);
void paintSea(Canvas &canvas, SceneContext &context, float horizon, Light sun);
void paintCity(Canvas &canvas, SceneContext &context, float horizon);
void paintCosmos(Canvas &canvas, SceneContext &context);
void paintForest(Canvas &canvas, SceneContext &context);
