// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/conversion_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>
#include <ostream>

namespace orvane::engine {
namespace {

// One picture size and the bytes a row of it must take: three a pixel, rounded up to a multiple of
// four, so a width of 5 gives 15 and then 16.
struct StrideCase {
    std::int32_t width;
    std::int32_t height;
    std::int32_t stride;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StrideCase; without it a failing case is printed as raw bytes.
void PrintTo(const StrideCase& c, std::ostream* os) {
    *os << c.width << " x " << c.height << " -> stride " << c.stride;
}

class AllocatePlanesStride : public ::testing::TestWithParam<StrideCase> {};

TEST_P(AllocatePlanesStride, padsRowsToWholeWordsAndSizesTheRows) {
    const StrideCase& c = GetParam();
    ConversionState state;
    state.width = c.width;
    state.height = c.height;
    AllocatePlanes(state);
    EXPECT_EQ(state.stride, c.stride);
    EXPECT_EQ(state.imageSize, c.stride * c.height);
}

// Widths 1 to 4 need 1, 2, 3 and 0 fill bytes, which covers every remainder of 3·width by four.
INSTANTIATE_TEST_SUITE_P(Widths, AllocatePlanesStride,
                         ::testing::Values(StrideCase{1, 1, 4}, StrideCase{2, 3, 8},
                                           StrideCase{3, 2, 12}, StrideCase{4, 5, 12},
                                           StrideCase{5, 1, 16}, StrideCase{640, 480, 1920}));

TEST(AllocatePlanes, refusesPicturesWhoseRowsCannotBeHeld) {
    struct Size {
        std::int32_t width;
        std::int32_t height;
    };
    // Zero and negative sides must end in the same exception as sizes too large to hold.
    const Size sizes[] = {
        {100000, 100000},                               // 30 GB of rows
        {std::numeric_limits<std::int32_t>::max(), 1},  // 3·width overflows 32 bits
        {1, std::numeric_limits<std::int32_t>::max()},  // 4·height overflows 32 bits
        {0, 10},
        {10, -1},
    };
    for (const Size& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height);
        ConversionState state;
        state.width = size.width;
        state.height = size.height;
        EXPECT_THROW(AllocatePlanes(state), std::bad_alloc);
    }
}

TEST(ConversionState, toneBaseFollowsLineToneForEveryThirtyTwoBitValue) {
    struct Case {
        std::int32_t lineTone;
        std::int64_t toneBase;
    };
    // The base is 255 minus the line tone, worked out in 64 bits: for the smallest tone, 255 +
    // 2147483648 = 2147483903 is past the 32-bit maximum.
    const Case cases[] = {
        {255, 0},
        {0, 255},
        {128, 127},
        {std::numeric_limits<std::int32_t>::min(), 2147483903},
        {std::numeric_limits<std::int32_t>::max(), -2147483392},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lineTone);
        ConversionState state;
        state.setLineTone(c.lineTone);
        EXPECT_EQ(state.lineTone, c.lineTone);
        EXPECT_EQ(state.toneBase, c.toneBase);
    }
}

}  // namespace
}  // namespace orvane::engine
