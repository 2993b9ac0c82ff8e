#include "appoptions.h"

#include "screenshotpages.h"

#include <QCommandLineParser>

namespace {
const QCommandLineOption deploymentOption(
    QStringLiteral("deployment"),
    QStringLiteral("Use the configuration host, keys and addresses of this settings file."),
    QStringLiteral("FILE"));
const QCommandLineOption backendOption(
    QStringLiteral("backend"),
    QStringLiteral("Make pictures on the sdapi/v1 image engine at URL, such as http://127.0.0.1:7860."),
    QStringLiteral("URL"));
const QCommandLineOption generateOption(
    QStringLiteral("generate"),
    QStringLiteral("Generate a picture for PROMPT without a window, then quit."),
    QStringLiteral("PROMPT"));
const QCommandLineOption outOption(QStringLiteral("out"),
                                   QStringLiteral("With --generate or --edit: write the picture here."),
                                   QStringLiteral("FILE"));
const QCommandLineOption saveOption(QStringLiteral("save"),
                                    QStringLiteral("With --generate: also keep it in the history."));
const QCommandLineOption negativeOption(QStringLiteral("negative"),
                                        QStringLiteral("With --generate: the negative prompt."),
                                        QStringLiteral("TEXT"));
const QCommandLineOption ratioOption(
    QStringLiteral("ratio"),
    QStringLiteral("With --generate: the aspect ratio, one of 1:1 2:3 3:2 3:4 4:3 5:4 4:5 9:16 16:9."),
    QStringLiteral("W:H"));
const QCommandLineOption stepsOption(QStringLiteral("steps"),
                                     QStringLiteral("With --generate: diffusion steps, 10 to 35."),
                                     QStringLiteral("N"));
const QCommandLineOption promptStrengthOption(
    QStringLiteral("prompt-strength"),
    QStringLiteral("With --generate: how closely the picture follows the prompt, 0 to 20."),
    QStringLiteral("N"));
const QCommandLineOption seedOption(QStringLiteral("seed"),
                                    QStringLiteral("With --generate: the seed."), QStringLiteral("N"));
const QCommandLineOption themeOption(QStringLiteral("theme"),
                                     QStringLiteral("With --generate: a prompt theme by name."),
                                     QStringLiteral("NAME"));
const QCommandLineOption inputOption(
    QStringLiteral("input"), QStringLiteral("With --generate: an input picture (image to image)."),
    QStringLiteral("FILE"));
const QCommandLineOption inputStrengthOption(
    QStringLiteral("input-strength"),
    QStringLiteral("With --input: the input picture's strength, 0 to 1 (default 0.5)."),
    QStringLiteral("S"));
const QCommandLineOption editOption(
    QStringLiteral("edit"),
    QStringLiteral("Edit PICTURE without a window (with --out), or show the edit screen on it "
                   "(with --screenshot), then quit."),
    QStringLiteral("PICTURE"));
const QCommandLineOption removeMaskOption(
    QStringLiteral("remove-mask"),
    QStringLiteral("With --edit: remove the object that is black in MASK (white elsewhere)."),
    QStringLiteral("MASK"));
const QCommandLineOption fixFaceOption(QStringLiteral("fix-face"),
                                       QStringLiteral("With --edit: restore faces."));
const QCommandLineOption upscaleOption(QStringLiteral("upscale"),
                                       QStringLiteral("With --edit: upscale four times."));
const QCommandLineOption deviceOption(QStringLiteral("device"),
                                      QStringLiteral("Lay out for a phone or a tablet."),
                                      QStringLiteral("phone|tablet"));
const QCommandLineOption screenshotOption(
    QStringLiteral("screenshot"), QStringLiteral("Render a screen into FILE (PNG) and quit."),
    QStringLiteral("FILE"));
const QCommandLineOption pageOption(
    QStringLiteral("page"),
    QStringLiteral("With --screenshot: the screen to render (%1; default create).")
        .arg(ScreenshotPages::names()),
    QStringLiteral("NAME"));

void addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Dreamloom turns a prompt into a picture."));
    parser.addHelpOption();
    parser.addOptions({deploymentOption, backendOption, generateOption, outOption, saveOption,
                       editOption, removeMaskOption, fixFaceOption, upscaleOption, deviceOption,
                       screenshotOption, pageOption});
    parser.addOptions({negativeOption, ratioOption, stepsOption, promptStrengthOption, seedOption,
                       themeOption, inputOption, inputStrengthOption});
}
} // namespace

std::optional<AppOptions> AppOptions::parse(const QStringList &arguments, QString *error)
{
    QCommandLineParser parser;
    addOptions(parser);
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("Unexpected argument: ") + parser.positionalArguments().first();
        return std::nullopt;
    }
    AppOptions options;
    options.help = parser.isSet(QStringLiteral("help"));
    if (parser.isSet(deploymentOption))
        options.deploymentFile = parser.value(deploymentOption);
    if (parser.isSet(backendOption))
        options.backendUrl = parser.value(backendOption);
    if (options.backendUrl && options.deploymentFile) {
        *error = QStringLiteral("--backend works with the embedded service, not with --deployment");
        return std::nullopt;
    }
    if (parser.isSet(generateOption))
        options.generatePrompt = parser.value(generateOption);
    options.outFile = parser.value(outOption);
    options.save = parser.isSet(saveOption);
    options.screenshotFile = parser.value(screenshotOption);
    if (parser.isSet(pageOption)) {
        options.page = parser.value(pageOption);
        if (options.screenshotFile.isEmpty()) {
            *error = QStringLiteral("--page needs --screenshot");
            return std::nullopt;
        }
        if (!ScreenshotPages::find(options.page)) {
            *error = QStringLiteral("--page takes one of %1, not %2")
                         .arg(ScreenshotPages::names(), options.page);
            return std::nullopt;
        }
    }
    const auto text = [&](const QCommandLineOption &option) {
        return parser.isSet(option) ? std::optional<QString>(parser.value(option)) : std::nullopt;
    };
    options.advanced = {text(negativeOption), text(ratioOption),  text(stepsOption),
                        text(promptStrengthOption), text(seedOption), text(themeOption),
                        text(inputOption), text(inputStrengthOption)};
    if (!options.generatePrompt && options.advanced.any()) {
        *error = QStringLiteral("the advanced settings need --generate");
        return std::nullopt;
    }
    if (options.advanced.inputStrength && !options.advanced.input) {
        *error = QStringLiteral("--input-strength needs --input");
        return std::nullopt;
    }
    if (parser.isSet(editOption))
        options.editPicture = parser.value(editOption);
    options.removeMask = parser.value(removeMaskOption);
    options.fixFace = parser.isSet(fixFaceOption);
    options.upscale = parser.isSet(upscaleOption);
    if (!options.generatePrompt && options.save) {
        *error = QStringLiteral("--save needs --generate");
        return std::nullopt;
    }
    if (!options.generatePrompt && !options.editPicture && parser.isSet(outOption)) {
        *error = QStringLiteral("--out needs --generate or --edit");
        return std::nullopt;
    }
    if (options.generatePrompt && options.editPicture) {
        *error = QStringLiteral("--generate and --edit cannot be combined");
        return std::nullopt;
    }
    if (!options.editPicture && (parser.isSet(removeMaskOption) || options.fixFace || options.upscale)) {
        *error = QStringLiteral("--remove-mask, --fix-face and --upscale need --edit");
        return std::nullopt;
    }
    if (options.editPicture && options.outFile.isEmpty() == options.screenshotFile.isEmpty()) {
        *error = QStringLiteral("--edit needs --out (or --screenshot for a picture of the edit screen)");
        return std::nullopt;
    }
    if (parser.isSet(deviceOption)) {
        const QString device = parser.value(deviceOption);
        if (device == QLatin1String("phone"))
            options.device = DeviceKind::phone;
        else if (device == QLatin1String("tablet"))
            options.device = DeviceKind::tablet;
        else {
            *error = QStringLiteral("--device takes phone or tablet, not ") + device;
            return std::nullopt;
        }
    }
    return options;
}

QString AppOptions::helpText()
{
    QCommandLineParser parser;
    addOptions(parser);
    return parser.helpText();
}
