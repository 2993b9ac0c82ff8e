/*
 * Shares files and links on the desktop by asking the caller's prompt a three-button question,
 * then opening the folder or link, or copying to the clipboard. Each path ends in exactly one call
 * to finished. ShareSheet::standard gets its sheet from standardSheet, with a DesktopShareSheet
 * factory; setStandard replaces that sheet.
 */
#include "desktopsharesheet.h"

#include "pasteboard.h"
#include "standardservice.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace {
// The values are the positions of the buttons in the question's list, so choice 0 is "Open
// Folder".
enum Activity { openFolder = 0, copyFiles = 1, cancelled = 2 };

void copyToClipboard(const QStringList &files)
{
    // QClipboard::setMimeData takes ownership of this object, so it is not deleted here.
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &file : files)
        urls.append(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    data->setUrls(urls);
    // A single picture also goes as image data, for applications that take no files.
    if (files.size() == 1) {
        // QImage loads from the path; a file that is not a picture leaves it null, and only the
        // URLs are copied.
        QImage image(files.first());
        if (!image.isNull())
            data->setImageData(image);
    }
    QGuiApplication::clipboard()->setMimeData(data);
}

StandardService<ShareSheet> standardSheet;
} // namespace

std::shared_ptr<ShareSheet> ShareSheet::standard()
{
    return standardSheet.get([] { return std::make_shared<DesktopShareSheet>(); });
}

void ShareSheet::setStandard(std::shared_ptr<ShareSheet> sheet)
{
    standardSheet.set(std::move(sheet));
}

DesktopShareSheet::DesktopShareSheet(UrlOpener opener) : m_opener(std::move(opener))
{
    // With no opener given, the system handler opens URLs.
    if (!m_opener)
        m_opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

void DesktopShareSheet::share(const QStringList &files, QRectF, const UserPrompt &ask,
                              Finished finished)
{
    // With no files or no way to ask, finished receives a default result and no question is shown.
    if (files.isEmpty() || !ask) {
        finished({});
        return;
    }
    // Only the first file's folder is opened, even when several files are shared.
    const QString folder = QFileInfo(files.first()).absolutePath();
    const UserQuestion question{
        QStringLiteral("Save to..."),
        QStringLiteral("Open the folder that holds the picture, or copy the picture and paste it "
                       "into another application."),
        {QStringLiteral("Open Folder"), QStringLiteral("Copy"), QStringLiteral("Cancel")},
        cancelled};
    ask(question, [files, folder, opener = m_opener, finished = std::move(finished)](int choice) {
        switch (choice) {
        case openFolder: {
            // Where no file manager can be opened, the path is shown instead: the picture
            // is there either way.
            const bool opened = opener(QUrl::fromLocalFile(folder));
            // When opening succeeds, the texts are empty. When it fails, the result still reports
            // success and carries a title, a message and the native path.
            finished({true, opened ? QString() : QStringLiteral("Open Folder"),
                      opened ? QString() : QStringLiteral("No file manager could be opened. The picture is here:"),
                      QDir::toNativeSeparators(QFileInfo(files.first()).absoluteFilePath())});
            return;
        }
        case copyFiles:
            copyToClipboard(files);
            finished({true, QStringLiteral("Copied"),
                      QStringLiteral("The picture is on the clipboard."), {}});
            return;
        default:
            // "Cancel" and any unknown index give the default result.
            finished({});
        }
    });
}

void DesktopShareSheet::shareLink(const QUrl &link, QRectF, const UserPrompt &ask,
                                  Finished finished)
{
    // An invalid link or a missing prompt ends at once with the default result.
    if (!link.isValid() || !ask) {
        finished({});
        return;
    }
    enum { openLink = 0, copyLink = 1, cancelLink = 2 };
    const QString address = link.toString();
    const UserQuestion question{QStringLiteral("Share"), address,
                                {QStringLiteral("Open"), QStringLiteral("Copy Link"),
                                 QStringLiteral("Cancel")},
                                cancelLink};
    ask(question, [link, address, opener = m_opener, finished = std::move(finished)](int choice) {
        switch (choice) {
        case openLink:
            // Unlike the folder case, a failed open reports false and gives the address so the
            // user can reach the page.
            if (opener(link))
                finished({true});
            else
                finished({false, QStringLiteral("Open"),
                          QStringLiteral("No browser could be opened. The page is here:"), address});
            return;
        case copyLink:
            Pasteboard::general()->setText(address);
            finished({true, QStringLiteral("Copied"), QStringLiteral("The link is on the clipboard."),
                      {}});
            return;
        default:
            finished({});
        }
    });
}
