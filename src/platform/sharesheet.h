#pragma once

#include "userprompt.h"

#include <QRectF>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

// Hands files to other applications.
class ShareSheet {
public:
    using Finished = std::function<void(bool completed)>;

    virtual ~ShareSheet() = default;
    // Offers the files, anchored at a control; finished tells whether the user completed an
    // activity. A sheet without a system interface asks through `ask`.
    virtual void share(const QStringList &files, QRectF anchor, const UserPrompt &ask,
                       Finished finished) = 0;
    // Offers a link (a web page address), anchored at a control, the same way.
    virtual void shareLink(const QUrl &link, QRectF anchor, const UserPrompt &ask,
                           Finished finished) = 0;

    // The sheet the app uses: the desktop stand-in unless one was set.
    static std::shared_ptr<ShareSheet> standard();
    static void setStandard(std::shared_ptr<ShareSheet> sheet);
};
