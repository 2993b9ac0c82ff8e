#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

// How a picture was made, as the "parameters" text that image engines and photo viewers read
// and write: the prompt, then "Negative prompt: ...", then one line of "Key: value" settings
// ("Steps: 20, Prompt strength: 7, Seed: 4242, Size: 512x512, ..."). Only what is known is
// written; what a text does not name stays absent.
struct Recipe {
    static constexpr qsizetype maxTextBytes = 64 * 1024;

    QString prompt;
    std::optional<QString> negativePrompt;
    std::optional<qint64> steps;
    std::optional<qint64> promptStrength;
    std::optional<qint64> seed;
    bool seedRandom = false; // "Seed: random": drawn at request time
    std::optional<QSize> size; // as generated, before any later step
    std::optional<QString> sampler;
    std::optional<QString> model;
    std::optional<QString> theme;
    std::optional<double> inputStrength; // the input picture's strength, as the user set it
    QStringList laterSteps; // in order: "object removed", "upscaled x4 to 2048x2048", ...

    // The text (empty for a recipe that knows nothing).
    QString text() const;
    bool isEmpty() const { return text().isEmpty(); }

    // The settings a text named, for the person who opened it ("prompt", "steps", ...).
    QStringList found() const;

    // Reads an untrusted text: ours or an engine front end's. Unknown keys are ignored; a
    // prompt or negative prompt past 500 characters keeps its first 500, numbers past what the
    // advanced controls take are brought within them, and malformed values are left out, each
    // with a note in notes. None (with the reason in problem) when the text is over 64 KiB or
    // has no settings line.
    static std::optional<Recipe> read(const QString &text, QString *problem = nullptr,
                                      QStringList *notes = nullptr);

    bool operator==(const Recipe &) const = default;
};
