#pragma once

#include "stablediffusion.h"

#include <QImage>
#include <functional>
#include <optional>

class WaitingRequests;

// What the edit screen asks of the enhancement service, and where its kept requests wait for a
// connection (none: a request that cannot reach the service fails). standard() goes to the real
// client, with the requests that wait (the app's, WaitingRequests::shared()).
struct EditServices {
    // (picture or absent, status), once, on the main thread.
    using Completion = ServiceCompletion;

    std::function<void(const QImage &picture, const QImage &mask, Completion)> removeObject;
    std::function<void(const QImage &picture, Completion)> restoreFace;
    WaitingRequests *waiting = nullptr;

    static EditServices standard(WaitingRequests *waiting = nullptr);
};
