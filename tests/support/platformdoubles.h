#pragma once

#include "mailcomposer.h"
#include "storereview.h"
#include "urlopener.h"

#include <QList>
#include <QStringList>
#include <QUrl>

// Test doubles for the platform services that cannot exist here.

// A mail program that is there or not, recording the drafts it was given.
class FakeMailComposer : public MailComposer {
public:
    bool available = false;
    QList<MailDraft> drafts;

    bool canSendMail() const override { return available; }
    bool compose(const MailDraft &draft) override
    {
        if (!available)
            return false;
        drafts.append(draft);
        return true;
    }
};

// An opener that handles the schemes it is told and records what it opened.
class RecordingOpener : public UrlOpener {
public:
    QStringList handled;
    QList<QUrl> opened;

    bool canOpen(const QString &scheme) const override { return handled.contains(scheme); }
    bool open(const QUrl &url) override
    {
        if (!canOpen(url.scheme()))
            return false;
        opened.append(url);
        return true;
    }
};

// A store review that counts how often it was asked.
class CountingReview : public StoreReview {
public:
    int requests = 0;
    void requestReview() override { ++requests; }
};
