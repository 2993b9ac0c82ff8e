/*
 * Checks and serves the bundled content catalogue. The constructor decodes the JSON object of text
 * arrays and then runs checkRules, which records every broken rule in m_problems: partner arrays
 * that are too short, theme rows that are missing, bonus theme numbers that are out of range, and
 * pictures that are missing. shared() builds the bundled catalogue once and stops the program if
 * it has any problem. Each public list is built from the raw arrays on its first call through get,
 * whose call_once makes that first build safe from any thread. themes and discoverSamples build on
 * themeFromRow, which in turn builds the row table once.
 */
#include "catalogue.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <algorithm>

namespace {
const QString themeNames = QStringLiteral("themes");
const QString themePrompts = QStringLiteral("themesPrompt");
const QString themeNegativePrompts = QStringLiteral("themesNegativePrompt");
const QString themeModelNames = QStringLiteral("themesModelName");
const QString themeScales = QStringLiteral("themesCFGScale");
constexpr qsizetype themeCount = 16;

// The object when every value is an array of texts; an empty object otherwise.
QJsonObject decode(const QByteArray &json, QString *problem)
{
    // If any check fails, the whole object is thrown away rather than only the bad key, so a
    // single malformed array leaves the catalogue empty, and checkRules then reports every theme
    // row and theme picture as missing.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        *problem = QStringLiteral("datas.json is not a JSON object (%1)").arg(error.errorString());
        return {};
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonArray entries = it.value().toArray();
        const bool texts = it.value().isArray() &&
                           std::all_of(entries.begin(), entries.end(),
                                       [](const QJsonValue &v) { return v.isString(); });
        if (!texts) {
            *problem = QStringLiteral("\"%1\" is not an array of texts").arg(it.key());
            return {};
        }
    }
    return object;
}

QString themePictureName(qsizetype row)
{
    // Rows are 0-based but picture names are 1-based, so row 0 maps to "Theme 1".
    return QStringLiteral("Theme %1").arg(row + 1);
}
} // namespace

Catalogue::Catalogue(const QByteArray &json, QString pictureDirectory)
    : m_pictureDirectory(std::move(pictureDirectory))
{
    QString problem;
    m_object = decode(json, &problem);
    if (!problem.isEmpty())
        m_problems.append(problem);
    checkRules();
}

const Catalogue &Catalogue::shared()
{
    // A function-local static is set up once even when several threads call at the same time. A
    // missing resource file reads as empty bytes, which fails decoding and ends in qFatal.
    static const Catalogue *catalogue = [] {
        QFile file(QStringLiteral(":/datas.json"));
        const QByteArray json = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        auto *loaded = new Catalogue(json, QStringLiteral(":/pictures"));
        if (!loaded->problems().isEmpty())
            qFatal("The bundled content catalogue is broken:\n%s",
                   qPrintable(loaded->problems().join(QLatin1Char('\n'))));
        return loaded;
    }();
    return *catalogue;
}

QString Catalogue::bundledPicturePath(const QString &name)
{
    return QStringLiteral(":/pictures/%1.jpg").arg(name);
}

QString Catalogue::picturePath(const QString &name) const
{
    // For example, directory ":/pictures" and name "Theme 1" give ":/pictures/Theme 1.jpg".
    return QStringLiteral("%1/%2.jpg").arg(m_pictureDirectory, name);
}

std::optional<qint64> Catalogue::parseInteger(const QString &text)
{
    // The pattern rejects anything that toLongLong might otherwise accept or trim, such as " 3",
    // "1.5" or "0x10". A value that matches but does not fit in 64 bits sets ok to false and so
    // gives none. For example, "+12" gives 12.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QStringList Catalogue::array(const QString &key) const
{
    QStringList texts;
    // A missing key gives an empty array and so an empty list. Entries are known to be strings
    // because decode checked them.
    for (const QJsonValue &value : m_object.value(key).toArray())
        texts.append(value.toString());
    return texts;
}

void Catalogue::checkPartner(const QString &leader, const QString &partner)
{
    const qsizetype needed = array(leader).size();
    const qsizetype has = array(partner).size();
    // Only a partner that is shorter counts as a problem; extra partner entries are allowed. For
    // example, 10 questions and 9 answers are reported, while 9 questions and 10 answers are not.
    if (has < needed)
        m_problems.append(QStringLiteral("\"%1\" has %2 entries, fewer than the %3 of \"%4\"")
                              .arg(partner)
                              .arg(has)
                              .arg(needed)
                              .arg(leader));
}

void Catalogue::checkPicture(const QString &name, const QString &usedBy)
{
    if (!QFile::exists(picturePath(name)))
        m_problems.append(QStringLiteral("%1 names the picture \"%2\", which is missing")
                              .arg(usedBy, name));
}

void Catalogue::checkPictures(const QString &key)
{
    const QStringList names = array(key);
    for (qsizetype i = 0; i < names.size(); ++i)
        checkPicture(names.at(i), QStringLiteral("\"%1\" entry %2").arg(key).arg(i));
}

void Catalogue::checkRules()
{
    checkPartner(QStringLiteral("FAQsQuestion"), QStringLiteral("FAQsAnswer"));
    checkPartner(QStringLiteral("GuidesQuestion"), QStringLiteral("GuidesAnswer"));
    checkPartner(QStringLiteral("discoverImages"), QStringLiteral("discoverKeywords"));
    for (const char *partner : {"bonusDiscoverKeywords", "bonusDiscoverThemes",
                                "bonusDiscoverSeeds", "bonusDiscoverScales"})
        checkPartner(QStringLiteral("bonusDiscoverImages"), QLatin1String(partner));
    checkPartner(QStringLiteral("onBoardingImages"), QStringLiteral("onBoardingKeywords"));

    // Every theme array needs at least themeCount rows, because the themes list shows all sixteen.
    for (const QString &key :
         {themeNames, themePrompts, themeNegativePrompts, themeModelNames, themeScales}) {
        const qsizetype has = array(key).size();
        if (has < themeCount)
            m_problems.append(QStringLiteral("\"%1\" has %2 theme rows; the themes need %3")
                                  .arg(key)
                                  .arg(has)
                                  .arg(themeCount));
    }
    for (qsizetype row = 0; row < themeCount; ++row)
        checkPicture(themePictureName(row), QStringLiteral("theme %1").arg(row + 1));

    // Only entries that parse as integers are range-checked here. A non-numeric entry passes, and
    // discoverSamples then gives that sample no theme.
    const QStringList bonusThemes = array(QStringLiteral("bonusDiscoverThemes"));
    for (qsizetype i = 0; i < bonusThemes.size(); ++i) {
        const auto row = parseInteger(bonusThemes.at(i));
        if (row && (*row < 0 || *row >= themeCount))
            m_problems.append(
                QStringLiteral("\"bonusDiscoverThemes\" entry %1 names theme row %2, which does "
                               "not exist")
                    .arg(i)
                    .arg(*row));
    }
    for (const char *key :
         {"styles", "artists", "discoverImages", "bonusDiscoverImages", "onBoardingImages"})
        checkPictures(QLatin1String(key));
}

QList<QuestionAnswer> Catalogue::pairs(const QString &questions, const QString &answers) const
{
    const QStringList q = array(questions);
    const QStringList a = array(answers);
    QList<QuestionAnswer> result;
    // Pairs stop at the shorter of the two arrays.
    for (qsizetype i = 0; i < q.size() && i < a.size(); ++i)
        result.append({q.at(i), a.at(i)});
    return result;
}

QList<NamedPicture> Catalogue::namedPictures(const QString &key) const
{
    QList<NamedPicture> result;
    for (const QString &name : array(key))
        result.append({LazyImage::fromFile(picturePath(name)), name});
    return result;
}

const QList<QuestionAnswer> &Catalogue::faqs() const
{
    return get(m_faqs, [this] {
        return pairs(QStringLiteral("FAQsQuestion"), QStringLiteral("FAQsAnswer"));
    });
}

const QList<QuestionAnswer> &Catalogue::guides() const
{
    return get(m_guides, [this] {
        return pairs(QStringLiteral("GuidesQuestion"), QStringLiteral("GuidesAnswer"));
    });
}

const QStringList &Catalogue::inspires() const
{
    return get(m_inspires, [this] { return array(QStringLiteral("inspires")); });
}

const QStringList &Catalogue::miniInspires() const
{
    return get(m_miniInspires, [this] { return array(QStringLiteral("miniInspires")); });
}

const QStringList &Catalogue::keywords() const
{
    return get(m_keywords, [this] { return array(QStringLiteral("keywords")); });
}

const QList<NamedPicture> &Catalogue::styles() const
{
    return get(m_styles, [this] { return namedPictures(QStringLiteral("styles")); });
}

const QList<NamedPicture> &Catalogue::artists() const
{
    return get(m_artists, [this] { return namedPictures(QStringLiteral("artists")); });
}

Constants::ThemePtr Catalogue::themeFromRow(qsizetype row) const
{
    // Built once for all rows. A row that any of the five arrays lacks becomes null, so its index
    // still matches its row number.
    const QList<Constants::ThemePtr> &rows = get(m_rowThemes, [this] {
        const QStringList names = array(themeNames);
        const QStringList prompts = array(themePrompts);
        const QStringList negatives = array(themeNegativePrompts);
        const QStringList models = array(themeModelNames);
        const QStringList scales = array(themeScales);
        QList<Constants::ThemePtr> built;
        for (qsizetype r = 0; r < themeCount; ++r) {
            if (r >= names.size() || r >= prompts.size() || r >= negatives.size() ||
                r >= models.size() || r >= scales.size()) {
                built.append(nullptr);
                continue;
            }
            auto theme = std::make_shared<Constants::Theme>();
            theme->image = LazyImage::fromFile(picturePath(themePictureName(r)));
            theme->name = names.at(r);
            theme->prompt = prompts.at(r);
            theme->negativePrompt = negatives.at(r);
            theme->modelName = models.at(r);
            // A scale text that is not an integer falls back to 7.
            theme->cfgScale = parseInteger(scales.at(r)).value_or(7);
            built.append(std::move(theme));
        }
        return built;
    });
    // Rows outside 0 to 15 give null, just as rows missing from the arrays do.
    return row >= 0 && row < rows.size() ? rows.at(row) : nullptr;
}

const QList<Constants::ThemePtr> &Catalogue::themes() const
{
    return get(m_themes, [this] {
        QList<Constants::ThemePtr> ordered;
        // themeOrder holds 1-based theme numbers, so the first entry, 2, takes row 1. Null rows
        // are skipped, so the list can be shorter than sixteen.
        for (int number : themeOrder)
            if (auto theme = themeFromRow(number - 1))
                ordered.append(std::move(theme));
        return ordered;
    });
}

const QList<DiscoverSample> &Catalogue::discoverSamples() const
{
    return get(m_discover, [this] {
        QList<DiscoverSample> samples;
        const QStringList images = array(QStringLiteral("discoverImages"));
        const QStringList prompts = array(QStringLiteral("discoverKeywords"));
        // Plain samples stop at the shorter of the images and prompts.
        for (qsizetype i = 0; i < images.size() && i < prompts.size(); ++i)
            samples.append({QImage(picturePath(images.at(i))), prompts.at(i), {}, {}, {}});

        const QStringList bonusImages = array(QStringLiteral("bonusDiscoverImages"));
        const QStringList bonusPrompts = array(QStringLiteral("bonusDiscoverKeywords"));
        const QStringList themes = array(QStringLiteral("bonusDiscoverThemes"));
        const QStringList seeds = array(QStringLiteral("bonusDiscoverSeeds"));
        const QStringList scales = array(QStringLiteral("bonusDiscoverScales"));
        // Bonus samples stop at the first index that any of the four partner arrays lacks, so
        // every later bonus image is dropped as well.
        for (qsizetype i = 0; i < bonusImages.size(); ++i) {
            if (i >= bonusPrompts.size() || i >= themes.size() || i >= seeds.size() ||
                i >= scales.size())
                break;
            DiscoverSample sample{QImage(picturePath(bonusImages.at(i))), bonusPrompts.at(i), {},
                                  parseInteger(seeds.at(i)), parseInteger(scales.at(i))};
            // An out-of-range row gives null from themeFromRow, so that sample has no theme.
            if (const auto row = parseInteger(themes.at(i)))
                sample.theme = themeFromRow(*row);
            samples.append(std::move(sample));
        }
        return samples;
    });
}

const QList<OnboardingSample> &Catalogue::onboardingSamples() const
{
    return get(m_onboarding, [this] {
        QList<OnboardingSample> samples;
        const QStringList images = array(QStringLiteral("onBoardingImages"));
        const QStringList prompts = array(QStringLiteral("onBoardingKeywords"));
        for (qsizetype i = 0; i < images.size() && i < prompts.size(); ++i)
            samples.append({LazyImage::fromFile(picturePath(images.at(i))), prompts.at(i)});
        return samples;
    });
}
