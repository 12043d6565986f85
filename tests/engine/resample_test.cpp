// SPDX-License-Identifier: GPL-3.0-or-later
// Resampling: flat areas stay flat, a picture of its own size comes back unchanged, fine
// detail is averaged away rather than aliased, and rows come out top first in their places.

#include "engine/resample.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <random>
#include <vector>

#include "support/test_support.h"

namespace orvane::engine {
namespace {

using orvane::testing::Bgr;
using orvane::testing::MakePicture;
using orvane::testing::PixelAt;
using picture::DibImage;

const ResampleFilter kFilters[] = {ResampleFilter::Area, ResampleFilter::Lanczos2,
                                   ResampleFilter::Lanczos3};

const char* nameOf(ResampleFilter filter) {
    switch (filter) {
        case ResampleFilter::Area:
            return "area";
        case ResampleFilter::Lanczos2:
            return "lanczos2";
        default:
            return "lanczos3";
    }
}

struct Sizes {
    std::int32_t inWidth, inHeight, outWidth, outHeight;
};

std::ostream& operator<<(std::ostream& os, const Sizes& s) {
    return os << s.inWidth << "x" << s.inHeight << " -> " << s.outWidth << "x" << s.outHeight;
}

// Reductions by whole and awkward factors, enlargements, one axis each way, and pictures of a
// single row or column.
const Sizes kSizes[] = {{64, 48, 32, 24}, {97, 61, 13, 7},  {13, 7, 97, 61}, {50, 40, 80, 17},
                        {1, 1, 5, 3},     {7, 1, 1, 1},     {1, 9, 4, 2},    {300, 200, 47, 31},
                        {3, 3, 3, 3},     {640, 11, 9, 40}, {5, 5, 1, 1}};

TEST(Resample, flatPicturesStayFlatForEveryFilterAndSize) {
    const Bgr colour{17, 200, 93};
    for (const ResampleFilter filter : kFilters) {
        for (const Sizes& sizes : kSizes) {
            SCOPED_TRACE(::testing::Message() << nameOf(filter) << " " << sizes);
            const DibImage flat =
                MakePicture(sizes.inWidth, sizes.inHeight, [&](int, int) { return colour; });
            const DibImage result = ResamplePicture(flat, sizes.outWidth, sizes.outHeight, filter);
            ASSERT_EQ(result.width, sizes.outWidth);
            ASSERT_EQ(result.height, sizes.outHeight);
            for (std::int32_t y = 0; y < result.height; ++y) {
                for (std::int32_t x = 0; x < result.width; ++x) {
                    ASSERT_EQ(PixelAt(result, x, y), colour) << x << ", " << y;
                }
            }
        }
    }
}

TEST(Resample, aPictureOfItsOwnSizeComesBackUnchanged) {
    std::mt19937 random(7);
    const DibImage noise = MakePicture(37, 23, [&](int, int) {
        return Bgr{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                   static_cast<std::uint8_t>(random())};
    });
    for (const ResampleFilter filter : kFilters) {
        SCOPED_TRACE(nameOf(filter));
        const DibImage same = ResamplePicture(noise, noise.width, noise.height, filter);
        for (std::int32_t y = 0; y < noise.height; ++y) {
            for (std::int32_t x = 0; x < noise.width; ++x) {
                ASSERT_EQ(PixelAt(same, x, y), PixelAt(noise, x, y)) << x << ", " << y;
            }
        }
    }
}

// Area averaging by a whole factor gives each output pixel the rounded mean of its block; by
// an awkward factor, each input pixel counts by the share of it inside.
TEST(Resample, areaAveragingTakesTheMeanOfTheCoveredArea) {
    const std::uint8_t plane[2 * 4] = {0,   255, 10, 20,  //
                                       255, 0,   30, 41};
    std::uint8_t halves[2] = {};
    ResamplePlane(plane, 4, 2, 4, halves, 2, 1, ResampleFilter::Area);
    EXPECT_EQ(halves[0], 128);  // 127.5 rounded
    EXPECT_EQ(halves[1], 25);   // 25.25

    // Three pixels to two: the middle one is shared half and half.
    const std::uint8_t row[3] = {0, 90, 180};
    std::uint8_t two[2] = {};
    ResamplePlane(row, 3, 1, 3, two, 2, 1, ResampleFilter::Area);
    EXPECT_EQ(two[0], 30);   // (1 · 0 + 0.5 · 90) / 1.5
    EXPECT_EQ(two[1], 150);  // (0.5 · 90 + 1 · 180) / 1.5
}

// A checkerboard of single pixels holds nothing a smaller picture can show: reduced, it must
// become an even gray, not a pattern of its own (as sampling without averaging would make).
TEST(Resample, reducingAveragesFineDetailAwayInsteadOfAliasing) {
    const DibImage board = MakePicture(301, 199, [](int x, int y) {
        const std::uint8_t v = (x + y) % 2 == 0 ? 0 : 255;
        return Bgr{v, v, v};
    });
    for (const ResampleFilter filter : kFilters) {
        SCOPED_TRACE(nameOf(filter));
        const DibImage small = ResamplePicture(board, 43, 29, filter);
        for (std::int32_t y = 2; y < small.height - 2; ++y) {
            for (std::int32_t x = 2; x < small.width - 2; ++x) {
                ASSERT_NEAR(PixelAt(small, x, y).g, 128, 8) << x << ", " << y;
            }
        }
    }
}

// A picture dark above and light below, light on the left and dark on the right: the result
// keeps each where it was, in both directions of resampling.
TEST(Resample, rowsAndColumnsKeepTheirPlaces) {
    const DibImage quarters = MakePicture(40, 30, [](int x, int y) {
        const std::uint8_t v = static_cast<std::uint8_t>((y < 15 ? 0 : 200) + (x < 20 ? 50 : 0));
        return Bgr{v, 0, static_cast<std::uint8_t>(y < 15 ? 255 : 0)};
    });
    for (const ResampleFilter filter : kFilters) {
        for (const auto& [width, height] : {std::pair{20, 16}, std::pair{120, 90}}) {
            SCOPED_TRACE(::testing::Message() << nameOf(filter) << " " << width << "x" << height);
            const DibImage result = ResamplePicture(quarters, width, height, filter);
            EXPECT_EQ(PixelAt(result, 0, 0), (Bgr{50, 0, 255}));
            EXPECT_EQ(PixelAt(result, width - 1, 0), (Bgr{0, 0, 255}));
            EXPECT_EQ(PixelAt(result, 0, height - 1), (Bgr{250, 0, 0}));
            EXPECT_EQ(PixelAt(result, width - 1, height - 1), (Bgr{200, 0, 0}));
        }
    }
}

// Enlarging with a Lanczos kernel interpolates: a ramp stays a ramp, with no steps.
TEST(Resample, enlargingInterpolatesSmoothly) {
    std::uint8_t ramp[8];
    for (int x = 0; x < 8; ++x) {
        ramp[x] = static_cast<std::uint8_t>(20 + 30 * x);
    }
    std::vector<std::uint8_t> wide(64);
    ResamplePlane(ramp, 8, 1, 8, wide.data(), 64, 1, ResampleFilter::Lanczos3);
    // Away from the ends, where the edge pixel is repeated, every step is 30 / 8 = 3.75.
    for (int x = 24; x < 40; ++x) {
        const int step = wide[static_cast<std::size_t>(x + 1)] - wide[static_cast<std::size_t>(x)];
        EXPECT_GE(step, 3) << x;
        EXPECT_LE(step, 5) << x;
    }
}

// Output rows are made as soon as the input rows under them are in, so that a picture can be
// resampled while it is decoded; never more input is needed ahead than the kernel reaches.
TEST(Resample, rowsAreMadeAsSoonAsTheirInputIsIn) {
    RowResampler resampler(400, 3000, 100, 750, 3, ResampleFilter::Lanczos3);
    std::vector<std::uint8_t> row(3 * 400, 77);
    std::vector<std::uint8_t> out(3 * 100);
    std::int32_t mostAhead = 0;
    while (resampler.needsInputRow()) {
        resampler.pushInputRow(row.data());
        while (resampler.outputRowReady()) {
            // Output row o lies at input row 4o + 1.5; Lanczos 3 widened four times reaches
            // 12 rows either side of it.
            mostAhead =
                std::max(mostAhead, resampler.nextInputRow() - (4 * resampler.nextOutputRow() + 2));
            resampler.takeOutputRow(out.data());
            ASSERT_EQ(out[0], 77);
        }
    }
    EXPECT_EQ(resampler.nextOutputRow(), 750);
    EXPECT_LE(mostAhead, 13);
}

}  // namespace
}  // namespace orvane::engine
