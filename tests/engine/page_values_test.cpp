// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/page_engine.h"

namespace orvane::engine {
namespace {

constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// The expected base is 255 minus the line tone, unclamped: 128 gives 127, and the smallest value
// gives 255 + 2147483648 = 2147483903, which no longer fits in 32 bits, so the result must be
// computed and held in 64.
TEST(PageValues, toneBaseFollowsLineToneForEveryThirtyTwoBitValue) {
    struct Case {
        std::int32_t lineTone;
        std::int64_t toneBase;
    };
    const Case cases[] = {
        {255, 0}, {0, 255}, {128, 127}, {kInt32Min, 2147483903}, {kInt32Max, -2147483392},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lineTone);
        PageValues values;
        values.lineTone = c.lineTone;
        EXPECT_EQ(values.toneBase(), c.toneBase);
    }
}

TEST(PageValues, startAtTheDefaultsAndClampToTheSliderRanges) {
    // The braces fill the members by position, so reordering them in PageValues changes what this
    // checks.
    EXPECT_EQ(PageValues{}, (PageValues{50, 255, false}));
    struct Case {
        std::int32_t value;
        std::int32_t pattern;
        std::int32_t lineTone;
    };
    // Each value goes through both clamps, whose upper ends differ: 51 is cut to 50 as a pattern
    // but stays 51 as a line tone.
    const Case cases[] = {{-1, 0, 0},     {0, 0, 0},      {50, 50, 50},      {51, 50, 51},
                          {255, 50, 255}, {256, 50, 255}, {kInt32Min, 0, 0}, {kInt32Max, 50, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ClampPattern(c.value), c.pattern);
        EXPECT_EQ(ClampLineTone(c.value), c.lineTone);
    }
}

}  // namespace
}  // namespace orvane::engine
