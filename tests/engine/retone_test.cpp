// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/page_engine.h"
#include "engine/page_helpers.h"
#include "engine/reference_pipeline.h"
#include "picture/dib.h"
#include "support/test_support.h"

namespace orvane::engine {
namespace {

using orvane::testing::Bgr;
using orvane::testing::MakePicture;
using picture::DibImage;
using picture::PixelBlock;
using picture::StrideFor;
using test::PageOf;
using test::UntonedOf;

constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// TonePage on untoned rows, as the literal pipeline leaves them (every channel the edge value):
// their blue bytes are the edge values.
void ToneFromRows(std::int32_t lineTone, bool colorize, std::int32_t width, std::int32_t height,
                  const std::uint8_t* untoned, const std::uint8_t* source, std::uint8_t* page,
                  Kernel kernel = Kernel::Best()) {
    const auto stride = static_cast<std::size_t>(StrideFor(width));
    std::vector<std::uint8_t> edges(static_cast<std::size_t>(width) * height);
    for (std::size_t m = 0; m < static_cast<std::size_t>(height); ++m) {
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
            edges[m * width + x] = untoned[m * stride + 3 * x];
        }
    }
    TonePage({source, width, height}, {50, lineTone, colorize}, edges.data(), page,
             test::OnThreads(0, kernel));
}

// The blend worked out with every intermediate forced into a double in memory, so that no
// fused multiply-add or extended precision can take part: 0.78·t + 0.22·c with the second
// weight the double 1 − 0.78, truncated toward zero.
std::uint8_t ReferenceBlend(int t, int c) {
    volatile double toneWeight = 0.78;
    volatile double sourceWeight = 1.0;
    sourceWeight = sourceWeight - toneWeight;
    volatile double toned = toneWeight * t;
    volatile double source = sourceWeight * c;
    volatile double sum = toned + source;
    return static_cast<std::uint8_t>(static_cast<std::int64_t>(sum));
}

TEST(TonePage, colorizeBlendMatchesSeparatelyRoundedProductsForEveryToneAndChannel) {
    ASSERT_EQ(1.0 - 0.78, 0.21999999999999997);
    // With lineTone 255 the tone map is the identity (K = 1, toneBase = 0), so the edge
    // value of column t is the tone t itself; memory row c carries the channel value c.
    // Only the blue byte of the edge rows counts: green and red hold something else.
    constexpr std::int32_t kSize = 256;
    const auto stride = static_cast<std::size_t>(StrideFor(kSize));
    std::vector<std::uint8_t> edge(stride * kSize), source(stride * kSize), page(stride * kSize);
    for (std::size_t c = 0; c < kSize; ++c) {
        for (std::size_t t = 0; t < kSize; ++t) {
            std::uint8_t* e = &edge[c * stride + 3 * t];
            e[0] = static_cast<std::uint8_t>(t);
            e[1] = static_cast<std::uint8_t>(255 - t);
            e[2] = 77;
            for (int channel = 0; channel < 3; ++channel) {
                source[c * stride + 3 * t + channel] = static_cast<std::uint8_t>(c);
            }
        }
    }
    test::ForEachKernel([&](Kernel kernel, const std::string& name) {
        SCOPED_TRACE(name + " kernel");
        ToneFromRows(255, true, kSize, kSize, edge.data(), source.data(), page.data(), kernel);

        int failures = 0;
        for (std::size_t c = 0; c < kSize && failures < 5; ++c) {
            for (std::size_t t = 0; t < kSize && failures < 5; ++t) {
                const std::uint8_t want = ReferenceBlend(static_cast<int>(t), static_cast<int>(c));
                for (int channel = 0; channel < 3; ++channel) {
                    const std::uint8_t got = page[c * stride + 3 * t + channel];
                    if (got != want) {
                        ++failures;
                        ADD_FAILURE() << "t " << t << ", c " << c << ", channel " << channel
                                      << ": got " << int{got} << ", want " << int{want};
                    }
                }
            }
        }
    });
}

// The same blend through the vector kernel's own path, which takes pages of outlines and
// background only: the outline tone t = 255 − lineTone runs through 0..255 with lineTone, and
// 64 outline and 64 background pixels a row see every channel value c.
TEST(TonePage, colorizeBlendOfOutlinesAndBackgroundMatchesSeparatelyRoundedProducts) {
    constexpr std::int32_t kWidth = 128;
    constexpr std::int32_t kHeight = 256;
    const auto stride = static_cast<std::size_t>(StrideFor(kWidth));
    std::vector<std::uint8_t> edge(stride * kHeight), source(stride * kHeight),
        page(stride * kHeight);
    for (std::size_t c = 0; c < kHeight; ++c) {
        for (std::size_t x = 0; x < kWidth; ++x) {
            for (int channel = 0; channel < 3; ++channel) {
                edge[c * stride + 3 * x + channel] = x < 64 ? 0 : 255;
                source[c * stride + 3 * x + channel] = static_cast<std::uint8_t>(c + channel);
            }
        }
    }
    test::ForEachKernel([&](Kernel kernel, const std::string& name) {
        for (int lineTone = 0; lineTone <= 255; ++lineTone) {
            ToneFromRows(lineTone, true, kWidth, kHeight, edge.data(), source.data(), page.data(),
                         kernel);
            int failures = 0;
            for (std::size_t row = 0; row < kHeight && failures < 5; ++row) {
                for (std::size_t x = 0; x < kWidth && failures < 5; ++x) {
                    for (int channel = 0; channel < 3; ++channel) {
                        const int c = source[row * stride + 3 * x + channel];
                        const int t = x < 64 ? 255 - lineTone : 255;
                        const std::uint8_t want = ReferenceBlend(t, c);
                        const std::uint8_t got = page[row * stride + 3 * x + channel];
                        if (got != want) {
                            ++failures;
                            ADD_FAILURE()
                                << name << " kernel, lineTone " << lineTone << ", t " << t << ", c "
                                << c << ": got " << int{got} << ", want " << int{want};
                        }
                    }
                }
            }
        }
    });
}

TEST(TonePage, outlinesTakeToneBaseAndBackgroundStays255ForEveryLineTone) {
    // One outline pixel and one background pixel; the fill bytes of the row must stay.
    const std::uint8_t edge[8] = {0, 0, 0, 255, 255, 255, 9, 9};
    const std::uint8_t source[8] = {};
    for (std::int32_t lineTone = 0; lineTone <= 255; ++lineTone) {
        SCOPED_TRACE(lineTone);
        std::uint8_t page[8] = {1, 1, 1, 1, 1, 1, 0xEE, 0xEF};
        ToneFromRows(lineTone, false, 2, 1, edge, source, page);
        const auto toneBase = static_cast<std::uint8_t>(255 - lineTone);
        EXPECT_EQ(page[0], toneBase);
        EXPECT_EQ(page[1], toneBase);
        EXPECT_EQ(page[2], toneBase);
        EXPECT_EQ(page[3], 255);
        EXPECT_EQ(page[4], 255);
        EXPECT_EQ(page[5], 255);
        EXPECT_EQ(page[6], 0xEE);
        EXPECT_EQ(page[7], 0xEF);
    }
}

// Toning the edge values of a run gives the toned page of a run with the same values,
// byte for byte, on noisy pictures of every small width (every amount of row fill) and for
// values far outside the slider ranges.
using ReToneParams = std::tuple<std::int32_t, std::int32_t, std::int32_t>;

class ReToneMatchesToned : public ::testing::TestWithParam<ReToneParams> {};

TEST_P(ReToneMatchesToned, onPicturesOfAwkwardSizes) {
    const auto [pattern, lineTone, colorize] = GetParam();
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> coin(0, 3);
    for (std::int32_t width = 1; width <= 9; ++width) {
        for (const std::int32_t height : {1, 5, 31, 53}) {
            SCOPED_TRACE(::testing::Message() << width << " x " << height);
            // Patches of flat colour with noise on top give both edges and quiet areas.
            const DibImage source = MakePicture(width, height, [&](std::int32_t, std::int32_t) {
                const std::uint8_t base = coin(random) == 0 ? 30 : 220;
                return Bgr{static_cast<std::uint8_t>(base ^ (byte(random) & 0x0F)),
                           static_cast<std::uint8_t>(byte(random)), base};
            });
            const PageValues values{pattern, lineTone, colorize != 0};
            const DibImage untoned = UntonedOf(source, values);
            const DibImage toned = PageOf(source, values);

            PixelBlock page = untoned.bits.Clone();
            ToneFromRows(lineTone, colorize != 0, width, height, untoned.bits.data(),
                         source.bits.data(), page.data());
            ASSERT_EQ(page.size(), toned.bits.size());
            const std::vector<std::uint8_t> got(page.data(), page.data() + page.size());
            const std::vector<std::uint8_t> want(toned.bits.data(),
                                                 toned.bits.data() + toned.bits.size());
            EXPECT_EQ(got, want);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Values, ReToneMatchesToned,
                         ::testing::Combine(::testing::Values(0, 50, -3, 128, kInt32Min, kInt32Max),
                                            ::testing::Values(255, 128, 0, 300, -7, kInt32Min,
                                                              kInt32Max),
                                            ::testing::Values(0, 1)));

}  // namespace
}  // namespace orvane::engine

namespace orvane::engine {
namespace {

// Toning with every kernel against the literal per-pixel re-toning: edge values of outlines
// and background only (what a pattern in 0..127 makes), of any byte, and of mostly outlines
// and background with a few other values; fill bytes of the page stay.
TEST(TonePage, everyKernelMatchesTheLiteralReToning) {
    enum class Edges { TwoValued, AnyByte, MostlyTwoValued };
    std::mt19937 random(99);
    std::uniform_int_distribution<int> byte(0, 255);
    for (const std::int32_t width : {1, 2, 3, 4, 5, 7, 9, 63, 64, 65, 128, 200, 300}) {
        for (const Edges kind : {Edges::TwoValued, Edges::AnyByte, Edges::MostlyTwoValued}) {
            const std::int32_t height = 3;
            const auto size = static_cast<std::size_t>(StrideFor(width) * height);
            std::vector<std::uint8_t> edge(size), source(size), filled(size);
            for (std::size_t i = 0; i < size; ++i) {
                const bool twoValued = kind == Edges::TwoValued ||
                                       (kind == Edges::MostlyTwoValued && byte(random) > 3);
                edge[i] =
                    static_cast<std::uint8_t>(twoValued ? (byte(random) & 1) * 255 : byte(random));
                source[i] = static_cast<std::uint8_t>(byte(random));
                filled[i] = static_cast<std::uint8_t>(byte(random));
            }
            // The literal re-toning reads the blue byte of each pixel.
            std::vector<std::uint8_t> plane(static_cast<std::size_t>(width) * height);
            for (std::int32_t m = 0; m < height; ++m) {
                for (std::int32_t x = 0; x < width; ++x) {
                    plane[m * width + x] = edge[m * StrideFor(width) + 3 * x];
                }
            }
            for (const std::int32_t lineTone : {255, 200, 0, 300, -7, kInt32Min, kInt32Max}) {
                for (const std::int32_t colorize : {0, 1}) {
                    SCOPED_TRACE(::testing::Message()
                                 << "width " << width << ", edges " << static_cast<int>(kind)
                                 << ", lineTone " << lineTone << ", colorize " << colorize);
                    std::vector<std::uint8_t> want = filled;
                    reference::ReTonePage(lineTone, colorize, width, height, edge.data(),
                                          source.data(), want.data());
                    test::ForEachKernel([&](Kernel kernel, const std::string& name) {
                        std::vector<std::uint8_t> page = filled;
                        TonePage({source.data(), width, height}, {50, lineTone, colorize != 0},
                                 plane.data(), page.data(), test::OnThreads(0, kernel));
                        EXPECT_EQ(page, want) << name << " kernel";
                    });
                }
            }
        }
    }
}

}  // namespace
}  // namespace orvane::engine
