#pragma once

#include "userprompt.h"

#include <QString>
#include <functional>
#include <memory>

// The user's photo library, as far as the app adds pictures to it.
class PhotoLibrary {
public:
    enum class Authorization { notDetermined, authorized, denied };
    using AccessAnswer = std::function<void(Authorization)>;
    // saved, and where the picture went when the library can tell (empty otherwise).
    using AddOutcome = std::function<void(bool saved, const QString &location)>;

    virtual ~PhotoLibrary() = default;

    // Asks for add-only access. A library without a system prompt asks through `ask`.
    // The answer may arrive on any thread.
    virtual void requestAddOnlyAccess(const UserPrompt &ask, AccessAnswer answer) = 0;
    // Creates a new picture from a JPEG file; the outcome may arrive on any thread.
    virtual void addPicture(const QString &file, AddOutcome outcome) = 0;
    // Takes the user to where the access is changed (the system's settings).
    virtual void openAccessSettings() = 0;

    // Where the app itself keeps the answer (the desktop stand-in), the folder pictures are
    // copied into; the app's own settings then change the answer. Empty where the system
    // keeps it.
    virtual QString folder() const { return {}; }
    virtual Authorization authorization() const { return Authorization::notDetermined; }
    // Allows or refuses adding, where the app keeps the answer.
    virtual void setAllowed(bool allowed) { (void)allowed; }

    // The library the app uses: the Pictures-folder stand-in unless one was set.
    static std::shared_ptr<PhotoLibrary> standard();
    static void setStandard(std::shared_ptr<PhotoLibrary> library);
};
