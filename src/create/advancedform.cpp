/*
 * Drives the advanced screen's controls without views: every control is built here and loaded on
 * one Advanced screen, so all of them edit that screen's model. apply walks the given settings in
 * a fixed order, checking each through its control and turning the first refusal into text.
 * readInput waits on a local event loop for the image control's off-thread read. applyRecipe
 * resets prompt, theme, input and seed, then applies the recipe over defaults.
 */
#include "advancedform.h"

#include "advancedimage.h"
#include "advancednegativepromptsearch.h"
#include "advancedratio.h"
#include "advancedseed.h"
#include "advancedseedtext.h"
#include "advancedslidersetting.h"
#include "advancedtheme.h"
#include "advancednewseed.h"
#include "catalogue.h"
#include "crop.h"
#include "modelmanager.h"
#include "pasteboard.h"
#include "recipe.h"

#include <QEventLoop>

namespace {
// A whole number in base 10, or none.
std::optional<qint64> wholeNumber(const QString &text)
{
    // Text with leading or trailing whitespace is refused even when it parses: " 12" gives none,
    // "12" gives 12, and "1.5" does not parse.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok && text.trimmed() == text ? std::optional<qint64>(value) : std::nullopt;
}

bool refuse(QString *error, const QString &message)
{
    *error = message;
    return false;
}
} // namespace

// Without an Advanced screen, a screen of its own is made with no result screen, so it edits the
// shared current model. The image control gets no photo picker, so its pick does nothing here.
AdvancedForm::AdvancedForm(ModelManager &manager, Navigator &navigator, QObject *screen)
    : m_ownScreen(qobject_cast<Advanced *>(screen) ? nullptr : std::make_unique<Advanced>(manager, navigator)),
      m_screen(m_ownScreen ? m_ownScreen.get() : qobject_cast<Advanced *>(screen)),
      m_manager(manager),
      m_negative(std::make_unique<AdvancedNegativePromptSearch>(
          manager, std::make_shared<MemoryPasteboard>())),
      m_ratio(std::make_unique<AdvancedRatio>(manager)),
      m_steps(std::make_unique<AdvancedStep>(manager)),
      m_strength(std::make_unique<AdvancedPromptStrength>(manager)),
      m_theme(std::make_unique<AdvancedTheme>(manager)),
      m_image(std::make_unique<AdvancedImage>(manager, nullptr)),
      m_seed(std::make_unique<AdvancedSeedText>(manager))
{
    for (AdvancedControl *control : std::initializer_list<AdvancedControl *>{
             m_negative.get(), m_ratio.get(), m_steps.get(), m_strength.get(), m_theme.get(),
             m_image.get(), m_seed.get()})
        control->load(m_screen);
}

AdvancedForm::~AdvancedForm() = default;

bool AdvancedForm::apply(const AdvancedSettings &settings, QString *error)
{
    if (settings.negative && !m_negative->edit(*settings.negative))
        return refuse(error, QStringLiteral("--negative: the text is longer than 500 characters"));
    if (settings.ratio) {
        const auto crop = Crops::fromRatioText(*settings.ratio);
        if (!crop)
            return refuse(error, QStringLiteral("--ratio takes one of 1:1 2:3 3:2 3:4 4:3 5:4 "
                                                "4:5 9:16 16:9, not \"%1\"")
                                     .arg(*settings.ratio));
        m_ratio->select(*crop);
    }
    if (settings.steps) {
        const auto steps = wholeNumber(*settings.steps);
        // A parse failure and an out-of-range value get the same message: "9" parses but setNumber
        // refuses it, while "20 " already fails wholeNumber.
        if (!steps || !m_steps->setNumber(*steps))
            return refuse(error, QStringLiteral("--steps takes a whole number from 10 to 35, "
                                                "not \"%1\"")
                                     .arg(*settings.steps));
    }
    if (settings.promptStrength) {
        const auto scale = wholeNumber(*settings.promptStrength);
        if (!scale || !m_strength->setNumber(*scale))
            return refuse(error, QStringLiteral("--prompt-strength takes a whole number from 0 "
                                                "to 20, not \"%1\"")
                                     .arg(*settings.promptStrength));
    }
    // A theme takes precedence: when both are given, the model setting is ignored; alone, it is
    // written straight to the model and announced with modelChange.
    if (settings.theme) {
        const auto row = m_theme->rowNamed(*settings.theme);
        if (!row) {
            QStringList names;
            for (const Constants::ThemePtr &theme : Catalogue::shared().themes())
                names.append(theme->name);
            return refuse(error, QStringLiteral("--theme takes one of: %1; not \"%2\"")
                                     .arg(names.join(QStringLiteral(", ")), *settings.theme));
        }
        m_theme->select(*row);
    } else if (settings.model) {
        m_screen->model()->modelName = Defaults::modelNameFromRaw(*settings.model);
        m_manager.postChange(ChangeKind::modelChange);
    }
    // The input is read before its strength because take resets the strength to 0.5, so a given
    // strength must come after it.
    if (settings.input && !readInput(*settings.input, error))
        return false;
    if (settings.inputStrength) {
        bool ok = false;
        const double strength = settings.inputStrength->toDouble(&ok);
        // setStrength refuses anything outside 0 ... 1, NaN included, since both of its
        // comparisons fail for NaN.
        if (!ok || !m_image->setStrength(strength))
            return refuse(error, QStringLiteral("--input-strength takes a number from 0 to 1, "
                                                "not \"%1\"")
                                     .arg(*settings.inputStrength));
    }
    if (settings.seed) {
        if (!AdvancedSeed::parseSeed(*settings.seed))
            return refuse(error, QStringLiteral("--seed takes a whole number, not \"%1\"")
                                     .arg(*settings.seed));
        m_seed->edit(*settings.seed);
    }
    return true;
}

bool AdvancedForm::readInput(const QString &file, QString *error)
{
    // The loop runs until readFinished emits fileRead. message comes first on failure, so the text
    // is captured before the loop exits with 1.
    QEventLoop loop;
    QString message;
    QObject::connect(m_image.get(), &AdvancedImage::message, &loop,
                     [&](const QString &text) { message = text; });
    QObject::connect(m_image.get(), &AdvancedImage::fileRead, &loop,
                     [&](bool ok) { loop.exit(ok ? 0 : 1); });
    m_image->pickFile(file);
    if (loop.exec() == 0)
        return true;
    return refuse(error, QStringLiteral("--input: ") + message);
}

void AdvancedForm::applyRecipe(const Recipe &recipe, QStringList *notes)
{
    const ModelPtr model = m_screen->model();
    model->prompt = recipe.prompt;
    m_manager.postChange(ChangeKind::promptTextChanged);
    // Row 0 clears the theme. The fresh seed comes from a temporary new-seed control loaded on the
    // same screen, so it reaches the same model.
    m_theme->select(0);
    m_image->clear();
    AdvancedNewSeed newSeed(m_manager);
    newSeed.load(m_screen);
    newSeed.tap();
    // What the recipe gives replaces the defaults, so unnamed settings fall back to them; a
    // refusal becomes a note rather than an error.
    AdvancedSettings settings = AdvancedSettings::defaults();
    settings.takeGiven(AdvancedSettings::fromRecipe(recipe, notes));
    QString refusal;
    // The reader brings every value within what the controls take.
    if (!apply(settings, &refusal))
        notes->append(refusal);
}

void AdvancedForm::useInput(const QImage &picture, double strength)
{
    // take sets 0.5 first; setStrength then overrides it, and an out-of-range strength leaves 0.5.
    m_image->take(picture);
    m_image->setStrength(strength);
}
