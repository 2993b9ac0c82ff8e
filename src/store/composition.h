#pragma once

#include "model.h"

#include <QJsonObject>
#include <QString>

namespace Composition {
// Added to a short prompt when no theme is selected.
inline const QString qualitySuffix = QStringLiteral(
    ", highly detailed, digital painting, trending on artstation, concept art, smooth, sharp "
    "focus, backlit, rim light, illustration, 5, 8 k");
// Added to a short negative prompt when no theme is selected.
inline const QString negativeSuffix = QStringLiteral(
    ", cropped, out of frame, watermark, bad artist, blur, blurry, text, b&w, bad art, poorly "
    "drawn, blurry, disfigured, deformed, extra limbs, ugly hands, extra fingers");
// Texts of at most this many user-perceived characters get their suffix.
inline constexpr qsizetype shortTextLength = 29;

// The number of user-perceived characters (grapheme clusters) in text.
qsizetype graphemeCount(const QString &text);
// The theme template with every "{text}" replaced by text.
QString applyTemplate(const QString &templateText, const QString &text);
} // namespace Composition

// The parameters the generation service receives for one generation: theme templates or the
// short-text suffixes, the prompt strength, a fresh seed when the seed is random, the size, the
// model name, the validity window and the content filter switch. Changes nothing.
QJsonObject composeParameters(const Model &model);
// The parameters of a request about to leave: a generation that asks for a random seed gets one
// drawn now and keeps it, so that its record and its recipe carry the seed the service receives.
QJsonObject composeRequest(Model &model);
