/*
 * Gives each engagement test a UX built on fakes for mail, link opening, the pasteboard and store
 * reviews, a preferences store kept in a file inside a temporary directory, and spies on the
 * shared navigator's rating, onboarding and feedback requests. Members are built in declaration
 * order: dir comes before the store that takes a path inside it, and every fake comes before ux,
 * whose initialiser calls dependencies() and reads them. The navigator is the process-wide shared
 * one, so each spy counts only requests made after the fixture is built.
 */
#pragma once

#include "navigator.h"
#include "pasteboard.h"
#include "platformdoubles.h"
#include "preferencekeys.h"
#include "preferencesstore.h"
#include "ux.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// UX over fakes, preferences in a temporary file, and spies on the navigator's requests.
class EngagementFixture : public ::testing::Test {
protected:
    UX::Dependencies dependencies()
    {
        UX::Dependencies d;
        d.preferences = preferences;
        d.mail = mail;
        d.opener = opener;
        d.pasteboard = pasteboard;
        d.review = review;
        d.navigator = &Navigator::shared();
        d.supportMail = QStringLiteral("support@example.com");
        d.storePage = QUrl(QStringLiteral("https://example.com/dreamloom"));
        d.socialPage = QUrl(QStringLiteral("https://example.com/dreamloom-social"));
        return d;
    }
    // Reads the same store that was handed to UX, so a test sees exactly what the code under test
    // wrote.
    bool flag(const QString &key) { return preferences->flag(key); }

    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> preferences =
        std::make_shared<SettingsPreferencesStore>(dir.filePath(QStringLiteral("preferences.json")));
    std::shared_ptr<FakeMailComposer> mail = std::make_shared<FakeMailComposer>();
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    std::shared_ptr<MemoryPasteboard> pasteboard = std::make_shared<MemoryPasteboard>();
    std::shared_ptr<CountingReview> review = std::make_shared<CountingReview>();
    // Declared after all the members dependencies() reads; moved above them, it would copy
    // pointers that are still empty.
    UX ux{dependencies()};

    QSignalSpy ratings{&Navigator::shared(), &Navigator::ratingRequested};
    QSignalSpy onboardings{&Navigator::shared(), &Navigator::onboardingRequested};
    QSignalSpy feedbacks{&Navigator::shared(), &Navigator::feedbackRequested};
};
