/*
 * Checks that the notification center calls observers of a name in the order they were added and
 * passes the posted object. It also checks that observers are dropped when their owner is
 * destroyed or removed, including during a delivery, and how change codes map to notification
 * names.
 */
#include "changekind.h"
#include "notificationcenter.h"

#include <gtest/gtest.h>
#include <memory>

TEST(NotificationCenterTest, DeliversInRegistrationOrderWithObject)
{
    NotificationCenter center;
    QObject owner;
    QStringList calls;
    center.addObserver("a", &owner, [&](const Notification &n) { calls << "1:" + n.name; });
    center.addObserver("b", &owner, [&](const Notification &) { calls << "other"; });
    center.addObserver("a", &owner, [&](const Notification &n) {
        // position() is expected to give the qint64 object, and nothing for a GalleryItem, which
        // prints as -1 below.
        calls << QStringLiteral("2:%1").arg(n.position().value_or(-1));
    });
    center.post("a", qint64(4));
    EXPECT_EQ(calls, QStringList({"1:a", "2:4"}));

    calls.clear();
    center.post("a", GalleryItem{3, "ID"});
    EXPECT_EQ(calls, QStringList({"1:a", "2:-1"}));
}

TEST(NotificationCenterTest, ObserversGoAwayWithTheirOwner)
{
    NotificationCenter center;
    int calls = 0;
    auto owner = std::make_unique<QObject>();
    center.addObserver("x", owner.get(), [&](const Notification &) { ++calls; });
    owner.reset();
    center.post("x");
    EXPECT_EQ(calls, 0);
}

TEST(NotificationCenterTest, ObserverRemovedDuringDeliveryIsNotCalled)
{
    NotificationCenter center;
    QObject first;
    auto second = std::make_unique<QObject>();
    int secondCalls = 0;
    // The first observer destroys the second's owner partway through delivery, so the second must
    // not be called.
    center.addObserver("x", &first, [&](const Notification &) { second.reset(); });
    center.addObserver("x", second.get(), [&](const Notification &) { ++secondCalls; });
    center.post("x");
    EXPECT_EQ(secondCalls, 0);

    QObject self;
    int selfCalls = 0;
    center.addObserver("y", &self, [&](const Notification &) {
        ++selfCalls;
        // Removing itself during its own call stops later posts, so two posts give one call.
        center.removeObserver(&self, "y");
    });
    center.post("y");
    center.post("y");
    EXPECT_EQ(selfCalls, 1);
}

TEST(ChangeKindTest, CodesMapToNamesAndUnknownCodesDeselect)
{
    EXPECT_EQ(changeName(ChangeKind::themeSelect), "home.theme.select");
    EXPECT_EQ(changeName(ChangeKind::promptTextChanged), "home.promptSearch.textChanged");
    EXPECT_EQ(changeName(ChangeKind::seedChanged), "home.seed.changed");
    EXPECT_EQ(changeName(ChangeKind::modelChange), "result.model.change");
    // Each of these codes is expected to give the theme deselect name.
    for (int code : {1, -1, 13, 1000})
        EXPECT_EQ(changeName(code), "home.theme.deselect") << code;
}
