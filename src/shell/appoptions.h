#pragma once

#include "advancedsettings.h"
#include "devicekind.h"

#include <QString>
#include <QStringList>
#include <optional>

// The command line of the dreamloom executable.
struct AppOptions {
    // A deployment settings file to use instead of the embedded local service.
    std::optional<QString> deploymentFile;
    // The sdapi/v1 image engine the embedded service forwards picture requests to.
    std::optional<QString> backendUrl;
    // Headless mode: generate a picture for this prompt, without a window.
    std::optional<QString> generatePrompt;
    // Where the headless picture goes (a JPEG file); empty for the default name.
    QString outFile;
    // Headless mode: also save the project into the history.
    bool save = false;
    // Headless mode: send the requests kept in the journal and save their pictures.
    bool resume = false;
    // Headless mode: the advanced screen's settings, as typed (its controls check them).
    using Advanced = AdvancedSettings;
    Advanced advanced;
    // Headless mode: generate again from the recipe this picture carries.
    std::optional<QString> remixPicture;
    // Headless mode: edit this picture (then --remove-mask, --fix-face, --upscale) into outFile.
    std::optional<QString> editPicture;
    QString removeMask;
    bool fixFace = false;
    bool upscale = false;
    // Without a window: list the history's projects (--search, --favourites, --deleted, --json)
    // or act on one by its id.
    struct History {
        bool list = false;
        std::optional<QString> search;
        bool favourites = false, deleted = false, json = false;
        std::optional<QString> favourite, moveToBin, restore, purge;
        // How many of the list and the verbs are given.
        int actions() const
        {
            return int(list) + int(favourite.has_value()) + int(moveToBin.has_value()) +
                   int(restore.has_value()) + int(purge.has_value());
        }
    } history;
    // Lay the interface out for this kind instead of following the window size.
    std::optional<DeviceKind> device;
    // Render a screen into this PNG file and quit.
    QString screenshotFile;
    // With screenshotFile: the screen to render (a ScreenshotPages name).
    QString page = QStringLiteral("create");
    // Quit at the window's first frame, saying so on standard output.
    bool quitAtFirstFrame = false;
    bool help = false;

    // Parses the arguments (the program name first); on failure sets error.
    static std::optional<AppOptions> parse(const QStringList &arguments, QString *error);
    static QString helpText();
};
