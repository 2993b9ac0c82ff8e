/*
 * Turns a draft into a mailto: URL and opens it through a URL opener; the app shares one composer,
 * made on first use unless another was set.
 */
#include "mailcomposer.h"

#include "standardservice.h"

namespace {
StandardService<MailComposer> standardComposer;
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
    return standardComposer.get([] { return std::make_shared<MailtoComposer>(UrlOpener::standard()); });
}

void MailComposer::setStandard(std::shared_ptr<MailComposer> composer)
{
    standardComposer.set(std::move(composer));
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
