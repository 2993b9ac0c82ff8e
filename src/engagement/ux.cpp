/*
 * Gathers the app's engagement actions around one set of services held in Dependencies: sharing
 * the store page, following the social page, feedback by mail or alert, and the rating card.
 * shared() builds the single instance on the standard services, and create() hands that same
 * instance to QML. configure() later writes the deployment's addresses into it, installs a
 * store-page review when none exists, and emits addressesChanged so the can* properties are read
 * again. Each can* check passes its address through isReachable.
 */
#include "ux.h"

#include "deploymentsettings.h"
#include "mailcomposer.h"
#include "navigator.h"
#include "pasteboard.h"
#include "preferencekeys.h"
#include "preferencesstore.h"
#include "sharesheet.h"
#include "storereview.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QtDebug>

namespace {
// Whether a web or mail address names a real place: not empty, and not under ".invalid", the
// name that never resolves (the embedded default's addresses).
bool isReachable(const QString &address)
{
    const QString host = address.contains(QLatin1String("://")) ? QUrl(address).host()
                                                                : address.section(u'@', -1);
    // The trailing dot of a fully qualified name is dropped, so "example.invalid." is caught too.
    const QString name = host.endsWith(u'.') ? host.chopped(1) : host;
    return !name.isEmpty() && name.compare(QLatin1String("invalid"), Qt::CaseInsensitive) != 0 &&
           !name.endsWith(QLatin1String(".invalid"), Qt::CaseInsensitive);
}
} // namespace

UX::UX(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_dependencies(std::move(dependencies))
{
}

UX &UX::shared()
{
    // Built once, on first use, and never deleted, so QML can keep using it.
    static UX *ux = new UX({PreferencesStore::shared(), MailComposer::standard(),
                            UrlOpener::standard(), Pasteboard::general(), ShareSheet::standard(),
                            StoreReview::standard(), &Navigator::shared()});
    return *ux;
}

UX *UX::create(QQmlEngine *, QJSEngine *)
{
    // CppOwnership keeps the QML engine from deleting the shared instance.
    QJSEngine::setObjectOwnership(&shared(), QJSEngine::CppOwnership);
    return &shared();
}

void UX::configure(const DeploymentSettings &settings)
{
    Dependencies &dependencies = shared().m_dependencies;
    dependencies.supportMail = settings.supportMail;
    dependencies.storePage = QUrl(settings.storePage);
    dependencies.socialPage = QUrl(settings.socialPage);
    // An already installed review service is kept. Otherwise one is built on the store page and
    // opener just configured, which is why storePage is set first.
    if (!StoreReview::standard())
        StoreReview::setStandard(
            std::make_shared<StorePageReview>(dependencies.storePage, dependencies.opener));
    dependencies.review = StoreReview::standard();
    // configure is static and only ever changes the shared instance.
    emit shared().addressesChanged();
}

bool UX::canShare() const
{
    return isReachable(m_dependencies.storePage.toString());
}

bool UX::canFollow() const
{
    return isReachable(m_dependencies.socialPage.toString());
}

bool UX::canSendFeedback() const
{
    return isReachable(m_dependencies.supportMail);
}

bool UX::canRate() const
{
    // Both a review service and a reachable store page are needed.
    return m_dependencies.review && canShare();
}

bool UX::checkRating(QObject *presenter)
{
    // didRate is set only by the card's final buttons, so after one of them the card is never
    // asked for again.
    const bool didRate = m_dependencies.preferences->flag(PreferenceKeys::didRate);
    qInfo("should ask for review: %s", didRate ? "false" : "true");
    if (didRate)
        return false;
    m_dependencies.navigator->openRating(presenter);
    return true;
}

void UX::sendFeedback(QObject *)
{
    // Composing is tried only when mail can be sent. When either step fails, the navigator's
    // feedback page opens instead.
    if (m_dependencies.mail->canSendMail()
        && m_dependencies.mail->compose({m_dependencies.supportMail, feedbackSubject, {}}))
        return;
    m_dependencies.navigator->openFeedback();
}

UX::FeedbackOutcome UX::deliverFeedback(const QString &text)
{
    const QString address = m_dependencies.supportMail;
    // Text that is only whitespace counts as empty, and nothing is composed or copied.
    if (text.trimmed().isEmpty())
        return {QStringLiteral("Nothing sent"), QStringLiteral("The message was empty.")};
    if (m_dependencies.mail->compose({address, feedbackSubject, text}))
        return {QStringLiteral("Thank you!"),
                QStringLiteral("Your message is in your mail program, ready to send to %1.")
                    .arg(address)};
    // When composing fails, the whole mail, with address, subject and text, goes to the clipboard
    // as plain text.
    m_dependencies.pasteboard->setText(QStringLiteral("To: %1\nSubject: %2\n\n%3")
                                           .arg(address, feedbackSubject, text));
    return {QStringLiteral("Not sent yet"),
            QStringLiteral("No mail program is set up here, so nothing was sent. Your message "
                           "and our address (%1) are on the clipboard: paste them into an "
                           "e-mail to us.")
                .arg(address)};
}

void UX::shareApp(QRectF anchor, const UserPrompt &ask,
                  std::function<void(const ShareOutcome &)> finished)
{
    m_dependencies.shareSheet->shareLink(m_dependencies.storePage, anchor, ask, std::move(finished));
}

bool UX::follow()
{
    return m_dependencies.opener->open(m_dependencies.socialPage);
}

void UX::requestReview()
{
    if (m_dependencies.review)
        m_dependencies.review->requestReview();
}
