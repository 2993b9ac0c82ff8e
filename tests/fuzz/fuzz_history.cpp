// Reads arbitrary bytes as a history file, then writes the projects back and reads them again.
#include "historycodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Static, so the single theme is built once per process, and both decoding and encoding get
    // the same list.
    static const QList<Constants::ThemePtr> themes = [] {
        auto theme = std::make_shared<Constants::Theme>();
        theme->name = "Fuzz";
        theme->prompt = "{text}";
        theme->modelName = "3dArt";
        return QList<Constants::ThemePtr>{theme};
    }();
    const QString imageDirectory = QStringLiteral("/nonexistent-fuzz-images");
    const auto projects = HistoryCodec::decodeHistory(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)),
        imageDirectory, themes);
    // Input that does not decode as a history is skipped.
    if (!projects)
        return 0;
    QJsonArray written;
    for (const ProjectPtr &project : *projects) {
        // Every decoded project must hold at least one generation.
        if (project->re_generate.isEmpty())
            __builtin_trap();
        written.append(HistoryCodec::encodeProject(*project, themes));
    }
    // The projects are encoded again and read back; they must decode again, and to the same number
    // of projects.
    const auto again =
        HistoryCodec::decodeHistory(QJsonDocument(written).toJson(), imageDirectory, themes);
    if (!again || again->size() != projects->size())
        __builtin_trap();
    return 0;
}
