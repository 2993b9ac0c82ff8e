/*
 * Turns the records of an older history format into projects. migrate checks that the data is a
 * list of maps, migrateRecord reads each map's keys through the typed readers below, and
 * readPicture loads the named input and output pictures from the image directory. A single record
 * that is not a map empties the whole result, while a map with a missing or mistyped key only
 * drops that record.
 */
#include "legacymigration.h"

#include "historycodec.h"

#include <QFile>
#include <QVariantMap>
#include <cmath>
#include <optional>

namespace LegacyMigration {
namespace {
// Only the integer and floating QVariant types count as numbers, so numeric strings and booleans
// are refused.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

std::optional<qint64> integer(const QVariant &value)
{
    if (!isNumber(value))
        return std::nullopt;
    // A floating value counts as an integer only when it has no fraction and its size stays below
    // 9.2e18, just under the qint64 limit of about 9.22e18, so the cast cannot overflow; 42.0
    // gives 42, and 42.5 gives none.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double number = value.toDouble();
        if (std::trunc(number) != number || std::abs(number) >= 9.2e18)
            return std::nullopt;
        return static_cast<qint64>(number);
    }
    return value.toLongLong();
}

std::optional<double> real(const QVariant &value)
{
    return isNumber(value) ? std::optional<double>(value.toDouble()) : std::nullopt;
}

std::optional<QString> text(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? std::optional<QString>(value.toString())
                                                : std::nullopt;
}

// The bytes of a file of the image directory; none when it cannot be read.
std::optional<QByteArray> readPicture(const QString &imageDirectory, const QString &name)
{
    if (!HistoryCodec::isPlainFileName(name))
        return std::nullopt;
    QFile file(imageDirectory + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

ModelPtr migrateRecord(const QVariantMap &record, const QString &imageDirectory)
{
    const auto id = text(record.value("id"));
    const auto inputName = text(record.value("inputImage"));
    const auto outputName = text(record.value("outputImage"));
    const auto prompt = text(record.value("prompt"));
    const auto strength = real(record.value("strength"));
    const auto scale = integer(record.value("scale"));
    const auto steps = integer(record.value("num_inference_steps"));
    const auto seed = integer(record.value("seed"));
    const auto width = real(record.value("width"));
    const auto height = real(record.value("height"));
    // strength is used only as the input picture's strength, yet it is still required even when no
    // input picture can be read.
    if (!id || !inputName || !outputName || !prompt || !strength || !scale || !steps || !seed ||
        !width || !height)
        return nullptr;

    auto model = Model::create();
    model->id = *id;
    model->prompt = *prompt;
    model->scale = *scale;
    model->num_inference_steps = *steps;
    model->seed = *seed;
    // The stored width and height are a fallback; an output picture that decodes replaces them
    // with its own pixel size below.
    model->size = QSizeF(*width, *height);
    // An input file that cannot be read leaves imageInput unset, yet the record is still migrated.
    if (const auto bytes = readPicture(imageDirectory, *inputName))
        model->imageInput =
            std::make_shared<ModelImageInput>(QImage::fromData(*bytes), *strength);
    if (const auto bytes = readPicture(imageDirectory, *outputName)) {
        const QImage output = QImage::fromData(*bytes);
        if (!output.isNull()) {
            model->setImageOutput(output);
            model->size = QSizeF(output.size());
        }
    }
    return model;
}
} // namespace

QList<ProjectPtr> migrate(const QVariant &historyData, const QString &imageDirectory)
{
    if (historyData.typeId() != QMetaType::QVariantList)
        return {};
    const QVariantList records = historyData.toList();
    for (const QVariant &record : records)
        if (record.typeId() != QMetaType::QVariantMap)
            return {};
    QList<ProjectPtr> projects;
    for (const QVariant &record : records) {
        if (ModelPtr model = migrateRecord(record.toMap(), imageDirectory)) {
            auto project = Project::create();
            project->re_generate.append(std::move(model));
            projects.append(std::move(project));
        }
    }
    return projects;
}
} // namespace LegacyMigration
