#pragma once

#include "model.h"
#include "recipe.h"

#include <QString>

namespace PictureMetadata {
// How a generation's picture was made: its prompt, settings, the size it was generated at and
// each later step.
Recipe recipe(const Model &model);
// Its recipe's text, or nothing when the user turned off pictures carrying their prompt.
QString describe(const Model &model);
} // namespace PictureMetadata
