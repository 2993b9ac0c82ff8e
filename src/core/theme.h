#pragma once

#include "lazyimage.h"

#include <QString>
#include <memory>

namespace Constants {
// A prompt theme from the content catalogue. Compared by value, without the picture.
struct Theme {
    LazyImage image;        // the theme's picture, decoded when first shown
    QString name;
    QString prompt;         // template; each "{text}" is replaced by the user's prompt
    QString negativePrompt; // template; each "{text}" is replaced by the user's negative prompt
    QString modelName;      // a ModelName raw value
    qint64 cfgScale = 0;    // prompt strength sent instead of the user's

    bool operator==(const Theme &other) const
    {
        return name == other.name && prompt == other.prompt &&
               negativePrompt == other.negativePrompt && modelName == other.modelName &&
               cfgScale == other.cfgScale;
    }
};
using ThemePtr = std::shared_ptr<const Theme>;

// Equality of two possibly absent theme references, by value.
inline bool sameTheme(const ThemePtr &a, const ThemePtr &b)
{
    return a == b || (a && b && *a == *b);
}
} // namespace Constants
