#pragma once

#include "model.h"
#include "stablediffusion.h"

// Asks the generation service for a picture of the generation: image-to-image with its input
// picture when it has one, else text-to-image, with the parameters of composeRequest (a random
// seed is drawn into the generation first). The completion runs once, on the main thread (not at
// all once context, when given, is destroyed).
void requestGeneration(const ModelPtr &model, ServiceCompletion completion,
                       QObject *context = nullptr,
                       StableDiffusion &service = StableDiffusion::shared());
