#include "undoredohandler.h"

#include <gtest/gtest.h>
#include <string>

namespace {
// Runs a script of steps on a history seeded with "A": "+X" pushes X, "u"/"r" undo/redo with
// apply, "u?"/"r?" ask without applying. Returns what each step gave ("-" for absent), then the
// states and the cursor.
std::string run(const std::vector<std::string> &steps, bool seeded = true)
{
    UndoRedoHandler<std::string> handler;
    if (seeded)
        handler.seed("A");
    std::string out;
    for (const std::string &step : steps) {
        std::optional<std::string> got;
        if (step[0] == '+')
            handler.push(step.substr(1));
        else
            got = step[0] == 'u' ? handler.undo(step.size() == 1) : handler.redo(step.size() == 1);
        if (step[0] != '+')
            out += got.value_or("-");
    }
    out += " [";
    for (const std::string &state : handler.datas())
        out += state;
    return out + "] " + std::to_string(handler.index());
}
} // namespace

TEST(UndoRedoHandler, MovesTheCursorAndDropsTheRedoTailOnPush)
{
    struct Case {
        std::vector<std::string> steps;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{}, " [A] 0"},
        {{"u?", "r?"}, "-- [A] 0"},
        {{"+B", "+C"}, " [ABC] 2"},
        {{"+B", "+C", "u", "u", "u"}, "BA- [ABC] 0"},
        {{"+B", "+C", "u", "u", "r", "r", "r"}, "BABC- [ABC] 2"},
        {{"+B", "u", "+D", "r?"}, "A- [AD] 1"},
        {{"+B", "+C", "u", "u", "+D"}, "BA [AD] 1"},
        {{"+B", "u?", "u?", "r?"}, "AA- [AB] 1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c.steps), c.expected);
}

TEST(UndoRedoHandler, AnEmptyHistoryHasNeitherUndoNorRedo)
{
    EXPECT_EQ(run({"u", "r", "u?", "r?"}, false), "---- [] -1");
    UndoRedoHandler<int> handler;
    handler.seed(1);
    handler.push(2);
    handler.clear();
    EXPECT_EQ(handler.index(), -1);
    EXPECT_FALSE(handler.undo(true));
    EXPECT_FALSE(handler.redo(true));
}
