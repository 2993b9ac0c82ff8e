#pragma once

#include <QString>
#include <functional>

// The photo library's picker: lets the user choose one picture.
class PhotoPicker {
public:
    using Picked = std::function<void(const QString &file)>;

    virtual ~PhotoPicker() = default;

    // Presents the picker. picked gets the chosen file on the main thread; a cancelled picker
    // closes without calling it.
    virtual void present(Picked picked) = 0;
};
