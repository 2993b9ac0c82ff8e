#pragma once

#include "userprompt.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>

class MailComposer;
class Navigator;
class Pasteboard;
class PreferencesStore;
class ShareSheet;
struct ShareOutcome;
class StoreReview;
class UrlOpener;
struct DeploymentSettings;

// Engagement: the rating check, the feedback mail and the sharing of the app's store page.
class UX : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Which entries can work on this deployment: the embedded default has no real store page,
    // social page or support address, and offers none of them.
    Q_PROPERTY(bool canShare READ canShare NOTIFY addressesChanged)
    Q_PROPERTY(bool canFollow READ canFollow NOTIFY addressesChanged)
    Q_PROPERTY(bool canSendFeedback READ canSendFeedback NOTIFY addressesChanged)
    Q_PROPERTY(bool canRate READ canRate NOTIFY addressesChanged)
public:
    static inline const QString feedbackSubject = QStringLiteral("Dreamloom Feedback");

    struct Dependencies {
        std::shared_ptr<PreferencesStore> preferences;
        std::shared_ptr<MailComposer> mail;
        std::shared_ptr<UrlOpener> opener;
        std::shared_ptr<Pasteboard> pasteboard;
        std::shared_ptr<ShareSheet> shareSheet;
        std::shared_ptr<StoreReview> review; // may be null: no review service
        Navigator *navigator = nullptr;
        QString supportMail;
        QUrl storePage;
        QUrl socialPage;
    };

    // What became of a feedback typed into the "Write a Feedback" alert, for the alert after it.
    struct FeedbackOutcome {
        QString title;
        QString message;
    };

    explicit UX(Dependencies dependencies, QObject *parent = nullptr);

    // The shared instance on the platform's standard services; configure() gives it the
    // deployment's addresses and the store-review stand-in.
    static UX &shared();
    static UX *create(class QQmlEngine *, class QJSEngine *);
    static void configure(const DeploymentSettings &settings);

    const Dependencies &dependencies() const { return m_dependencies; }

    bool canShare() const;
    bool canFollow() const;
    bool canSendFeedback() const;
    // A review can be asked for: a review service and a store page to rate on.
    bool canRate() const;

    // Until "didRate" is set, presents the rating card from presenter. Logs the decision;
    // returns whether the card was asked for.
    Q_INVOKABLE bool checkRating(QObject *presenter);
    // The feedback mail to the support address; without a mail program, the feedback alert.
    Q_INVOKABLE void sendFeedback(QObject *presenter = nullptr);
    // "Send" of the feedback alert: a mail with the text where this machine can compose one,
    // else the text and the address go to the clipboard. Says which happened.
    FeedbackOutcome deliverFeedback(const QString &text);
    // The store page through the share sheet (ask shows its choices), anchored at anchor;
    // finished says what the sheet did.
    void shareApp(QRectF anchor, const UserPrompt &ask, std::function<void(const ShareOutcome &)> finished);
    // Opens the social page; false when nothing took it.
    Q_INVOKABLE bool follow();
    // The platform's review request, where there is one.
    void requestReview();

signals:
    void addressesChanged();

private:
    Dependencies m_dependencies;
};
