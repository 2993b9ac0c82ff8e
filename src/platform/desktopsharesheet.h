#pragma once

#include "sharesheet.h"

#include <QUrl>

// The desktop stand-in for the share sheet: offers to open the files' folder (a link: the
// page) or to copy the files (the link) to the clipboard.
class DesktopShareSheet : public ShareSheet {
public:
    using UrlOpener = std::function<bool(const QUrl &)>;

    // opener shows a folder to the user (QDesktopServices::openUrl when empty).
    explicit DesktopShareSheet(UrlOpener opener = {});

    void share(const QStringList &files, QRectF anchor, const UserPrompt &ask,
               Finished finished) override;
    void shareLink(const QUrl &link, QRectF anchor, const UserPrompt &ask,
                   Finished finished) override;

private:
    UrlOpener m_opener;
};
