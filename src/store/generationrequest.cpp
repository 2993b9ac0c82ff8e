/*
 * Builds the request body from the generation, then calls the service, choosing image-to-image
 * whenever the generation carries an input picture.
 */
#include "generationrequest.h"

#include "composition.h"

void requestGeneration(const ModelPtr &model, ServiceCompletion completion, QObject *context,
                       StableDiffusion &service)
{
    QJsonObject parameters = composeRequest(*model);
    if (model->imageInput)
        service.imageToImage(model->imageInput->image(), std::move(parameters),
                             std::move(completion), context);
    else
        service.textToImage(std::move(parameters), std::move(completion), context);
}
