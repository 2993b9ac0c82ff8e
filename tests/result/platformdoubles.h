#pragma once

#include "photolibrary.h"
#include "sharesheet.h"

#include <QStringList>
#include <thread>

// A photo library that answers as told, from another thread, and records what it was given.
class FakePhotoLibrary : public PhotoLibrary {
public:
    Authorization access = Authorization::authorized;
    bool addSucceeds = true;
    QStringList added;
    int settingsOpened = 0;

    void requestAddOnlyAccess(const UserPrompt &, AccessAnswer answer) override
    {
        std::thread([answer, a = access] { answer(a); }).detach();
    }
    void addPicture(const QString &file, AddOutcome outcome) override
    {
        added.append(file);
        std::thread([outcome, ok = addSucceeds] {
            outcome(ok, ok ? QStringLiteral("/pictures/Dreamloom 1.jpeg") : QString());
        }).detach();
    }
    void openAccessSettings() override { ++settingsOpened; }
};

// A share sheet whose user completes an activity or cancels, as told.
class FakeShareSheet : public ShareSheet {
public:
    ShareOutcome outcome{true};
    QList<QStringList> shared;

    void share(const QStringList &files, QRectF, const UserPrompt &, Finished finished) override
    {
        shared.append(files);
        std::thread([finished, o = outcome] { finished(o); }).detach();
    }
    void shareLink(const QUrl &link, QRectF, const UserPrompt &, Finished finished) override
    {
        shared.append({link.toString()});
        std::thread([finished, o = outcome] { finished(o); }).detach();
    }
};
