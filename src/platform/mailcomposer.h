#pragma once

#include "urlopener.h"

#include <QString>
#include <QUrl>
#include <memory>

// A mail ready for the user to send.
struct MailDraft {
    QString recipient;
    QString subject;
    QString body;

    // The "mailto:" form: the recipient, then subject and body (when there is one),
    // percent-encoded so that any text survives.
    QUrl mailtoUrl() const;
};

// The platform's mail composer: prepares a mail that the user sends from their mail program.
class MailComposer {
public:
    virtual ~MailComposer() = default;
    // Whether a mail program is set up.
    virtual bool canSendMail() const = 0;
    // Opens the draft in the mail program; false when none took it.
    virtual bool compose(const MailDraft &draft) = 0;

    // The composer the app uses: "mailto:" through the standard URL opener unless one was set.
    static std::shared_ptr<MailComposer> standard();
    static void setStandard(std::shared_ptr<MailComposer> composer);
};

// Composes through the desktop's "mailto:" handler.
class MailtoComposer : public MailComposer {
public:
    explicit MailtoComposer(std::shared_ptr<UrlOpener> opener);

    bool canSendMail() const override;
    bool compose(const MailDraft &draft) override;

private:
    std::shared_ptr<UrlOpener> m_opener;
};
