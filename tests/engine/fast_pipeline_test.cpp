// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's one-pass pipeline against the literal five-pass pipeline, byte for byte: the
// toned page and its edge values, on random pictures of awkward sizes, on the sample
// photographs, for patterns and line tones far outside the slider ranges, with the plain
// kernel and the vector kernel of every instruction set the processor offers, on one thread
// and on several.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/line_art.h"
#include "engine/page_engine.h"
#include "engine/page_helpers.h"
#include "engine/reference_pipeline.h"
#include "picture/bmp_reader.h"
#include "picture/jpeg_codec.h"
#include "support/test_support.h"

namespace orvane::engine {
namespace {

using orvane::testing::Bgr;
using orvane::testing::MakePicture;
using picture::DibImage;
using picture::PixelBlock;
using test::RowsOf;

constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Patterns that take each branch of the edge rule: negative (outlines get small values), the
// slider range, 119/120 around d = 1920, 127/128 where flat areas turn to outline, and the
// ends of the 32-bit range.
const std::int32_t kPatterns[] = {-3, 0, 50, 119, 120, 127, 128, 200, kInt32Min, kInt32Max};

// How a page is toned: a line tone and colour.
struct Finish {
    std::int32_t lineTone;
    bool colorize;
};

std::ostream& operator<<(std::ostream& os, const Finish& f) {
    return os << "lineTone " << f.lineTone << ", colorize " << f.colorize;
}

const Finish kFinishes[] = {{255, false}, {128, true},       {0, true},         {300, false},
                            {-7, true},   {kInt32Min, true}, {kInt32Max, false}};

// Patches of flat colour with noise on top give both edges and quiet areas; the fill bytes at
// the row ends are random too, and must reach the page unchanged.
DibImage RandomPicture(std::int32_t width, std::int32_t height, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> coin(0, 3);
    DibImage image = MakePicture(width, height, [&](std::int32_t, std::int32_t) {
        const auto base = static_cast<std::uint8_t>(coin(random) == 0 ? 30 : 220);
        return Bgr{static_cast<std::uint8_t>(base ^ (byte(random) & 0x0F)),
                   static_cast<std::uint8_t>(coin(random) == 0 ? byte(random) : base), base};
    });
    for (std::int32_t m = 0; m < height; ++m) {
        for (std::int32_t i = 3 * width; i < image.stride(); ++i) {
            image.bits.data()[m * image.stride() + i] = static_cast<std::uint8_t>(byte(random));
        }
    }
    return image;
}

// Compares two pages and names the first differing byte by memory row and offset.
void ExpectSameRows(const PixelBlock& got, const PixelBlock& want, std::int32_t stride) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (got.data()[i] != want.data()[i]) {
            ADD_FAILURE() << "first difference in memory row " << i / stride << ", byte "
                          << i % stride << ": got " << int{got.data()[i]} << ", want "
                          << int{want.data()[i]};
            return;
        }
    }
}

// Compares edge values, one byte a pixel, with the blue bytes of an untoned page.
void ExpectEdgesOf(const PixelBlock& edges, const PixelBlock& untoned, std::int32_t width,
                   std::int32_t height) {
    ASSERT_EQ(edges.size(), static_cast<std::size_t>(width) * height);
    const std::int64_t stride = picture::StrideFor(width);
    for (std::int64_t m = 0; m < height; ++m) {
        for (std::int64_t x = 0; x < width; ++x) {
            const std::uint8_t got = edges.data()[m * width + x];
            const std::uint8_t want = untoned.data()[m * stride + 3 * x];
            if (got != want) {
                ADD_FAILURE() << "first different edge value in memory row " << m << ", pixel " << x
                              << ": got " << int{got} << ", want " << int{want};
                return;
            }
        }
    }
}

// Runs the literal pipeline once and the fast one with each kernel and thread count: its page
// and its edge values.
void ExpectSameAsReference(const DibImage& source, std::int32_t pattern, const Finish& finish,
                           const std::vector<std::int32_t>& threadCounts) {
    const PageValues values{pattern, finish.lineTone, finish.colorize};
    const PixelBlock toned = reference::RunReference(RowsOf(source), values, true);
    const PixelBlock untoned = reference::RunReference(RowsOf(source), values, false);
    test::ForEachKernel([&](Kernel kernel, const std::string& name) {
        for (const std::int32_t threads : threadCounts) {
            SCOPED_TRACE(::testing::Message()
                         << finish << ", " << name << " kernel, " << threads << " thread(s)");
            const Page page =
                MakePage(RowsOf(source), values, test::OnThreads(threads, kernel, true));
            ExpectSameRows(page.rows, toned, source.stride());
            ExpectEdgesOf(page.edges, untoned, source.width, source.height);
            ExpectSameRows(MakePage(RowsOf(source), values, test::OnThreads(threads, kernel)).rows,
                           toned, source.stride());
        }
    });
}

class FastPipeline : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(FastPipeline, matchesLiteralPipelineOnRandomPicturesOfAwkwardSizes) {
    struct Size {
        std::int32_t width;
        std::int32_t height;
    };
    std::vector<Size> sizes;
    for (std::int32_t width = 1; width <= 9; ++width) {
        for (const std::int32_t height : {1, 2, 3, 4, 5, 6, 9}) {
            sizes.push_back({width, height});
        }
    }
    // Around the 64 pixels the vector kernel takes at a time, and a few hundred pixels.
    for (const Size size : {Size{63, 6}, Size{64, 5}, Size{65, 7}, Size{130, 9}, Size{300, 6}}) {
        sizes.push_back(size);
    }
    std::uint32_t seed = 1;
    for (const Size& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height);
        const DibImage source = RandomPicture(size.width, size.height, seed++);
        for (const Finish& finish : kFinishes) {
            ExpectSameAsReference(source, GetParam(), finish, {1});
        }
    }
}

TEST_P(FastPipeline, matchesLiteralPipelineWhenTheRowsAreSharedByThreads) {
    // Tall enough for two and three bands; band edges fall inside the 5×5 windows.
    const DibImage pictures[] = {RandomPicture(7, 200, 77), RandomPicture(131, 257, 78)};
    for (const DibImage& source : pictures) {
        SCOPED_TRACE(::testing::Message() << source.width << " x " << source.height);
        for (const Finish& finish : {Finish{255, false}, Finish{128, true}}) {
            ExpectSameAsReference(source, GetParam(), finish, {1, 2, 3});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Patterns, FastPipeline, ::testing::ValuesIn(kPatterns));

TEST(FastPipeline, matchesLiteralPipelineOnTheSamplePhotographs) {
    const std::filesystem::path folder = ORVANE_SAMPLES_DIR;
    std::vector<DibImage> samples;
    for (const char* name : {"chelsea.jpg", "coffee.jpg"}) {
        picture::ReadResult read = picture::ReadJpegFile(folder / name);
        ASSERT_TRUE(read.ok()) << name << ": " << orvane::testing::WordsOf(read);
        samples.push_back(std::move(read->image));
    }
    picture::ReadResult bmp = picture::ReadBmpFile(folder / "astronaut.bmp");
    ASSERT_TRUE(bmp.ok()) << orvane::testing::WordsOf(bmp);
    samples.push_back(std::move(bmp->image));

    for (const DibImage& source : samples) {
        SCOPED_TRACE(::testing::Message() << source.width << " x " << source.height);
        for (const std::int32_t pattern : kPatterns) {
            SCOPED_TRACE(::testing::Message() << "pattern " << pattern);
            for (const Finish& finish : {Finish{255, false}, Finish{200, true}}) {
                ExpectSameAsReference(source, pattern, finish, {1, 2});
            }
        }
        for (const Finish& finish : kFinishes) {
            ExpectSameAsReference(source, 50, finish, {1});
        }
    }
}

// The filter used as a stream: each picture row is pushed from a buffer that is overwritten
// at once, and every page row is taken as soon as it is ready, which must be two rows later
// (the window reaches two rows down) or at the last row.
TEST(LineArtRows, makesEachPageRowTwoRowsAfterItsPictureRowFromCopiedRows) {
    for (const std::int32_t height : {1, 2, 3, 5, 12}) {
        for (const Finish& finish : {Finish{255, false}, Finish{100, true}}) {
            SCOPED_TRACE(::testing::Message() << "height " << height << ", " << finish);
            const DibImage source = RandomPicture(70, height, 300 + height);
            const PageValues values{50, finish.lineTone, finish.colorize};
            const PixelBlock want = reference::RunReference(RowsOf(source), values, true);
            const PixelBlock wantEdges = reference::RunReference(RowsOf(source), values, false);

            const EdgeRule rule(50);
            const PageTone tone = PageTone::Toned(values.toneBase(), values.colorize);
            LineArtRows filter(70, height, rule, tone, Kernel::Best());
            std::vector<std::uint8_t> row(3 * 70);
            std::vector<std::uint8_t> pageRow(3 * 70);
            std::vector<std::uint8_t> edges(70);
            std::int32_t taken = 0;
            while (filter.needsSourceRow()) {
                const std::int32_t y = filter.nextSourceRow();
                std::memcpy(row.data(), source.pixel(0, height - 1 - y), row.size());
                filter.pushSourceRow(row.data());
                std::memset(row.data(), 0xA5, row.size());
                const std::int32_t readyUpTo = y == height - 1 ? height - 1 : std::max(-1, y - 2);
                while (filter.pageRowReady()) {
                    ASSERT_LE(filter.nextPageRow(), readyUpTo);
                    filter.takePageRow(pageRow.data(), edges.data());
                    const std::ptrdiff_t offset = (height - 1 - taken) * source.stride();
                    EXPECT_EQ(0, std::memcmp(pageRow.data(), want.data() + offset, pageRow.size()))
                        << "page row " << taken;
                    for (std::ptrdiff_t x = 0; x < 70; ++x) {
                        ASSERT_EQ(edges[x], wantEdges.data()[offset + 3 * x])
                            << "page row " << taken << ", pixel " << x;
                    }
                    ++taken;
                }
                EXPECT_EQ(taken, readyUpTo + 1) << "after picture row " << y;
            }
            EXPECT_EQ(taken, height);
        }
    }
}

TEST(LineArtRows, bandsOfAnySizeMakeTheSameRowsAsTheWholePicture) {
    const DibImage source = RandomPicture(9, 17, 4242);
    for (const std::int32_t pattern : {50, 200}) {
        SCOPED_TRACE(::testing::Message() << "pattern " << pattern);
        const PageValues values{pattern, 255, false};
        const PixelBlock want = reference::RunReference(RowsOf(source), values, true);
        const EdgeRule rule(pattern);
        const PageTone tone = PageTone::Toned(values.toneBase(), false);
        for (const std::int32_t bandRows : {1, 2, 3, 5, 16}) {
            SCOPED_TRACE(::testing::Message() << bandRows << " rows a band");
            for (std::int32_t first = 0; first < source.height; first += bandRows) {
                LineArtRows filter(9, 17, rule, tone, Kernel::Best(), first, first + bandRows);
                EXPECT_EQ(filter.nextSourceRow(), std::max(0, first - 2));
                while (filter.needsSourceRow() || filter.pageRowReady()) {
                    if (filter.pageRowReady()) {
                        const std::int32_t y = filter.nextPageRow();
                        std::uint8_t pageRow[27];
                        filter.takePageRow(pageRow);
                        EXPECT_EQ(0, std::memcmp(pageRow, want.data() + (16 - y) * 28, 27))
                            << "page row " << y;
                    } else {
                        filter.pushSourceRow(source.pixel(0, 16 - filter.nextSourceRow()));
                    }
                }
                EXPECT_EQ(filter.nextPageRow(), std::min(first + bandRows, 17));
            }
        }
    }
}

TEST(ThreadsFor, usesWhatWasAskedForButNoBandUnderSixtyFourRows) {
    EXPECT_EQ(ThreadsFor(4000, 2), 2);
    EXPECT_EQ(ThreadsFor(4000, 1), 1);
    EXPECT_EQ(ThreadsFor(100, 4), 1);
    EXPECT_EQ(ThreadsFor(200, 4), 3);
    EXPECT_EQ(ThreadsFor(1, 0), 1);
    EXPECT_GE(ThreadsFor(100000, 0), 1);
}

}  // namespace
}  // namespace orvane::engine
