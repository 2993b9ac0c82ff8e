#pragma once

#include "stage.h"

// Turns a painted stage into its look, in place. detail (0...1, from the step count) sets how fine
// strokes, cells and hatching are.
struct LookContext {
    Stage &stage;
    SceneContext &scene;
    float detail;
};

void applyLook(Look look, LookContext &context);

// The looks drawn by tessellating or re-drawing the picture.
namespace Looks
{
void sketch(LookContext &);
void watercolour(LookContext &);
void oil(LookContext &);
void woodblock(LookContext &);
void lowPoly(LookContext &);
void stainedGlass(LookContext &);
void pixelArt(LookContext &);
} // namespace Looks
