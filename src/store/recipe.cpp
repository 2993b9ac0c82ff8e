/*
 * Writes and parses the "parameters" text. Recipe::text joins the prompt, an optional "Negative
 * prompt: " line and one comma-separated line of Key: value settings, quoting values that hold
 * separators. Recipe::read drops carriage returns and trailing blank lines, and parses the last
 * line into pairs with settingsPairs. It goes on only if some pair has a known key. readSetting
 * then fills fields, clamping values and adding notes. The remaining lines split into prompt and
 * negative prompt at the first line that starts with the label, and bounded cuts both to 500
 * graphemes.
 */
#include "recipe.h"

#include "composition.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace {
// What the advanced controls take.
constexpr qint64 minSteps = 10, maxSteps = 35;
constexpr qint64 minPromptStrength = 0, maxPromptStrength = 20;
// Bounds each side of a read size; sizes are also rejected below 1.
constexpr int maxSide = 8192;
constexpr qsizetype maxPromptCharacters = 500;

const QString negativeLabel = QStringLiteral("Negative prompt: ");

// A value as the settings line carries it: quoted (JSON-style) when it holds a separator.
QString quoted(const QString &value)
{
    // Only a value holding a comma, quote, colon or newline is quoted. For example, a, b becomes
    // "a, b", and say "hi" becomes "say \"hi\"".
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) &&
        !value.contains(QLatin1Char(':')) && !value.contains(QLatin1Char('\n')))
        return value;
    QString escaped = value;
    // Backslashes are doubled first, because doing it later would also double the backslashes that
    // the quote and newline steps add.
    escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"))
        .replace(QLatin1String("\""), QLatin1String("\\\""))
        .replace(QLatin1String("\n"), QLatin1String("\\n"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString unquoted(QString value)
{
    value = value.trimmed();
    // Only text both starting and ending with a quote is unescaped; a lone quote or unquoted text
    // comes back merely trimmed.
    if (value.size() < 2 || !value.startsWith(QLatin1Char('"')) || !value.endsWith(QLatin1Char('"')))
        return value;
    QString plain;
    plain.reserve(value.size());
    for (qsizetype i = 1; i + 1 < value.size(); ++i) {
        QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 2 < value.size()) {
            c = value.at(++i);
            if (c == QLatin1Char('n'))
                c = QLatin1Char('\n');
        }
        plain.append(c);
    }
    return plain;
}

// "Key: value" pairs of a settings line; none unless the pairs make up the whole line.
std::optional<QList<std::pair<QString, QString>>> settingsPairs(const QString &line)
{
    // \G pins each match to where the last one ended, so the pairs must follow one another with
    // nothing in between. A key starts with a letter. A value is either a quoted string with
    // escapes or anything up to the next comma. For example, Steps: 20, Sampler: "a, b" gives
    // (Steps, 20) and (Sampler, a, b).
    static const QRegularExpression pair(
        QStringLiteral(R"(\G\s*([A-Za-z][A-Za-z0-9 _\-/]*):\s*("(?:\\.|[^\\"])*"|[^,]*)(?:,|$))"));
    QList<std::pair<QString, QString>> pairs;
    qsizetype at = 0;
    while (at < line.size()) {
        const QRegularExpressionMatch match = pair.match(line, at);
        // Any stretch that is not a pair, such as free prose, rejects the whole line. The length
        // check also stops an empty match from leaving at unchanged forever.
        if (!match.hasMatch() || match.capturedLength() == 0)
            return std::nullopt;
        pairs.append({match.captured(1).trimmed(), unquoted(match.captured(2))});
        at = match.capturedEnd();
    }
    return pairs;
}

// The text cut to its first 500 user-perceived characters; notes a cut.
QString bounded(const QString &text, const QString &what, QStringList *notes)
{
    // Fast path: text within the limit is returned unchanged.
    if (Composition::graphemeCount(text) <= maxPromptCharacters)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Each step passes one grapheme, so a multi-code-unit emoji counts once. The finder's position
    // ends up at the UTF-16 offset just after the 500th grapheme.
    while (count < maxPromptCharacters && finder.toNextBoundary() >= 0)
        ++count;
    notes->append(QStringLiteral("The %1 was cut to its first 500 characters.").arg(what));
    return text.left(finder.position());
}

std::optional<double> finiteNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Non-finite results are treated as not a number.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// A whole number brought within [low, high] as its control would show it; notes the change.
std::optional<qint64> withinRange(const QString &key, const QString &text, qint64 low, qint64 high,
                                  QStringList *notes)
{
    const std::optional<double> value = finiteNumber(text);
    if (!value) {
        notes->append(QStringLiteral("%1 \"%2\" is not a number and was left out.").arg(key, text));
        return std::nullopt;
    }
    // The value is rounded, then clamped while still a double, so a huge value like 1e300 cannot
    // overflow the cast. Steps 40 becomes 35 and 20.4 becomes 20, both noted. 20 passes silently.
    const qint64 taken = qint64(std::clamp(std::round(*value), double(low), double(high)));
    if (double(taken) != *value)
        notes->append(QStringLiteral("%1 %2 was taken as %3.").arg(key, text).arg(taken));
    return taken;
}

std::optional<QSize> sizeOf(const QString &text)
{
    // Each side takes one to five digits around a lowercase x, with optional spaces, e.g. " 512 x
    // 768 ".
    static const QRegularExpression form(QStringLiteral(R"(^\s*(\d{1,5})\s*x\s*(\d{1,5})\s*$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    // Zero sides and sides over 8192 are rejected, e.g. 10000x10.
    if (size.width() < 1 || size.height() < 1 || size.width() > maxSide || size.height() > maxSide)
        return std::nullopt;
    return size;
}

void readSetting(Recipe &recipe, const QString &key, const QString &value, QStringList *notes)
{
    // Keys match case-insensitively, and notes quote the key as written. A later duplicate key
    // overwrites an earlier one, and for steps, prompt strength and size a malformed later value
    // clears it.
    const QString k = key.toLower();
    if (k == QLatin1String("steps")) {
        recipe.steps = withinRange(key, value, minSteps, maxSteps, notes);
    } else if (k == QLatin1String("prompt strength") || k == QLatin1String("cfg scale")) {
        recipe.promptStrength = withinRange(key, value, minPromptStrength, maxPromptStrength, notes);
    } else if (k == QLatin1String("seed")) {
        bool whole = false;
        const qint64 seed = value.trimmed().toLongLong(&whole);
        // "random" or -1 marks the seed as random and leaves seed untouched. A non-whole value
        // like 12.5 is noted and dropped.
        if (value.trimmed() == QLatin1String("random") || (whole && seed == -1))
            recipe.seedRandom = true;
        else if (whole)
            recipe.seed = seed;
        else
            notes->append(QStringLiteral("Seed \"%1\" is not a whole number and was left out.").arg(value));
    } else if (k == QLatin1String("size")) {
        recipe.size = sizeOf(value);
        if (!recipe.size)
            notes->append(QStringLiteral("Size \"%1\" is not a picture size and was left out.").arg(value));
    } else if (k == QLatin1String("sampler")) {
        recipe.sampler = value;
    } else if (k == QLatin1String("model")) {
        recipe.model = value;
    } else if (k == QLatin1String("theme")) {
        recipe.theme = value;
    } else if (k == QLatin1String("input image strength") || k == QLatin1String("denoising strength")) {
        // Engines name how far the input may change; the input's strength is the rest.
        const bool denoising = k.startsWith(QLatin1String("denoising"));
        if (const std::optional<double> s = finiteNumber(value)) {
            // Denoising gives the complement, so 0.25 becomes 0.75. Out-of-range values are
            // clamped and noted: input image strength 1.3 becomes 1, and denoising -0.2 gives 1.2,
            // which becomes 1.
            const double strength = std::clamp(denoising ? 1 - *s : *s, 0.0, 1.0);
            if (strength != (denoising ? 1 - *s : *s))
                notes->append(QStringLiteral("%1 %2 was brought within 0 to 1.").arg(key, value));
            recipe.inputStrength = strength;
        } else {
            notes->append(QStringLiteral("%1 \"%2\" is not a number and was left out.").arg(key, value));
        }
    } else if (k == QLatin1String("later steps")) {
        // Splits on the same "; " that text() joins with, dropping empty parts. Keys not matched
        // above are ignored without a note.
        recipe.laterSteps = value.split(QStringLiteral("; "), Qt::SkipEmptyParts);
    }
}

bool isKnownKey(const QString &key)
{
    static const QStringList known{QStringLiteral("steps"), QStringLiteral("prompt strength"),
                                   QStringLiteral("cfg scale"), QStringLiteral("seed"),
                                   QStringLiteral("size"), QStringLiteral("sampler"),
                                   QStringLiteral("model"), QStringLiteral("theme"),
                                   QStringLiteral("input image strength"),
                                   QStringLiteral("denoising strength"), QStringLiteral("later steps")};
    // Mirrors the keys readSetting handles. read uses it to decide whether the last line is a
    // settings line at all.
    return known.contains(key.toLower());
}
} // namespace

QString Recipe::text() const
{
    QStringList settings;
    if (steps)
        settings << QStringLiteral("Steps: %1").arg(*steps);
    if (promptStrength)
        settings << QStringLiteral("Prompt strength: %1").arg(*promptStrength);
    if (seedRandom)
        settings << QStringLiteral("Seed: random");
    else if (seed)
        settings << QStringLiteral("Seed: %1").arg(*seed);
    if (size)
        settings << QStringLiteral("Size: %1x%2").arg(size->width()).arg(size->height());
    // The string settings are quoted when needed, and an empty string is left out like an absent
    // one.
    const std::pair<const char *, const std::optional<QString> *> named[] = {
        {"Sampler", &sampler}, {"Model", &model}, {"Theme", &theme}};
    for (const auto &[key, value] : named)
        if (*value && !(*value)->isEmpty())
            settings << QLatin1String(key) + QLatin1String(": ") + quoted(**value);
    if (inputStrength)
        settings << QStringLiteral("Input image strength: %1").arg(*inputStrength);
    if (!laterSteps.isEmpty())
        settings << QStringLiteral("Later steps: ") + quoted(laterSteps.join(QStringLiteral("; ")));
    // With no settings and no prompt the result is empty even if a negative prompt is set, which
    // is what isEmpty relies on.
    if (settings.isEmpty() && prompt.isEmpty())
        return {};

    QString text = prompt;
    if (negativePrompt && !negativePrompt->isEmpty())
        text += QLatin1Char('\n') + negativeLabel + *negativePrompt;
    return text + QLatin1Char('\n') + settings.join(QStringLiteral(", "));
}

QStringList Recipe::found() const
{
    QStringList names;
    // Sampler and later steps are not named here.
    const std::pair<bool, const char *> fields[] = {
        {!prompt.isEmpty(), "prompt"}, {negativePrompt.has_value(), "negative prompt"},
        {steps.has_value(), "steps"},   {promptStrength.has_value(), "prompt strength"},
        {seed || seedRandom, "seed"},   {size.has_value(), "size"},
        {theme.has_value(), "theme"},   {model.has_value(), "model"},
        {inputStrength.has_value(), "input strength"}};
    for (const auto &[present, name] : fields)
        if (present)
            names << QLatin1String(name);
    return names;
}

std::optional<Recipe> Recipe::read(const QString &text, QString *problem, QStringList *notes)
{
    QString ignoredProblem;
    QStringList ignoredNotes;
    // Null outputs are pointed at locals so the rest can write to them unconditionally.
    problem = problem ? problem : &ignoredProblem;
    notes = notes ? notes : &ignoredNotes;
    // The limit counts UTF-8 bytes, not characters.
    if (text.toUtf8().size() > maxTextBytes) {
        *problem = QStringLiteral("The picture's settings are longer than 64 KiB.");
        return std::nullopt;
    }
    QStringList lines = QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    // Trailing blank lines are dropped so that the settings line is the last non-blank one.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    const auto pairs = lines.isEmpty() ? std::nullopt : settingsPairs(lines.last());
    // The last line must parse entirely into pairs and name a known key. A prompt line like
    // "Beautiful: sunset" parses, but is rejected for having no known key.
    const bool hasSettings =
        pairs && std::any_of(pairs->begin(), pairs->end(), [](const auto &p) { return isKnownKey(p.first); });
    if (!hasSettings) {
        *problem = QStringLiteral("The picture carries no settings.");
        return std::nullopt;
    }
    lines.removeLast();

    Recipe recipe;
    // Pairs are applied in line order, so for duplicates the last one wins.
    for (const auto &[key, value] : *pairs)
        readSetting(recipe, key, value, notes);
    // The prompt runs up to the negative prompt's label, which runs up to the settings.
    const qsizetype negativeAt = lines.indexOf(QRegularExpression(QStringLiteral("^Negative prompt: .*")));
    const QStringList promptLines = negativeAt < 0 ? lines : lines.mid(0, negativeAt);
    recipe.prompt = bounded(promptLines.join(QLatin1Char('\n')).trimmed(), QStringLiteral("prompt"), notes);
    if (negativeAt >= 0) {
        const QString negative =
            lines.mid(negativeAt).join(QLatin1Char('\n')).mid(negativeLabel.size()).trimmed();
        recipe.negativePrompt = bounded(negative, QStringLiteral("negative prompt"), notes);
    }
    return recipe;
}
