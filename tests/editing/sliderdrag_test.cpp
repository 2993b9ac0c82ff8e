/*
 * Checks that a slider drag adds its translation to the offset where it began on a 150-long track,
 * clamped to 0–1.
 */
#include "sliderdrag.h"

#include <gtest/gtest.h>

TEST(SliderDrag, MovesFromWhereTheDragBeganPinnedToTheTrack)
{
    const struct {
        double initial;
        double translation;
        double offsetBefore;
        double percent;
    } rows[] = {{0.3, 0, 45, 0.3}, {0.3, 30, 45, 0.5}, {0.3, -100, 45, 0}, {0.9, 200, 135, 1}, {0, 75, 0, 0.5}};
    for (const auto &row : rows) {
        SliderDrag drag;
        drag.setLength(150);
        drag.setPercent(row.initial);
        EXPECT_DOUBLE_EQ(drag.offset(), row.offsetBefore);
        drag.begin();
        EXPECT_DOUBLE_EQ(drag.move(row.translation), row.percent);
        EXPECT_DOUBLE_EQ(drag.offset(), row.percent * 150);
    }
}
