/*
 * Builds the real service set: both edit callbacks pass their arguments, moving the completion in,
 * to the shared StableDiffusion client, and the given waiting list is kept as passed, null
 * included.
 */
#include "editservices.h"

#include "stablediffusion.h"

EditServices EditServices::standard(WaitingRequests *waiting)
{
    EditServices services;
    services.removeObject = [](const QImage &picture, const QImage &mask, Completion completion) {
        StableDiffusion::shared().removeObject(picture, mask, std::move(completion));
    };
    services.restoreFace = [](const QImage &picture, Completion completion) {
        StableDiffusion::shared().restoreFace(picture, std::move(completion));
    };
    services.waiting = waiting;
    return services;
}
