#include "mailcomposer.h"

#include <mutex>

namespace {
std::mutex standardMutex;
std::shared_ptr<MailComposer> &standardSlot()
{
    static std::shared_ptr<MailComposer> slot;
    return slot;
}
} // namespace

QUrl MailDraft::mailtoUrl() const
{
    QByteArray text = "mailto:" + QUrl::toPercentEncoding(recipient, "@");
    text += "?subject=" + QUrl::toPercentEncoding(subject);
    if (!body.isEmpty())
        text += "&body=" + QUrl::toPercentEncoding(body);
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

std::shared_ptr<MailComposer> MailComposer::standard()
{
    std::lock_guard lock(standardMutex);
    if (!standardSlot())
        standardSlot() = std::make_shared<MailtoComposer>(UrlOpener::standard());
    return standardSlot();
}

void MailComposer::setStandard(std::shared_ptr<MailComposer> composer)
{
    std::lock_guard lock(standardMutex);
    standardSlot() = std::move(composer);
}

MailtoComposer::MailtoComposer(std::shared_ptr<UrlOpener> opener) : m_opener(std::move(opener)) {}

bool MailtoComposer::canSendMail() const
{
    return m_opener->canOpen(QStringLiteral("mailto"));
}

bool MailtoComposer::compose(const MailDraft &draft)
{
    return m_opener->open(draft.mailtoUrl());
}
