/*
 * Turns the history file's JSON into projects and generations and back, carrying every key this
 * code does not read so that a rewrite keeps it. Decoding takes each field only when its JSON type
 * fits and otherwise keeps a default, while encoding gives each picture without a file name a new
 * one made from a fresh id and its kind's suffix. Besides whole-file decoding, leadingRecords
 * reads just the first array elements by scanning bytes. recordKey, storeFileNames, elementText
 * and historyText let a caller work record by record: identify each record, find the picture names
 * it holds, and rebuild the pretty-printed array from per-record texts.
 */
#include "historycodec.h"

#include "identifiers.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <climits>
#include <cmath>

namespace HistoryCodec {
namespace {
// Each kind maps to the ending that the store-name pattern below expects; the empty return after
// the switch only covers a value outside the enum.
QString suffix(FileKind kind)
{
    switch (kind) {
    case FileKind::input:
        return QStringLiteral("_input.jpeg");
    case FileKind::output:
        return QStringLiteral("_output.jpeg");
    case FileKind::outputCopy:
        return QStringLiteral("_outputPrv.jpeg");
    }
    return {};
}

// Accepts only JSON numbers that are whole: 3 and 3.0 give 3, while 3.5, "3" or true give none.
std::optional<qint64> integer(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Integers written by QJsonDocument come back exact; a whole-valued double counts too.
    if (value.toVariant().typeId() == QMetaType::LongLong)
        return value.toInteger();
    // The 9.2e18 bound keeps the cast inside qint64, whose maximum is about 9.22e18.
    if (std::trunc(number) != number || std::abs(number) >= 9.2e18)
        return std::nullopt;
    return static_cast<qint64>(number);
}

// Rejects names that could leave the image folder, such as "../x", before any path is built from
// them.
std::optional<QString> fileName(const QJsonValue &value)
{
    if (!value.isString() || !isPlainFileName(value.toString()))
        return std::nullopt;
    return value.toString();
}

QString pathIn(const QString &directory, const QString &name)
{
    return directory + QLatin1Char('/') + name;
}

// A time stored as ISO 8601 text in UTC; none when absent or unreadable.
std::optional<QDateTime> dateTime(const QJsonValue &value)
{
    QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    // Normalised to UTC, so a time written with an offset is read and written back in one form.
    return time.toUTC();
}

QString dateText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// A size stored as {"width": W, "height": H}; none when absent or not a positive size.
std::optional<QSize> storedSize(const QJsonValue &value)
{
    const auto width = integer(value.toObject().value("width"));
    const auto height = integer(value.toObject().value("height"));
    // integer() also refuses fractions, so {"width": 512.5} gives none; the INT_MAX bound keeps
    // the int casts below exact.
    if (!width || !height || *width <= 0 || *height <= 0 || *width > INT_MAX || *height > INT_MAX)
        return std::nullopt;
    return QSize(int(*width), int(*height));
}

// The keys of the records this version reads; every other key is kept as it came.
const QSet<QString> &projectKeys()
{
    static const QSet<QString> keys{"id", "index", "models", "favourite", "created", "deletedAt"};
    return keys;
}

const QSet<QString> &generationKeys()
{
    // Listing "scheduler" here means a stored value is not carried in unknownFields;
    // encodeGeneration writes model.scheduler() in its place.
    static const QSet<QString> keys{
        "prompt",     "negative_prompt", "scale",     "num_inference_steps", "seed",
        "isSeedRandom", "width",         "height",    "scheduler",           "model_name",
        "themeIndex", "input",           "output",    "outputPrv",           "created",
        "later_steps", "generated_size"};
    return keys;
}

// Encoders start from this object, so fields that this code does not read survive a decode and
// encode round trip unchanged.
QJsonObject unknownFieldsOf(const QJsonObject &object, const QSet<QString> &known)
{
    QJsonObject unknown;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!known.contains(it.key()))
            unknown.insert(it.key(), it.value());
    return unknown;
}

// The first encode stores the new name in the model itself and later encodes reuse it, so a
// picture keeps one file name across saves.
const QString &assignName(std::optional<QString> &name, FileKind kind)
{
    if (!name)
        name = newFileName(kind);
    return *name;
}
} // namespace

QString newFileName(FileKind kind)
{
    return Identifiers::newId() + suffix(kind);
}

namespace {
// A name this store makes; QSaveFile writes next to the final name with a six-character suffix
// first.
const QString storeNamePattern = QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"
                                                "_(input|output|outputPrv)\\.jpeg");
} // namespace

bool isStoreFileName(const QString &name)
{
    // For example "<id>_output.jpeg" and the same name plus ".a1B2c3" match; lowercase hex digits
    // or any other ending do not.
    static const QRegularExpression pattern(QStringLiteral("^%1(\\.[A-Za-z0-9]{6})?$").arg(storeNamePattern));
    return pattern.match(name).hasMatch();
}

bool isPlainFileName(const QString &name)
{
    // A check on the text only: no file is consulted, so a plain name may still be missing on
    // disk.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(0));
}

std::optional<QList<ProjectPtr>> decodeHistory(const QByteArray &json,
                                               const QString &imageDirectory,
                                               const QList<Constants::ThemePtr> &themes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Malformed JSON, or a top-level value that is not an array, fails the whole file.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray array = document.array();
    // Every element is checked before any decoding, so one non-object element gives none rather
    // than a partial list.
    for (const QJsonValue &value : array)
        if (!value.isObject())
            return std::nullopt;
    QList<ProjectPtr> projects;
    // Projects that decode to null, because they have no generations, are skipped rather than
    // failing the file.
    for (const QJsonValue &value : array)
        if (ProjectPtr project = decodeProject(value.toObject(), imageDirectory, themes))
            projects.append(std::move(project));
    return projects;
}

ProjectPtr decodeProject(const QJsonObject &object, const QString &imageDirectory,
                         const QList<Constants::ThemePtr> &themes, const QSet<QString> *existing)
{
    // A mistyped id or index is repaired (derived id, index 0) so that the generations survive;
    // a project left without generations is dropped, as nothing can show or store it.
    auto project = Project::create(recordKey(object));
    // Index 0 when absent or fractional; favourite is false unless the value is a JSON boolean
    // true.
    project->index = integer(object.value("index")).value_or(0);
    project->favourite = object.value("favourite").toBool(false);
    // Missing or unreadable dates stay empty, and encodeProject then leaves those keys out.
    project->created = dateTime(object.value("created"));
    project->deletedAt = dateTime(object.value("deletedAt"));
    project->unknownFields = unknownFieldsOf(object, projectKeys());
    // Non-object entries in models are skipped; a missing or non-array models value gives no
    // generations, so the project is dropped.
    for (const QJsonValue &model : object.value("models").toArray())
        if (model.isObject())
            project->re_generate.append(
                decodeGeneration(model.toObject(), imageDirectory, themes, existing));
    return project->re_generate.isEmpty() ? nullptr : project;
}

ModelPtr decodeGeneration(const QJsonObject &object, const QString &imageDirectory,
                          const QList<Constants::ThemePtr> &themes, const QSet<QString> *existing)
{
    // Each field below is taken only when its JSON type fits; otherwise the value that
    // Model::create gave is kept.
    auto model = Model::create();
    if (object.value("prompt").isString())
        model->prompt = object.value("prompt").toString();
    if (object.value("negative_prompt").isString())
        model->negative_prompt = object.value("negative_prompt").toString();
    if (auto scale = integer(object.value("scale")))
        model->scale = *scale;
    if (auto steps = integer(object.value("num_inference_steps")))
        model->num_inference_steps = *steps;
    if (auto seed = integer(object.value("seed")))
        model->seed = *seed;
    if (object.value("isSeedRandom").isBool())
        model->isSeedRandom = object.value("isSeedRandom").toBool();
    const QJsonValue width = object.value("width");
    const QJsonValue height = object.value("height");
    // Width and height each fall back to 512 when missing or not numbers; fractions are kept,
    // since size is a QSizeF.
    model->size = QSizeF(width.isDouble() ? width.toDouble() : 512,
                         height.isDouble() ? height.toDouble() : 512);
    // An absent or non-text model_name reaches modelNameFromRaw as an empty string.
    model->modelName = Defaults::modelNameFromRaw(object.value("model_name").toString());
    model->created = dateTime(object.value("created"));
    for (const QJsonValue &step : object.value("later_steps").toArray())
        if (step.isString())
            model->laterSteps.append(step.toString());
    model->generatedSize = storedSize(object.value("generated_size"));
    model->unknownFields = unknownFieldsOf(object, generationKeys());
    // An index outside the theme list means no theme.
    if (auto index = integer(object.value("themeIndex")); index && *index >= 0 && *index < themes.size())
        model->setTheme(themes.at(*index));

    // An input whose image name is bad or missing still becomes an input, with an empty picture
    // and no imageName, so the next encode gives it a new name; strength falls back to 0.5.
    if (object.value("input").isObject()) {
        const QJsonObject input = object.value("input").toObject();
        const auto name = fileName(input.value("image"));
        const QJsonValue strength = input.value("strength");
        model->imageInput = std::make_shared<ModelImageInput>(
            name ? LazyImage::fromFile(pathIn(imageDirectory, *name)) : LazyImage(),
            strength.isDouble() ? strength.toDouble() : 0.5);
        model->imageInput->imageName = name;
    }

    // Both files hold the output; the copy is preferred, the other one serves when the copy is
    // gone, so a readable picture is never dropped.
    model->imageOutputName = fileName(object.value("output"));
    model->imageOutputPreviewName = fileName(object.value("outputPrv"));
    // With existing given, each check is a set lookup instead of a look on disk; when neither name
    // is found, setStoredOutput is not called.
    for (const auto &name : {model->imageOutputPreviewName, model->imageOutputName}) {
        if (name && (existing ? existing->contains(*name)
                              : QFileInfo::exists(pathIn(imageDirectory, *name)))) {
            model->setStoredOutput(LazyImage::fromFile(pathIn(imageDirectory, *name)));
            break;
        }
    }
    return model;
}

QJsonObject encodeGeneration(Model &model, const QList<Constants::ThemePtr> &themes)
{
    // The kept unknown fields come first and the known keys are added over them; unknownFieldsOf
    // excluded those keys, so nothing collides.
    QJsonObject object = model.unknownFields;
    object.insert("prompt", model.prompt);
    object.insert("negative_prompt", model.negative_prompt);
    object.insert("scale", model.scale);
    object.insert("num_inference_steps", model.num_inference_steps);
    object.insert("seed", model.seed);
    object.insert("isSeedRandom", model.isSeedRandom);
    object.insert("width", model.size.width());
    object.insert("height", model.size.height());
    object.insert("scheduler", model.scheduler());
    object.insert("model_name", Defaults::rawValue(model.modelName));
    // created, later_steps and generated_size are left out when empty, which decodeGeneration
    // reads back as absent.
    if (model.created)
        object.insert("created", dateText(*model.created));
    if (!model.laterSteps.isEmpty())
        object.insert("later_steps", QJsonArray::fromStringList(model.laterSteps));
    if (model.generatedSize)
        object.insert("generated_size", QJsonObject{{"width", model.generatedSize->width()},
                                                    {"height", model.generatedSize->height()}});
    // The theme is stored as its position in the current list; a theme not found there writes no
    // themeIndex, which decodes back to no theme.
    if (model.theme()) {
        for (qsizetype i = 0; i < themes.size(); ++i) {
            if (Constants::sameTheme(themes.at(i), model.theme())) {
                object.insert("themeIndex", i);
                break;
            }
        }
    }
    if (model.imageInput) {
        object.insert("input",
                      QJsonObject{{"image", assignName(model.imageInput->imageName, FileKind::input)},
                                  {"strength", model.imageInput->strength}});
    }
    // Output names are assigned whether or not the generation has an output picture, so every
    // encoded generation names two output files.
    object.insert("output", assignName(model.imageOutputName, FileKind::output));
    object.insert("outputPrv", assignName(model.imageOutputPreviewName, FileKind::outputCopy));
    return object;
}

QJsonObject encodeProject(Project &project, const QList<Constants::ThemePtr> &themes)
{
    QJsonArray models;
    for (const ModelPtr &model : project.re_generate)
        models.append(encodeGeneration(*model, themes));
    // The generations keep their re_generate order in models; the unknown fields are laid down
    // first, as in encodeGeneration.
    QJsonObject object = project.unknownFields;
    object.insert("id", project.id);
    object.insert("index", project.index);
    object.insert("models", models);
    // Written only when they say something, so that a record of an earlier version stays as it was.
    if (project.favourite)
        object.insert("favourite", true);
    if (project.created)
        object.insert("created", dateText(*project.created));
    if (project.deletedAt)
        object.insert("deletedAt", dateText(*project.deletedAt));
    return object;
}

QSet<QString> referencedNames(const QList<ProjectPtr> &history)
{
    // Holds only names already assigned, so pictures not yet named by an encode are not included.
    QSet<QString> names;
    for (const ProjectPtr &project : history) {
        for (const ModelPtr &model : project->re_generate) {
            if (model->imageInput && model->imageInput->imageName)
                names.insert(*model->imageInput->imageName);
            if (model->imageOutputName)
                names.insert(*model->imageOutputName);
            if (model->imageOutputPreviewName)
                names.insert(*model->imageOutputPreviewName);
        }
    }
    return names;
}

QList<QJsonObject> leadingRecords(const QByteArray &json, qsizetype count)
{
    QList<QJsonObject> records;
    qsizetype at = 0;
    const auto skipSpace = [&] {
        while (at < json.size() && QChar::isSpace(uchar(json.at(at))))
            ++at;
    };
    skipSpace();
    // Text that does not start with '[' after whitespace gives an empty list.
    if (at >= json.size() || json.at(at) != '[')
        return records;
    ++at;
    // Each element ends at the comma or bracket that closes it at depth zero, outside texts;
    // the element itself is then parsed by the JSON reader, which checks it in full.
    while (records.size() < count) {
        skipSpace();
        const qsizetype start = at;
        int depth = 0;
        bool inText = false;
        for (; at < json.size(); ++at) {
            const char c = json.at(at);
            if (inText) {
                // A backslash skips the next byte, so an escaped quote such as \" inside a text
                // does not end it.
                if (c == '\\')
                    ++at;
                else if (c == '"')
                    inText = false;
            } else if (c == '"') {
                inText = true;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                // A closing bracket at depth zero is the array's own ']' after its last element.
                if (depth == 0)
                    break;
                --depth;
            } else if (c == ',' && depth == 0) {
                break;
            }
        }
        // Running off the end means the array is cut short, and the elements read so far are kept;
        // at == start means an empty slot, as in "[]" or "[{}, ]", which also ends the list.
        if (at >= json.size() || at == start)
            return records;
        // An element that is not an object makes the whole file unreadable: nothing is given.
        const QJsonDocument element = QJsonDocument::fromJson(json.mid(start, at - start));
        if (!element.isObject())
            return {};
        records.append(element.object());
        // A ']' ends the array; otherwise the comma is stepped over and the next element begins.
        // Elements after the first count are never scanned.
        if (json.at(at) == ']')
            return records;
        ++at;
    }
    return records;
}

QString recordKey(const QJsonObject &record)
{
    const QJsonValue id = record.value("id");
    if (id.isString())
        return id.toString();
    // A fixed namespace with name-based version 5 UUIDs makes equal content give the same key;
    // QJsonObject keeps its keys sorted, so key order in the file does not change the compact text
    // or the key.
    static const QUuid space = QUuid::fromString(QStringLiteral("{6f3b0c52-8d0e-4b8e-9a51-2f64d9c0e7a1}"));
    return QUuid::createUuidV5(space, QJsonDocument(record).toJson(QJsonDocument::Compact))
        .toString(QUuid::WithoutBraces)
        .toUpper();
}

namespace {
void collectStoreNames(const QJsonValue &value, QSet<QString> &names)
{
    if (value.isString()) {
        // Anywhere in the text: a mistyped name (" X_output.jpeg", "images/X_output.jpeg") or a
        // generation list stored as text still keeps its files.
        static const QRegularExpression pattern(storeNamePattern);
        for (auto it = pattern.globalMatch(value.toString()); it.hasNext();)
            names.insert(it.next().captured());
    } else if (value.isArray()) {
        for (const QJsonValue &element : value.toArray())
            collectStoreNames(element, names);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        // Only values are searched, not keys, so a name used as an object key is not collected.
        for (auto it = object.begin(); it != object.end(); ++it)
            collectStoreNames(it.value(), names);
    }
}
} // namespace

QSet<QString> storeFileNames(const QJsonObject &record)
{
    QSet<QString> names;
    collectStoreNames(record, names);
    return names;
}

QByteArray elementText(const QJsonObject &record)
{
    // Every line of the indented record gains four spaces, so "{\n    \"id\": 1\n}\n" becomes "
    // {\n        \"id\": 1\n    }", one level inside the array.
    const QByteArray text = QJsonDocument(record).toJson(QJsonDocument::Indented);
    const QByteArray indent(4, ' ');
    QByteArray element;
    element.reserve(text.size() + text.count('\n') * indent.size());
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        // Newlines go only between lines, so the element has no trailing newline; historyText adds
        // the separators.
        if (!element.isEmpty())
            element += '\n';
        element += indent;
        element += QByteArrayView(text).sliced(start, end - start);
        start = end + 1;
    }
    return element;
}

QByteArray historyText(const QList<QByteArray> &elements)
{
    // The 4 covers "[\n" and "]\n"; each element adds ",\n" or "\n", counted as 2.
    qsizetype size = 4;
    for (const QByteArray &element : elements)
        size += element.size() + 2;
    QByteArray text;
    text.reserve(size);
    text += "[\n";
    for (qsizetype i = 0; i < elements.size(); ++i) {
        text += elements.at(i);
        // No comma after the last element, as JSON forbids one; an empty list gives "[\n]\n".
        text += i + 1 < elements.size() ? ",\n" : "\n";
    }
    text += "]\n";
    return text;
}
} // namespace HistoryCodec
