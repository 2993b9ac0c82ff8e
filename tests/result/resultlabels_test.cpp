/*
 * Tests the label helpers for sizes and the upscale limit, and how the loading look steps through
 * its frames. FlickerFrames::next must cycle through every frame but the last, which is shown only
 * before the first advance.
 */
#include "flickerframes.h"
#include "resultlabels.h"

#include <gtest/gtest.h>

// Units step by 1000, and a unit changes only above 1000 of the smaller one: 1000 stays bytes and
// 1001 becomes 1KB. The number is cut down, not rounded, so 999,999 reads 999KB and 1,234,567
// reads 1MB.
TEST(ResultLabels, FileSizeFollowsTheUnitSteps)
{
    const struct {
        qint64 bytes;
        const char *text;
    } cases[] = {
        {0, "0bytes"},          {512, "512bytes"},          {1000, "1000bytes"},
        {1001, "1KB"},          {999'999, "999KB"},         {1'000'500, "1000KB"},
        {1'001'000, "1MB"},     {1'234'567, "1MB"},         {1'000'999'999, "1000MB"},
        {1'001'000'000, "1GB"}, {25'000'000'000, "25GB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ResultLabels::fileSizeText(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

TEST(ResultLabels, SizeTextAndUpscaleLimit)
{
    EXPECT_EQ(ResultLabels::sizeText({512, 768}), "512x768");
    EXPECT_TRUE(ResultLabels::canUpscale({512, 768}));
    EXPECT_TRUE(ResultLabels::canUpscale({1200, 1200}));
    // The limit is 1200 per side: 1200x1200 still passes, and a single side of 1201 is enough to
    // refuse.
    EXPECT_FALSE(ResultLabels::canUpscale({1201, 512}));
    EXPECT_FALSE(ResultLabels::canUpscale({2048, 2048}));
}

TEST(FlickerFrames, AdvanceWrapsBeforeTheLastFrame)
{
    const int count = FlickerFrames::frameCount;
    ASSERT_EQ(FlickerFrames::front().size(), count);
    ASSERT_EQ(FlickerFrames::back().size(), count);
    int k = 0;
    QList<int> seen;
    // Two full rounds from frame 0 show the cycle runs from 0 to count-2 and then back to 0.
    for (int tick = 0; tick < 2 * count; ++tick) {
        seen.append(k);
        k = FlickerFrames::next(k, count);
    }
    EXPECT_FALSE(seen.contains(count - 1)); // the last frame only stands at the start
    EXPECT_EQ(FlickerFrames::next(count - 2, count), 0);
    EXPECT_EQ(FlickerFrames::next(0, 1), 0); // a single frame stays
}
