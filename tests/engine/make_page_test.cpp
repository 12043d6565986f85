// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/page_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <ostream>
#include <vector>

#include "engine/page_helpers.h"
#include "engine/reference_pipeline.h"
#include "support/test_support.h"

namespace orvane::engine {
namespace {

using orvane::testing::Bgr;
using orvane::testing::MakePicture;
using orvane::testing::PixelAt;
using picture::DibImage;
using test::PageOf;
using test::RowsOf;
using test::UntonedOf;

constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

Bgr Grey(std::uint8_t v) {
    return {v, v, v};
}

// 12 × 8: the left six columns black, the right six white.
DibImage HalfBlackHalfWhite() {
    return MakePicture(12, 8, [](std::int32_t x, std::int32_t) { return Grey(x < 6 ? 0 : 255); });
}

// Where HalfBlackHalfWhite has its outline: the two black columns next to the boundary, in
// the rows that the 5×5 window fits.
bool OnHalfPictureOutline(std::int32_t x, std::int32_t y) {
    return y >= 2 && y <= 5 && (x == 4 || x == 5);
}

// Checks every pixel of `page` against `expected`, reporting the first few that differ.
void ExpectPage(const DibImage& page,
                const std::function<Bgr(std::int32_t, std::int32_t)>& expected) {
    int failures = 0;
    for (std::int32_t y = 0; y < page.height && failures < 5; ++y) {
        for (std::int32_t x = 0; x < page.width && failures < 5; ++x) {
            const Bgr got = PixelAt(page, x, y);
            const Bgr want = expected(x, y);
            if (!(got == want)) {
                ++failures;
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): got " << int{got.b} << "/"
                              << int{got.g} << "/" << int{got.r} << ", want " << int{want.b} << "/"
                              << int{want.g} << "/" << int{want.r};
            }
        }
    }
}

// The literal pipeline is the oracle of the fast one; its planes are checked here against
// values worked out by hand, so that both cannot agree on a wrong page.
TEST(ReferencePipeline, takesChannelsTopRowFirstAndGrayIsSixteenTimesLuma) {
    // Top row: pure blue, green, red; bottom row: grey 77, white, black.
    const Bgr colours[2][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
                               {Grey(77), Grey(255), Grey(0)}};
    const DibImage source =
        MakePicture(3, 2, [&](std::int32_t x, std::int32_t y) { return colours[y][x]; });
    reference::ReferenceState state = reference::ReferenceStateFor(RowsOf(source), {});
    reference::AllocateBuffers(state);
    reference::SplitPlanes(state);
    reference::ComputeGray(state);

    const std::int16_t gray[6] = {465, 2395, 1219, 16 * 77, 4080, 0};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const Bgr& c = colours[i / 3][i % 3];
        EXPECT_EQ(state.bluePlane[i], c.b);
        EXPECT_EQ(state.greenPlane[i], c.g);
        EXPECT_EQ(state.redPlane[i], c.r);
        EXPECT_EQ(state.grayPlane[i], gray[i]);
    }
}

TEST(ReferencePipeline, greyValueGivesExactlySixteenTimesIt) {
    const DibImage source = MakePicture(
        256, 1, [](std::int32_t x, std::int32_t) { return Grey(static_cast<std::uint8_t>(x)); });
    reference::ReferenceState state = reference::ReferenceStateFor(RowsOf(source), {});
    reference::AllocateBuffers(state);
    reference::SplitPlanes(state);
    reference::ComputeGray(state);
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(state.grayPlane[v], 16 * v) << "grey " << v;
    }
}

// The untoned page of the half-black picture: the outline is the same two columns for the
// whole slider range, and lineTone and colorize play no part.
TEST(ComposePage, untonedPageOfHalfBlackPictureHasTwoColumnOutline) {
    const PageValues settings[] = {
        {50, 255, false}, {0, 255, false}, {25, 0, true}, {50, 128, true}};
    const DibImage source = HalfBlackHalfWhite();
    for (const PageValues& s : settings) {
        SCOPED_TRACE(::testing::Message() << "pattern " << s.pattern << ", lineTone " << s.lineTone
                                          << ", colorize " << s.colorize);
        const DibImage page = UntonedOf(source, s);
        ExpectPage(page, [](std::int32_t x, std::int32_t y) {
            return Grey(OnHalfPictureOutline(x, y) ? 0 : 255);
        });
    }
}

TEST(ComposePage, darkDotBecomesOutlineExactlyWhereItIs) {
    // Picture row y lies in memory row height − 1 − y of both the picture and the page; a dot
    // off every axis of symmetry shows any row or column mix-up.
    struct Dot {
        std::int32_t x;
        std::int32_t y;
    };
    const Dot dots[] = {{2, 2}, {6, 2}, {2, 8}, {5, 7}};
    for (const Dot& dot : dots) {
        SCOPED_TRACE(::testing::Message() << "dot at (" << dot.x << ", " << dot.y << ")");
        const DibImage source = MakePicture(9, 11, [&](std::int32_t x, std::int32_t y) {
            return Grey(x == dot.x && y == dot.y ? 0 : 255);
        });
        for (const bool toned : {false, true}) {
            SCOPED_TRACE(toned ? "toned" : "untoned");
            const PageValues values{50, 255, true};
            const DibImage page = toned ? PageOf(source, values) : UntonedOf(source, values);
            ExpectPage(page, [&](std::int32_t x, std::int32_t y) {
                // Colorized, the dot blends tone 0 with its own black and stays 0.
                return Grey(x == dot.x && y == dot.y ? 0 : 255);
            });
        }
    }
}

// A vertical step between flat grey v (left, x < 6) and v + delta (right). A pixel is an
// outline when its 24 neighbours exceed it by T = 2300 − 16·pattern in sum: the first dark
// column sees 10 brighter neighbours (160·delta), the second only 5 (80·delta).
struct StepCase {
    std::int32_t pattern;
    std::uint8_t v;
    std::uint8_t delta;
    bool firstColumn;
    bool secondColumn;
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << "pattern " << c.pattern << ", " << int{c.v} << " | " << int{c.v} + c.delta;
}

class StepThreshold : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepThreshold, darkColumnsNextToTheStepBecomeOutlineFromTheirThreshold) {
    const StepCase& c = GetParam();
    const DibImage source = MakePicture(12, 8, [&](std::int32_t x, std::int32_t) {
        return Grey(static_cast<std::uint8_t>(x < 6 ? c.v : c.v + c.delta));
    });
    const DibImage page = UntonedOf(source, {c.pattern, 255, false});
    ExpectPage(page, [&](std::int32_t x, std::int32_t y) {
        const bool inner = y >= 2 && y <= 5;
        const bool outline = inner && ((x == 5 && c.firstColumn) || (x == 4 && c.secondColumn));
        return Grey(outline ? 0 : 255);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, StepThreshold,
    ::testing::Values(StepCase{50, 100, 9, false, false}, StepCase{50, 100, 10, true, false},
                      StepCase{50, 100, 18, true, false}, StepCase{50, 100, 19, true, true},
                      StepCase{0, 3, 14, false, false}, StepCase{0, 3, 15, true, false},
                      StepCase{0, 3, 28, true, false}, StepCase{0, 3, 29, true, true}));

TEST(DetectEdges, negativePatternGivesOutlinePixelsSmallPositiveValues) {
    // Pattern −3: an outline pixel's clamped response 0 lies above d = −48, so it gets
    // 48·4080 / 1968 = 99 instead of 0; scaled that is 1584, whose high byte 6 reaches the page.
    const DibImage source = HalfBlackHalfWhite();
    reference::ReferenceState state =
        reference::ReferenceStateFor(RowsOf(source), {-3, 255, false});
    reference::AllocateBuffers(state);
    reference::SplitPlanes(state);
    reference::ComputeGray(state);
    reference::DetectEdges(state);
    reference::ScaleEdges(state);

    const DibImage page = UntonedOf(source, {-3, 255, false});
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 0; x < 12; ++x) {
            SCOPED_TRACE(::testing::Message() << "(" << x << ", " << y << ")");
            const bool outline = OnHalfPictureOutline(x, y);
            EXPECT_EQ(state.edgePlane[y * 12 + x], outline ? 99 : 4080);
            EXPECT_EQ(state.redPlane[y * 12 + x], outline ? 1584 : 65280);
            EXPECT_EQ(PixelAt(page, x, y), Grey(outline ? 6 : 255));
        }
    }
}

// A flat picture has no edges: it is background for any pattern up to 127, and from 128 on
// the threshold d passes the flat response 2048 and everything, frame included, is outline.
struct FlatCase {
    std::int32_t pattern;
    std::uint8_t page;
};

void PrintTo(const FlatCase& c, std::ostream* os) {
    *os << "pattern " << c.pattern;
}

class FlatPicture : public ::testing::TestWithParam<FlatCase> {};

TEST_P(FlatPicture, isUniformPageWhateverItsColour) {
    const FlatCase& c = GetParam();
    const Bgr colours[] = {Grey(0), Grey(128), Grey(255), Bgr{10, 200, 30}};
    for (const Bgr& colour : colours) {
        SCOPED_TRACE(::testing::Message()
                     << int{colour.b} << "/" << int{colour.g} << "/" << int{colour.r});
        const DibImage source =
            MakePicture(9, 7, [&](std::int32_t, std::int32_t) { return colour; });
        ExpectPage(UntonedOf(source, {c.pattern, 255, false}),
                   [&](std::int32_t, std::int32_t) { return Grey(c.page); });
    }
}

INSTANTIATE_TEST_SUITE_P(Patterns, FlatPicture,
                         ::testing::Values(FlatCase{0, 255}, FlatCase{50, 255}, FlatCase{127, 255},
                                           FlatCase{-3, 255}, FlatCase{kInt32Min, 255},
                                           FlatCase{128, 0}, FlatCase{1000, 0},
                                           FlatCase{kInt32Max, 0}));

TEST(DetectEdges, picturesTooSmallForTheWindowHaveNoOutline) {
    const auto checkerboard = [](std::int32_t x, std::int32_t y) {
        return Grey((x + y) % 2 == 0 ? 0 : 255);
    };
    struct Size {
        std::int32_t width;
        std::int32_t height;
    };
    const Size sizes[] = {{1, 1}, {2, 2}, {4, 4}, {4, 9}, {9, 4}, {1, 12}, {12, 1}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height);
        const DibImage page = UntonedOf(MakePicture(size.width, size.height, checkerboard), {});
        ExpectPage(page, [](std::int32_t, std::int32_t) { return Grey(255); });
    }

    // Five pixels are enough: the centre of a 5 × 5 picture has a full window.
    const DibImage dot = MakePicture(
        5, 5, [](std::int32_t x, std::int32_t y) { return Grey(x == 2 && y == 2 ? 0 : 255); });
    ExpectPage(UntonedOf(dot, {}),
               [](std::int32_t x, std::int32_t y) { return Grey(x == 2 && y == 2 ? 0 : 255); });
}

// Toned page of the half-black picture: outlines get toneBase = 255 − lineTone, stored as its
// low byte when lineTone lies outside 0..255, and the background stays 255.
struct ToneCase {
    std::int32_t lineTone;
    std::uint8_t outline;
    std::uint8_t background;
};

void PrintTo(const ToneCase& c, std::ostream* os) {
    *os << "lineTone " << c.lineTone;
}

class TonedPage : public ::testing::TestWithParam<ToneCase> {};

TEST_P(TonedPage, outlinesTakeTheLineTone) {
    const ToneCase& c = GetParam();
    const DibImage page = PageOf(HalfBlackHalfWhite(), {50, c.lineTone, false});
    ExpectPage(page, [&](std::int32_t x, std::int32_t y) {
        return Grey(OnHalfPictureOutline(x, y) ? c.outline : c.background);
    });
}

INSTANTIATE_TEST_SUITE_P(LineTones, TonedPage,
                         ::testing::Values(ToneCase{255, 0, 255}, ToneCase{128, 127, 255},
                                           ToneCase{0, 255, 255}, ToneCase{300, 211, 255},
                                           ToneCase{-7, 6, 255}));

TEST(ComposePage, colorizedPageBlendsToneWithThePicturesChannels) {
    // Left: blue 255, green 50, red 200 (darker); right: blue and green 255, red 0. The step
    // is strong enough for a two-column outline at x = 4 and 5.
    const Bgr left{255, 50, 200};
    const Bgr right{255, 255, 0};
    const DibImage source =
        MakePicture(12, 8, [&](std::int32_t x, std::int32_t) { return x < 6 ? left : right; });
    const DibImage page = PageOf(source, {50, 255, true});

    // 0.22 is held as 0.21999999999999997: 0.22·50 and 0.22·200 fall just short of 11 and 44.
    const Bgr outline{56, 10, 43};
    const Bgr rightBackground{255, 255, 198};
    for (std::int32_t y = 2; y <= 5; ++y) {
        EXPECT_EQ(PixelAt(page, 4, y), outline) << "row " << y;
        EXPECT_EQ(PixelAt(page, 5, y), outline) << "row " << y;
        EXPECT_EQ(PixelAt(page, 8, y), rightBackground) << "row " << y;
    }
    EXPECT_EQ(PixelAt(page, 11, 0), rightBackground);
}

TEST(MakePage, keepsTheFillBytesOfThePicture) {
    // Width 5: 15 bytes of pixels and one fill byte in each 16-byte row.
    DibImage source = MakePicture(5, 6, [](std::int32_t x, std::int32_t y) {
        return Bgr{static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(30 * y), 90};
    });
    for (std::int32_t m = 0; m < source.height; ++m) {
        source.bits.data()[m * source.stride() + 15] = static_cast<std::uint8_t>(0xA0 + m);
    }
    for (const bool keepEdges : {false, true}) {
        for (const bool colorize : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << "keepEdges " << keepEdges << ", colorize " << colorize);
            RunOptions options;
            options.keepEdges = keepEdges;
            const DibImage page = PageOf(source, {50, 200, colorize}, options);
            for (std::int32_t m = 0; m < source.height; ++m) {
                EXPECT_EQ(page.bits.data()[m * 16 + 15], 0xA0 + m) << "memory row " << m;
            }
        }
    }
}

TEST(MakePage, reportsEachStageInOrder) {
    // Tall enough for two threads, and short: every milestone still comes once and in order.
    for (const std::int32_t height : {8, 300}) {
        for (const std::int32_t threads : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << "height " << height << ", threads " << threads);
            const DibImage source = MakePicture(
                12, height, [](std::int32_t x, std::int32_t) { return Grey(x < 6 ? 0 : 255); });
            std::vector<std::int32_t> progress;
            MakePage(RowsOf(source), {}, test::OnThreads(threads),
                     [&](std::int32_t value) { progress.push_back(value); });
            EXPECT_THAT(progress, ::testing::ElementsAre(1, 10, 30, 50, 70, 100));
        }
    }
}

// A page made in place of another frees the other's blocks before it has its own, so that the
// two are never held at once, whatever their sizes.
TEST(MakePage, freesTheBlocksOfThePageItIsMadeInPlaceOf) {
    const DibImage source = HalfBlackHalfWhite();
    RunOptions options;
    options.keepEdges = true;
    const Page fresh = MakePage(RowsOf(source), {}, options);
    for (const std::int32_t size : {0, 1, static_cast<std::int32_t>(fresh.rows.size())}) {
        SCOPED_TRACE(size);
        Page before;
        before.rows = picture::PixelBlock::Zeroed(static_cast<std::size_t>(size) + 1);
        before.edges = picture::PixelBlock::Zeroed(static_cast<std::size_t>(size) + 1);
        options.recycle = &before;
        const Page page = MakePage(RowsOf(source), {}, options);
        EXPECT_FALSE(before.rows || before.edges);
        ASSERT_EQ(page.rows.size(), fresh.rows.size());
        EXPECT_EQ(0, std::memcmp(page.rows.data(), fresh.rows.data(), fresh.rows.size()));
        EXPECT_EQ(0, std::memcmp(page.edges.data(), fresh.edges.data(), fresh.edges.size()));
    }
}

// The page has the layout of the picture's pixel block: rows padded to whole 4-byte words;
// its edge values, kept on request, one byte a pixel.
struct LayoutCase {
    std::int32_t width;
    std::int32_t height;
    std::int32_t stride;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.width << " x " << c.height << " -> stride " << c.stride;
}

class PageLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PageLayout, isThatOfThePicturesRows) {
    const LayoutCase& c = GetParam();
    const DibImage source = MakePicture(c.width, c.height, [](std::int32_t x, std::int32_t) {
        return Grey(static_cast<std::uint8_t>(x * 40));
    });
    const Page plain = MakePage(RowsOf(source), {});
    EXPECT_EQ(plain.rows.size(), static_cast<std::size_t>(c.stride) * c.height);
    EXPECT_FALSE(plain.edges);
    RunOptions options;
    options.keepEdges = true;
    const Page withEdges = MakePage(RowsOf(source), {}, options);
    EXPECT_EQ(withEdges.rows.size(), static_cast<std::size_t>(c.stride) * c.height);
    EXPECT_EQ(withEdges.edges.size(), static_cast<std::size_t>(c.width) * c.height);
}

INSTANTIATE_TEST_SUITE_P(Widths, PageLayout,
                         ::testing::Values(LayoutCase{1, 1, 4}, LayoutCase{2, 3, 8},
                                           LayoutCase{3, 2, 12}, LayoutCase{4, 5, 12},
                                           LayoutCase{5, 1, 16}, LayoutCase{640, 480, 1920}));

TEST(MakePage, refusesPicturesWhoseRowsCannotBeHeldBeforeAnyProgress) {
    struct Size {
        std::int32_t width;
        std::int32_t height;
    };
    const Size sizes[] = {
        {100000, 100000},  // 30 GB of rows
        {kInt32Max, 1},    // 3·width overflows 32 bits
        {1, kInt32Max},    // 4·height overflows 32 bits
        {0, 10},          {10, -1},
    };
    for (const Size& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height);
        bool called = false;
        EXPECT_THROW(MakePage({nullptr, size.width, size.height}, {}, {},
                              [&](std::int32_t) { called = true; }),
                     std::bad_alloc);
        EXPECT_FALSE(called);
    }
}

TEST(MakePage, passesOnAFailureInTheMiddleOfTheRunOnceItsThreadsHaveEnded) {
    // A shortage reported in the middle of the run, while other threads are still at work on
    // a tall picture: they are waited for, and the failure comes out.
    for (const std::int32_t height : {8, 400}) {
        SCOPED_TRACE(::testing::Message() << "height " << height);
        const DibImage tall = MakePicture(
            12, height, [](std::int32_t x, std::int32_t) { return Grey(x < 6 ? 0 : 255); });
        EXPECT_THROW(MakePage(RowsOf(tall), {}, test::OnThreads(2),
                              [](std::int32_t value) {
                                  if (value == 50) {
                                      throw std::bad_alloc();
                                  }
                              }),
                     std::bad_alloc);
    }
}

}  // namespace
}  // namespace orvane::engine
