#pragma once

#include <QImage>
#include <functional>
#include <optional>

// What the edit screen asks of the enhancement service. standard() goes to the real client.
struct EditServices {
    // (picture or absent, status), once, on the main thread.
    using Completion = std::function<void(std::optional<QImage> image, int status)>;

    std::function<void(const QImage &picture, const QImage &mask, Completion)> removeObject;
    std::function<void(const QImage &picture, Completion)> restoreFace;

    static EditServices standard();
};
