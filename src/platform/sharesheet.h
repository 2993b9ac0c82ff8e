#pragma once

#include "userprompt.h"

#include <QRectF>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

// How a share sheet finished.
struct ShareOutcome {
    bool completed = false; // the user completed an activity
    // What the sheet did, in its own words, where the standard outcome would not be true
    // (for example a copy to the clipboard); empty otherwise.
    QString title;
    QString message;
    QString location; // where the shared file is, when the sheet knows
};

// Hands files to other applications.
class ShareSheet {
public:
    using Finished = std::function<void(const ShareOutcome &)>;

    virtual ~ShareSheet() = default;
    // Offers the files, anchored at a control; finished tells whether the user completed an
    // activity and what it did. A sheet without a system interface asks through `ask`.
    virtual void share(const QStringList &files, QRectF anchor, const UserPrompt &ask,
                       Finished finished) = 0;
    // Offers a link (a web page address), anchored at a control, the same way.
    virtual void shareLink(const QUrl &link, QRectF anchor, const UserPrompt &ask,
                           Finished finished) = 0;

    // The sheet the app uses: the desktop stand-in unless one was set.
    static std::shared_ptr<ShareSheet> standard();
    static void setStandard(std::shared_ptr<ShareSheet> sheet);
};
