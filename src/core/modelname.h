#pragma once

#include <QString>
#include <array>

namespace Defaults {
// The service models a request can name, in lookup order.
enum class ModelName { _default, midjourney, anime, _3dArt };

inline constexpr std::array<ModelName, 4> allModelNames = {
    ModelName::_default, ModelName::midjourney, ModelName::anime, ModelName::_3dArt};

// The name the service understands.
inline QString rawValue(ModelName name)
{
    switch (name) {
    case ModelName::_default:
        return QString();
    case ModelName::midjourney:
        return QStringLiteral("midjourney");
    case ModelName::anime:
        return QStringLiteral("anythingv3");
    case ModelName::_3dArt:
        return QStringLiteral("3dArt");
    }
    return QString();
}

// The first model whose raw value equals the text exactly; _default when none does.
inline ModelName modelNameFromRaw(const QString &raw)
{
    for (ModelName name : allModelNames)
        if (rawValue(name) == raw)
            return name;
    return ModelName::_default;
}
} // namespace Defaults
