/*
 * Turns the command line into an AppOptions and builds the help text from the same option list.
 * One static table pairs each QCommandLineOption with a pointer to the AppOptions, Advanced or
 * History member it fills, so registering, storing and help all follow one order. parse registers
 * the table, stores the value of each option that was given through its member pointer, then runs
 * an ordered list of rules over the result. The first rule that gives a reason becomes the error,
 * and no options are returned.
 */
#include "appoptions.h"

#include "screenshotpages.h"

#include <QCommandLineParser>
#include <type_traits>
#include <variant>

namespace {
// Where a given option's value goes: a text field, a flag (set), one of the advanced screen's
// settings, or the device kind (left empty for a name that is neither phone nor tablet).
using Field = std::variant<std::optional<QString> AppOptions::*, QString AppOptions::*,
                           bool AppOptions::*, std::optional<QString> AppOptions::Advanced::*,
                           std::optional<DeviceKind> AppOptions::*,
                           std::optional<QString> AppOptions::History::*,
                           bool AppOptions::History::*>;

// One command-line entry: the parser option, and the member its value goes into.
struct Option {
    QCommandLineOption option;
    Field field;
};

// A value-taking option. Passing valueName to QCommandLineOption makes the parser require a value
// after the name, such as "--seed 42".
Option option(const char *name, const QString &description, const char *valueName, Field field)
{
    return {
        QCommandLineOption(QString::fromLatin1(name), description, QString::fromLatin1(valueName)),
        field};
}

// A switch with no value. Owner is deduced from the member pointer, either AppOptions or
// AppOptions::History, and the pointer converts into the matching Field alternative.
template <typename Owner>
Option flag(const char *name, const QString &description, bool Owner::*field)
{
    return {QCommandLineOption(QString::fromLatin1(name), description), field};
}

// In the order of the help text.
const QList<Option> &optionTable()
{
    // Built on the first call and shared afterwards. addOptions registers these entries in this
    // order, and parse stores them in this order. The page list in the --page description is read
    // from ScreenshotPages only once, when the table is built.
    static const QList<Option> table{
        option(
            "deployment",
            QStringLiteral("Use the configuration host, keys and addresses of this settings file."),
            "FILE", &AppOptions::deploymentFile),
        option("backend",
               QStringLiteral("Make pictures on the sdapi/v1 image engine at URL, such as "
                              "http://127.0.0.1:7860."),
               "URL", &AppOptions::backendUrl),
        option("generate",
               QStringLiteral("Generate a picture for PROMPT without a window, then quit."),
               "PROMPT", &AppOptions::generatePrompt),
        option("remix",
               QStringLiteral("Generate again from the recipe PICTURE carries, without a window "
                              "(the advanced settings given win over those read), then quit."),
               "PICTURE", &AppOptions::remixPicture),
        option("out",
               QStringLiteral("With --generate, --remix or --edit: write the picture here (PNG "
                              "when FILE ends in .png, JPEG otherwise)."),
               "FILE", &AppOptions::outFile),
        flag("save", QStringLiteral("With --generate or --remix: also keep it in the history."),
             &AppOptions::save),
        flag("resume",
             QStringLiteral("Send the requests kept from earlier runs again and save their "
                            "pictures into the history, without a window, then quit."),
             &AppOptions::resume),
        option("edit",
               QStringLiteral(
                   "Edit PICTURE without a window (with --out), or show the edit screen on it "
                   "(with --screenshot), then quit."),
               "PICTURE", &AppOptions::editPicture),
        option("remove-mask",
               QStringLiteral(
                   "With --edit: remove the object that is black in MASK (white elsewhere)."),
               "MASK", &AppOptions::removeMask),
        flag("fix-face", QStringLiteral("With --edit: restore faces."), &AppOptions::fixFace),
        flag("upscale", QStringLiteral("With --edit: upscale four times."), &AppOptions::upscale),
        option("device", QStringLiteral("Lay out for a phone or a tablet."), "phone|tablet",
               &AppOptions::device),
        option("screenshot", QStringLiteral("Render a screen into FILE (PNG) and quit."), "FILE",
               &AppOptions::screenshotFile),
        flag("quit-at-first-frame",
             QStringLiteral("Quit as soon as the window shows its first frame, writing \"first "
                            "frame at T\" to standard output, T being the monotonic clock in "
                            "microseconds (a start-up measure)."),
             &AppOptions::quitAtFirstFrame),
        option("page",
               QStringLiteral("With --screenshot: the screen to render (%1; default create).")
                   .arg(ScreenshotPages::names()),
               "NAME", &AppOptions::page),
        flag("list",
             QStringLiteral("Print the history's projects, newest first, without a window."),
             &AppOptions::History::list),
        option("search",
               QStringLiteral("With --list: only projects whose prompt, negative prompt, theme, "
                              "model or seed holds every one of these words."),
               "WORDS", &AppOptions::History::search),
        flag("favourites", QStringLiteral("With --list: only the favourites."),
             &AppOptions::History::favourites),
        flag("deleted", QStringLiteral("With --list: the projects in the bin instead."),
             &AppOptions::History::deleted),
        flag("json",
             QStringLiteral("With --list: a JSON array of objects with \"id\", \"created\", "
                            "\"prompt\", \"favourite\", \"deleted\" and \"pictures\"."),
             &AppOptions::History::json),
        option("favourite", QStringLiteral("Star the project ID, or unstar it when starred."),
               "ID", &AppOptions::History::favourite),
        option("delete", QStringLiteral("Move the project ID into the bin."), "ID",
               &AppOptions::History::moveToBin),
        option("restore", QStringLiteral("Bring the project ID back from the bin."), "ID",
               &AppOptions::History::restore),
        option("purge", QStringLiteral("Delete the project ID, which is in the bin, for good."),
               "ID", &AppOptions::History::purge),
        option("negative", QStringLiteral("With --generate: the negative prompt."), "TEXT",
               &AppOptions::Advanced::negative),
        option(
            "ratio",
            QStringLiteral(
                "With --generate: the aspect ratio, one of 1:1 2:3 3:2 3:4 4:3 5:4 4:5 9:16 16:9."),
            "W:H", &AppOptions::Advanced::ratio),
        option("steps", QStringLiteral("With --generate: diffusion steps, 10 to 35."), "N",
               &AppOptions::Advanced::steps),
        option(
            "prompt-strength",
            QStringLiteral("With --generate: how closely the picture follows the prompt, 0 to 20."),
            "N", &AppOptions::Advanced::promptStrength),
        option("seed", QStringLiteral("With --generate: the seed."), "N",
               &AppOptions::Advanced::seed),
        option("theme", QStringLiteral("With --generate: a prompt theme by name."), "NAME",
               &AppOptions::Advanced::theme),
        option("input", QStringLiteral("With --generate: an input picture (image to image)."),
               "FILE", &AppOptions::Advanced::input),
        option("input-strength",
               QStringLiteral("With --input: the input picture's strength, 0 to 1 (default 0.5)."),
               "S", &AppOptions::Advanced::inputStrength),
    };
    return table;
}

// Matches exactly and is case-sensitive: "Phone" gives nullopt. That leaves the device empty even
// though the option was set, which the last rule then refuses.
std::optional<DeviceKind> deviceKind(const QString &name)
{
    if (name == QLatin1String("phone"))
        return DeviceKind::phone;
    if (name == QLatin1String("tablet"))
        return DeviceKind::tablet;
    return std::nullopt;
}

// std::visit picks the branch by the member pointer's type at compile time. Flags are set to true
// and ignore value. History and Advanced members are written into the history and advanced
// sub-objects. The final branch covers both the std::optional<QString> and the QString members of
// AppOptions, since either can be assigned from a QString.
void store(AppOptions &into, const Field &field, const QString &value)
{
    std::visit(
        [&](auto member) {
            using Member = decltype(member);
            if constexpr (std::is_same_v<Member, bool AppOptions::*>)
                into.*member = true;
            else if constexpr (std::is_same_v<Member, bool AppOptions::History::*>)
                into.history.*member = true;
            else if constexpr (std::is_same_v<Member,
                                              std::optional<QString> AppOptions::History::*>)
                into.history.*member = value;
            else if constexpr (std::is_same_v<Member, std::optional<DeviceKind> AppOptions::*>)
                into.*member = deviceKind(value);
            else if constexpr (std::is_same_v<Member,
                                              std::optional<QString> AppOptions::Advanced::*>)
                into.advanced.*member = value;
            else
                into.*member = value;
        },
        field);
}

// An empty result means the check passed, and parse treats any non-empty result as a refusal, so
// every reason must have text.
QString refuse(bool refused, const QString &why)
{
    return refused ? why : QString();
}

// The combinations the command line refuses, in the order they are checked; each gives the
// reason, or nothing when the options pass.
using Rule = QString (*)(const AppOptions &, const QCommandLineParser &given);
// Order matters, because parse reports only the first rule that refuses. For example, "--resume
// --generate x --page foo" reports the --resume rule and never reaches the --page checks.
const Rule rules[] = {
    [](const AppOptions &o, const QCommandLineParser &given) {
        // --out is tested with isSet rather than through outFile, so that "--out" given with an
        // empty value still counts as present.
        return refuse(o.resume && (o.generatePrompt || o.remixPicture || o.editPicture || o.save ||
                                   given.isSet(QStringLiteral("out")) ||
                                   !o.screenshotFile.isEmpty()),
                      QStringLiteral("--resume takes only --deployment or --backend"));
    },
    [](const AppOptions &o, const QCommandLineParser &) {
        // Allows at most one history action, so "--list --favourite 3" is refused.
        return refuse(o.history.actions() > 1,
                      QStringLiteral("--list, --favourite, --delete, --restore and --purge cannot "
                                     "be combined"));
    },
    [](const AppOptions &o, const QCommandLineParser &) {
        const AppOptions::History &h = o.history;
        // These four only filter or format the listing, so they mean nothing unless --list is also
        // given.
        return refuse(!h.list && (h.search || h.favourites || h.deleted || h.json),
                      QStringLiteral("--search, --favourites, --deleted and --json need --list"));
    },
    [](const AppOptions &o, const QCommandLineParser &) {
        // Once any history action is set, every mode that opens a window or sends a request is
        // refused.
        return refuse(o.history.actions() > 0 &&
                          (o.generatePrompt || o.remixPicture || o.resume || o.editPicture ||
                           !o.screenshotFile.isEmpty()),
                      QStringLiteral("the history options work alone, without --generate, "
                                     "--remix, --resume, --edit or --screenshot"));
    },
    [](const AppOptions &o, const QCommandLineParser &) {
        return refuse(
            o.backendUrl && o.deploymentFile,
            QStringLiteral("--backend works with the embedded service, not with --deployment"));
    },
    [](const AppOptions &o, const QCommandLineParser &given) {
        // Checked before the name itself, so "--page foo" without --screenshot reports the missing
        // --screenshot rather than the unknown name.
        return refuse(given.isSet(QStringLiteral("page")) && o.screenshotFile.isEmpty(),
                      QStringLiteral("--page needs --screenshot"));
    },
    [](const AppOptions &o, const QCommandLineParser &given) {
        // This rule is reached only when --screenshot is set. For example, "--screenshot a.png
        // --page foo" gives "--page takes one of …, not foo".
        return refuse(
            given.isSet(QStringLiteral("page")) && !ScreenshotPages::find(o.page),
            QStringLiteral("--page takes one of %1, not %2").arg(ScreenshotPages::names(), o.page));
    },
    [](const AppOptions &o, const QCommandLineParser &) {
        return refuse(!o.generatePrompt && !o.remixPicture && o.advanced.any(),
                      QStringLiteral("the advanced settings need --generate or --remix"));
    },
    [](const AppOptions &o, const QCommandLineParser &) {
        // An input strength on its own has no picture to weigh.
        return refuse(o.advanced.inputStrength && !o.advanced.input,
                      QStringLiteral("--input-strength needs --input"));
    },
    [](const AppOptions &o, const QCommandLineParser &) {
        // Only a run that makes a new picture has something to keep in the history.
        return refuse(!o.generatePrompt && !o.remixPicture && o.save,
                      QStringLiteral("--save needs --generate or --remix"));
    },
    [](const AppOptions &o, const QCommandLineParser &given) {
        // isSet catches "--out" even when its value is empty, as in the --resume rule.
        return refuse(!o.generatePrompt && !o.remixPicture && !o.editPicture &&
                          given.isSet(QStringLiteral("out")),
                      QStringLiteral("--out needs --generate, --remix or --edit"));
    },
    [](const AppOptions &o, const QCommandLineParser &) {
        // Sums the modes that are present. For example, "--generate x --edit p.png" gives 1 + 1 +
        // 0 = 2, which is more than 1 and is refused.
        return refuse(int(o.generatePrompt.has_value()) + int(o.editPicture.has_value()) +
                              int(o.remixPicture.has_value()) >
                          1,
                      QStringLiteral("--generate, --remix and --edit cannot be combined"));
    },
    [](const AppOptions &o, const QCommandLineParser &given) {
        // --remove-mask is tested with isSet, so an empty MASK value still counts as given.
        return refuse(!o.editPicture &&
                          (given.isSet(QStringLiteral("remove-mask")) || o.fixFace || o.upscale),
                      QStringLiteral("--remove-mask, --fix-face and --upscale need --edit"));
    },
    [](const AppOptions &o, const QCommandLineParser &) {
        // The two sides are equal when neither --out nor --screenshot is given, or when both are.
        // So --edit accepts exactly one of them: "--edit p --out a --screenshot b" is refused.
        return refuse(o.editPicture && o.outFile.isEmpty() == o.screenshotFile.isEmpty(),
                      QStringLiteral(
                          "--edit needs --out (or --screenshot for a picture of the edit screen)"));
    },
    [](const AppOptions &o, const QCommandLineParser &given) {
        // The device member is empty here because deviceKind rejected the name, so the message
        // quotes the raw text from the parser instead.
        return refuse(given.isSet(QStringLiteral("device")) && !o.device,
                      QStringLiteral("--device takes phone or tablet, not ") +
                          given.value(QStringLiteral("device")));
    },
};

// Shared by parse and helpText, so the help lists exactly the options that parse accepts.
// addHelpOption also registers the "help" option that parse reads.
void addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Dreamloom turns a prompt into a picture."));
    parser.addHelpOption();
    for (const Option &entry : optionTable())
        parser.addOption(entry.option);
}
} // namespace

// error is written only when nullopt is returned. On success it is left untouched.
std::optional<AppOptions> AppOptions::parse(const QStringList &arguments, QString *error)
{
    QCommandLineParser parser;
    addOptions(parser);
    // parse, unlike process, never prints or exits: an unknown option or a missing value comes
    // back here as errorText.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    // Every input arrives through a named option, so any bare word, such as a prompt given without
    // --generate, is refused here.
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("Unexpected argument: ") + parser.positionalArguments().first();
        return std::nullopt;
    }
    AppOptions options;
    // Only recorded here. The rules below still run, so "--help --list --favourite 1" is refused
    // like any other combination.
    options.help = parser.isSet(QStringLiteral("help"));
    // When an option is repeated, parser.value returns the last value given, so "--seed 1 --seed
    // 2" stores 2.
    for (const Option &entry : optionTable()) {
        if (parser.isSet(entry.option))
            store(options, entry.field, parser.value(entry.option));
    }
    // Runs the rules in order, stopping at the first reason.
    for (const Rule rule : rules) {
        if (QString why = rule(options, parser); !why.isEmpty()) {
            *error = why;
            return std::nullopt;
        }
    }
    return options;
}

// Uses a fresh parser with the same options as parse, so the help text never depends on any
// arguments that have been parsed.
QString AppOptions::helpText()
{
    QCommandLineParser parser;
    addOptions(parser);
    return parser.helpText();
}
