#pragma once

#include "stablediffusion.h"

#include <QImage>
#include <functional>
#include <optional>

// What the edit screen asks of the enhancement service. standard() goes to the real client.
struct EditServices {
    // (picture or absent, status), once, on the main thread.
    using Completion = ServiceCompletion;

    std::function<void(const QImage &picture, const QImage &mask, Completion)> removeObject;
    std::function<void(const QImage &picture, Completion)> restoreFace;

    static EditServices standard();
};
