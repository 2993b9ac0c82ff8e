// Reads arbitrary bytes as a picture file carrying a recipe, and as a recipe text.
#include "picturetext.h"
#include "recipe.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const PictureText::Read read = PictureText::read(bytes);
    QString problem;
    QStringList notes;
    const std::optional<Recipe> recipe = Recipe::read(read.text.value_or(QString::fromUtf8(bytes)), &problem, &notes);
    // What is read is written again whole.
    if (recipe && recipe->text().toUtf8().size() > 2 * Recipe::maxTextBytes)
        __builtin_trap();
    return 0;
}
