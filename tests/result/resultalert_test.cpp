/*
 * Tests for ResultAlert and ResultAlertStack. Alerts are pushed with show(content, completion),
 * and the completion receives a choice position and whether the close control ended the alert. The
 * table test drives each way of leaving an alert and checks both the completion call and
 * visibility. The stack test checks that top() changes at once, while rows leave only after the
 * hide animation.
 */
#include "eventloop.h"
#include "resultalertstack.h"

#include <gtest/gtest.h>

namespace {
struct Call {
    int position;
    bool closed;
};

// Two choices, "Try Again" at 0 and "Cancel" at 1. The table below expects escape to pick position
// 1 when the card has no close control.
ResultAlert::Content card(bool closable, ResultAlert::Style style = ResultAlert::Style::Card)
{
    ResultAlert::Content content{style, QStringLiteral("Error"), Qt::white, QStringLiteral("Unknown Error")};
    content.choices = {{QStringLiteral("Try Again")}, {QStringLiteral("Cancel"), Qt::white, true}};
    content.closable = closable;
    return content;
}
} // namespace

TEST(ResultAlert, EachWayOfLeavingCallsCompletionAsSpecified)
{
    enum Action { chooseSecond, closeControl, touchOutside, escape };
    const struct {
        Action action;
        bool closable;
        ResultAlert::Style style;
        // std::nullopt means the completion must not be called at all.
        std::optional<Call> expected;
        bool hidden;
    } cases[] = {
        {chooseSecond, false, ResultAlert::Style::Card, Call{1, false}, true},
        {closeControl, true, ResultAlert::Style::Card, Call{0, true}, true},
        {closeControl, false, ResultAlert::Style::Card, std::nullopt, false}, // no close control
        {touchOutside, false, ResultAlert::Style::Card, std::nullopt, true},
        {touchOutside, false, ResultAlert::Style::Alert, std::nullopt, false}, // alerts stay
        {escape, true, ResultAlert::Style::Card, Call{0, true}, true},        // as the close control
        {escape, false, ResultAlert::Style::Card, Call{1, false}, true},      // "Cancel"
        {escape, false, ResultAlert::Style::Alert, Call{1, false}, true},
    };
    for (const auto &c : cases) {
        ResultAlertStack stack;
        QList<Call> calls;
        // The completion appends each call, so the number of calls can be checked after each
        // action.
        ResultAlert *alert = stack.show(card(c.closable, c.style), [&](int p, bool closed) {
            calls.append({p, closed});
        });
        switch (c.action) {
        case chooseSecond: alert->choose(1); break;
        case closeControl: alert->close(); break;
        case touchOutside: alert->touchOutside(); break;
        case escape: EXPECT_TRUE(alert->dismiss()); break;
        }
        ASSERT_EQ(calls.size(), c.expected ? 1 : 0) << int(c.action);
        if (c.expected) {
            EXPECT_EQ(calls[0].position, c.expected->position);
            EXPECT_EQ(calls[0].closed, c.expected->closed);
        }
        // Compares hidden against the negation of shown(): touching outside an Alert-style alert,
        // or closing a card without a close control, leaves it shown.
        EXPECT_EQ(!alert->shown(), c.hidden) << int(c.action);
        // In the two cases that leave the alert shown, this choice makes the only call. Either
        // way, at most one call is allowed.
        alert->choose(0); // a hidden card takes no further choice
        EXPECT_LE(calls.size(), 1);
    }
}

TEST(ResultAlertStack, CardsStackAndLeaveAfterTheirHideAnimation)
{
    ResultAlertStack stack;
    ResultAlert *first = stack.show(card(false), {});
    ResultAlert *second = stack.show(card(true), {});
    EXPECT_EQ(stack.rowCount(), 2);
    EXPECT_EQ(stack.top(), second);

    // Touching outside a Card hides it, and top() goes back to the first at once. Its row leaves
    // only after the hide animation, awaited for up to 2000 ms.
    second->touchOutside();
    EXPECT_EQ(stack.top(), first);
    EXPECT_TRUE(waitUntil([&] { return stack.rowCount() == 1; }, 2000));

    // hideAll empties top() immediately. The rows go once their animations end.
    stack.hideAll();
    EXPECT_EQ(stack.top(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return stack.rowCount() == 0; }, 2000));
}
