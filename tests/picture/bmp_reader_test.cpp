// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/bmp_reader.h"
#include "picture/bmp_headers.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "picture/bmp_builder.h"
#include "support/test_support.h"

namespace orvane::picture {
namespace {

using orvane::testing::Bgr;
using orvane::testing::BmpParts;
using orvane::testing::PadRows;
using orvane::testing::PixelAt;
using orvane::testing::PutLe;
using orvane::testing::TempDir;
using orvane::testing::WriteBytes;

// Builds BMP files in memory, passes them to ReadBmpFile through a temporary file, and checks
// either the pixels that come back or the kind of refusal. BmpParts supplies a consistent file and
// each case bends the fields it is about. The accepted files cover stored 24-bit rows, palettes,
// the header and mask layouts, and the scaling of channels. The refusals also pin down the order
// of the reader's checks: depth before compression, the size limit before the file's length, and
// the length before the allocation.
constexpr std::uint32_t kBitfields = 3;
// Unlike kBitfields, this is used with four masks, the last one for alpha.
constexpr std::uint32_t kAlphaBitfields = 6;

// Goes through a real file because ReadBmpFile takes a path and not a buffer.
ReadResult ReadBytesAsBmp(const std::vector<std::uint8_t>& bytes) {
    TempDir dir;
    const auto path = dir / "picture.bmp";
    WriteBytes(path, bytes);
    return ReadBmpFile(path);
}

// Copies the whole buffer, fill bytes included, so that a comparison covers the padding as well as
// the colours.
std::vector<std::uint8_t> BitsOf(const DibImage& image) {
    return {image.bits.data(), image.bits.data() + image.bits.size()};
}

// The fill bytes behind each row's pixels, all rows together.
std::vector<std::uint8_t> FillBytesOf(const DibImage& image) {
    std::vector<std::uint8_t> fill;
    for (std::int32_t row = 0; row < image.height; ++row) {
        // The pixels of a row end at width * 3 and the row itself at stride(). A width of 3 has 9
        // pixel bytes in a row of 12, which leaves 3 fill bytes.
        for (std::int32_t i = image.width * 3; i < image.stride(); ++i) {
            fill.push_back(image.bits.data()[row * image.stride() + i]);
        }
    }
    return fill;
}

// --- 24-bit files taken as stored ---------------------------------------------------------

class BmpStoredRows : public ::testing::TestWithParam<std::int32_t> {};

// A bottom-up 24-bit file with a 40-byte info header must give back its rows with their 0xEE fill.
// The top-down and the 124-byte-header variants in BmpLayouts must come back with zero fill
// instead.
TEST_P(BmpStoredRows, keepsRowsFillBytesAndInfoHeaderByteForByte) {
    const std::int32_t width = GetParam();
    const std::int32_t height = 2;
    std::vector<std::vector<std::uint8_t>> rows;
    for (std::int32_t y = 0; y < height; ++y) {
        std::vector<std::uint8_t> row;
        for (std::int32_t i = 0; i < width * 3; ++i) {
            // The values differ by row and by position: row 0 starts 1, 4, 7 and row 1 starts 8,
            // 11, 14. Swapped rows or shifted bytes therefore fail the comparison.
            row.push_back(static_cast<std::uint8_t>(1 + 7 * y + 3 * i));
        }
        rows.push_back(row);
    }
    BmpParts parts;
    parts.width = width;
    parts.height = height;
    parts.sizeImage = 0;  // allowed for uncompressed files
    // A fill other than zero shows whether the padding was kept or written anew.
    parts.pixels = PadRows(rows, 0xEE);
    // Copied before the trailing bytes are added below, because the expected buffer ends with the
    // last row.
    const std::vector<std::uint8_t> pixels = parts.pixels;
    parts.fileSize = 0;  // the true length of the file counts, not bfSize
    parts.pixels.insert(parts.pixels.end(), {9, 9, 9, 9, 9});  // trailing bytes are not rows
    const std::vector<std::uint8_t> bytes = parts.bytes();

    const ReadResult result = ReadBytesAsBmp(bytes);

    ASSERT_TRUE(result.ok()) << orvane::testing::WordsOf(result);
    const DibImage& image = result->image;
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
    EXPECT_EQ(BitsOf(image), pixels);
    // At width 5 a row is 15 bytes padded to 16, so the buffer holds 32 bytes and none of the five
    // trailing ones.
    EXPECT_EQ(image.bits.size(), static_cast<std::size_t>(StrideFor(width) * height));
}

// Widths 1 to 5 give rows of 3, 6, 9, 12 and 15 bytes, so every possible fill length occurs: 1, 2,
// 3, 0 and 1 again.
INSTANTIATE_TEST_SUITE_P(Widths, BmpStoredRows, ::testing::Values(1, 2, 3, 4, 5));

// --- 8-bit palette files ------------------------------------------------------------------

std::vector<std::uint8_t> Entry(Bgr colour, std::uint8_t reserved = 0x77) {
    // A colour table entry is stored blue first, with a reserved byte last. Its non-zero default
    // would show up if it were taken for a channel.
    return {colour.b, colour.g, colour.r, reserved};
}

// clrUsed stays 0, which for 8-bit files stands for a full table of 256 entries, yet the file
// holds four. The reader must accept that as long as the pixels use entries that exist.
TEST(BmpEightBit, expandsEachIndexToItsColourEntryAndBuildsA24BitHeader) {
    const std::vector<Bgr> table = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {200, 210, 220}};
    BmpParts parts;
    parts.width = 3;
    parts.height = 2;
    parts.bitCount = 8;
    for (const Bgr& colour : table) {
        const auto entry = Entry(colour);
        parts.palette.insert(parts.palette.end(), entry.begin(), entry.end());
    }
    // Bottom row first in the file. The fill index 0xEE is never looked up.
    parts.pixels = PadRows({{0, 1, 2}, {3, 0, 1}}, 0xEE);

    const ReadResult result = ReadBytesAsBmp(parts.bytes());

    ASSERT_TRUE(result.ok()) << orvane::testing::WordsOf(result);
    const DibImage& image = result->image;
    // Three pixels of 3 bytes are padded to 12, and there are two rows.
    ASSERT_EQ(image.bits.size(), 24u);
    // PixelAt counts y from the top, so the second row in the file, {3, 0, 1}, is expected at y =
    // 0 and the first one, {0, 1, 2}, at y = 1.
    EXPECT_EQ(PixelAt(image, 0, 0), table[3]);
    EXPECT_EQ(PixelAt(image, 1, 0), table[0]);
    EXPECT_EQ(PixelAt(image, 2, 0), table[1]);
    EXPECT_EQ(PixelAt(image, 0, 1), table[0]);
    EXPECT_EQ(PixelAt(image, 1, 1), table[1]);
    EXPECT_EQ(PixelAt(image, 2, 1), table[2]);
    // Two rows with 3 fill bytes each. They must be zero although the file's index rows are padded
    // with 0xEE.
    EXPECT_EQ(FillBytesOf(image), std::vector<std::uint8_t>(6, 0));
}

TEST(BmpEightBit, indexesBeyondAShortColourTableGiveBlackNotTheBytesBehindIt) {
    // 16 entries, then the index rows right behind them: a reader that took 256 entries would
    // read the rows as colours.
    BmpParts parts;
    parts.width = 20;
    parts.height = 1;
    parts.bitCount = 8;
    // States the true number of entries, so every index from 16 up has no colour of its own.
    parts.clrUsed = 16;
    std::vector<Bgr> table;
    for (std::uint8_t i = 0; i < 16; ++i) {
        // Blue is at least 1 and green at least 100, so no entry is black. A black pixel can then
        // only mean that its index was out of range.
        table.push_back({static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(100 + i),
                         static_cast<std::uint8_t>(255 - i)});
        const auto entry = Entry(table.back());
        parts.palette.insert(parts.palette.end(), entry.begin(), entry.end());
    }
    std::vector<std::uint8_t> indexes;
    for (std::uint8_t i = 0; i < 16; ++i) {
        // Indexes fall while columns rise, so a reader that used the column as the index would
        // fail. Column 0 holds index 15, whose entry is blue 16, green 115, red 240.
        indexes.push_back(static_cast<std::uint8_t>(15 - i));
    }
    // The first index past the table, its neighbour, one far out and the largest a byte can hold.
    // They bring the row to 20 bytes, which needs no fill.
    indexes.insert(indexes.end(), {16, 17, 200, 255});
    parts.pixels = PadRows({indexes}, 0x99);

    const ReadResult result = ReadBytesAsBmp(parts.bytes());

    ASSERT_TRUE(result.ok()) << orvane::testing::WordsOf(result);
    for (std::int32_t x = 0; x < 20; ++x) {
        SCOPED_TRACE("column " + std::to_string(x));
        // Bgr{} is black. The condition also keeps 15 - x from going below zero in the last four
        // columns.
        EXPECT_EQ(PixelAt(result->image, x, 0), x < 16 ? table[15 - x] : Bgr{});
    }
}

// --- every accepted layout gives the same picture -----------------------------------------

// A 3 × 3 picture whose channels are all 0 or 255, so that every depth stores it exactly.
Bgr TestColour(std::int32_t x, std::int32_t y) {
    // The pixel's number supplies the channels: bit 0 blue, bit 1 green, bit 2 red. Pixel (2, 1)
    // is number 5, so blue and red are on. Number 8, at (2, 2), wraps to 0 and is black like (0,
    // 0).
    const int bits = (y * 3 + x) % 8;
    const auto on = [](bool set) { return static_cast<std::uint8_t>(set ? 255 : 0); };
    return {on(bits & 1), on(bits & 2), on(bits & 4)};
}

// One way to store the TestColour picture. Encode turns it into a file and BmpLayouts reads it
// back, so a new layout needs no more than another entry in the list of values.
struct Layout {
    const char* name;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t infoSize;
    // Written to the file as a negative height, with the top row first.
    bool topDown;
    // Red, green, blue (and alpha) masks written to the file; for BI_RGB files the masks the
    // depth implies, used only to encode the test pixels.
    std::vector<std::uint32_t> masks;
};

// GoogleTest finds this overload through the argument's namespace and prints the name instead of
// the raw bytes of the struct.
void PrintTo(const Layout& layout, std::ostream* out) {
    *out << layout.name;
}

// Three channels of 5 bits leave bit 15 of the pixel unused.
const std::vector<std::uint32_t> kRgb555 = {0x7C00, 0x03E0, 0x001F};
// Green has 6 bits here, so its largest value is 63 where red and blue stop at 31.
const std::vector<std::uint32_t> kRgb565 = {0xF800, 0x07E0, 0x001F};
const std::vector<std::uint32_t> kXrgb = {0x00FF0000, 0x0000FF00, 0x000000FF};
// Each channel sits one byte higher than in kXrgb, so a reader that ignored the masks and assumed
// the usual byte order would mix up the colours.
const std::vector<std::uint32_t> kRgbx = {0xFF000000, 0x00FF0000, 0x0000FF00};
// Encode uses the first three masks for colour. The alpha bits lie outside them and are therefore
// set in every pixel, which must not change the result.
const std::vector<std::uint32_t> kArgb = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};

BmpParts Encode(const Layout& layout) {
    constexpr std::int32_t kSize = 3;
    BmpParts parts;
    parts.width = kSize;
    // Only the sign differs. The reader must still report a height of 3.
    parts.height = layout.topDown ? -kSize : kSize;
    parts.bitCount = layout.bitCount;
    parts.compression = layout.compression;
    parts.infoSize = layout.infoSize;
    // Files without masks must not get any written: they would stand between the header and the
    // palette or pixels. The reader then has to work from the masks the depth implies.
    if (layout.compression != 0) {
        parts.masks = layout.masks;
    }
    if (layout.bitCount == 8) {
        // In row 0 the pixel's number equals x, so entry i is the colour whose bits spell i. The
        // index rows below rely on that.
        for (std::int32_t i = 0; i < 8; ++i) {
            const auto entry = Entry(TestColour(i, 0));
            parts.palette.insert(parts.palette.end(), entry.begin(), entry.end());
        }
    }
    std::vector<std::vector<std::uint8_t>> rows;
    for (std::int32_t fileRow = 0; fileRow < kSize; ++fileRow) {
        // In a bottom-up file, file row 0 holds y = 2. In a top-down file it holds y = 0.
        const std::int32_t y = layout.topDown ? fileRow : kSize - 1 - fileRow;
        std::vector<std::uint8_t> row;
        for (std::int32_t x = 0; x < kSize; ++x) {
            const Bgr c = TestColour(x, y);
            if (layout.bitCount == 8) {
                // The same number as in TestColour, and the two must change together, since it
                // picks the palette entry built above.
                row.push_back(static_cast<std::uint8_t>((y * 3 + x) % 8));
            } else if (layout.bitCount == 24) {
                row.insert(row.end(), {c.b, c.g, c.r});
            } else {
                const auto& m = layout.masks;
                // Bits outside the colour masks are set: they must not leak into a channel.
                std::uint32_t pixel = ~(m[0] | m[1] | m[2]);
                // A channel that is on fills its whole mask and one that is off leaves it zero.
                // These read back as exactly 255 and 0 at any mask width, so rounding plays no
                // part here.
                pixel |= (c.r ? m[0] : 0) | (c.g ? m[1] : 0) | (c.b ? m[2] : 0);
                // A 16-bit pixel keeps just the low two bytes. With kRgb555 a black pixel is
                // 0xFFFF8000 before the cut and 0x8000 in the file, so the unused top bit is still
                // set.
                orvane::testing::AppendLe(row, pixel, layout.bitCount / 8);
            }
        }
        rows.push_back(row);
    }
    // The fill depends on the depth: rows of 3, 6, 9 and 12 bytes at 8, 16, 24 and 32 bits get 1,
    // 2, 3 and 0 fill bytes.
    parts.pixels = PadRows(rows, 0xEE);
    return parts;
}

class BmpLayouts : public ::testing::TestWithParam<Layout> {};

// All layouts share these expectations, so nothing of the file's row order, depth or fill may show
// in the result.
TEST_P(BmpLayouts, givesTheSamePictureBottomUpWithZeroFillAndABuiltHeader) {
    const Layout& layout = GetParam();
    const ReadResult result = ReadBytesAsBmp(Encode(layout).bytes());

    ASSERT_TRUE(result.ok()) << orvane::testing::WordsOf(result);
    const DibImage& image = result->image;
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 3);
    EXPECT_EQ(result->image.height, 3);
    for (std::int32_t y = 0; y < 3; ++y) {
        for (std::int32_t x = 0; x < 3; ++x) {
            SCOPED_TRACE("x " + std::to_string(x) + ", y " + std::to_string(y));
            EXPECT_EQ(PixelAt(image, x, y), TestColour(x, y));
        }
    }
    // Three rows of 9 pixel bytes in a stride of 12 leave 9 fill bytes in all. Encode wrote 0xEE
    // wherever it padded.
    EXPECT_EQ(FillBytesOf(image), std::vector<std::uint8_t>(9, 0));
}

// With a 40-byte header the masks follow it; with 52, 108 or 124 bytes they lie inside it at
// offset 40, and 52 is just long enough for three. The function at the end makes each name part of
// a test name, so names must be unique and consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Layouts, BmpLayouts,
    ::testing::Values(
        Layout{"Palette", 8, 0, 40, false, {}}, Layout{"PaletteTopDown", 8, 0, 40, true, {}},
        Layout{"PaletteV5Header", 8, 0, 124, false, {}},
        Layout{"Rgb555", 16, 0, 40, false, kRgb555},
        Layout{"Rgb555TopDown", 16, 0, 40, true, kRgb555},
        Layout{"Bitfields565", 16, kBitfields, 40, false, kRgb565},
        Layout{"Bitfields565V4HeaderTopDown", 16, kBitfields, 108, true, kRgb565},
        Layout{"Rgb24TopDown", 24, 0, 40, true, {}}, Layout{"Rgb24V5Header", 24, 0, 124, false, {}},
        Layout{"Xrgb32", 32, 0, 40, false, kXrgb}, Layout{"Xrgb32TopDown", 32, 0, 40, true, kXrgb},
        Layout{"Bitfields32In52ByteHeader", 32, kBitfields, 52, false, kRgbx},
        Layout{"Bitfields32V5Header", 32, kBitfields, 124, false, kRgbx},
        Layout{"AlphaBitfields32", 32, kAlphaBitfields, 40, false, kArgb}),
    [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

// --- channel scaling of 16- and 32-bit pixels ---------------------------------------------

struct ChannelCase {
    const char* name;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::vector<std::uint32_t> masks;  // red, green, blue; empty for BI_RGB
    // Written least significant byte first, in bitCount / 8 bytes.
    std::uint32_t pixel;
    // In the order blue, green, red, while the masks are listed red first.
    Bgr expected;
};

void PrintTo(const ChannelCase& c, std::ostream* out) {
    *out << c.name;
}

class BmpChannels : public ::testing::TestWithParam<ChannelCase> {};

// The file is a single pixel, as BmpParts has a width and height of 1 by default. The expected
// byte is the masked value times 255, divided by the mask's largest value and rounded to nearest.
// For a split mask that divisor is the mask itself: 0xF00 is 3840, 0xF0F is 3855, and 3840 * 255 /
// 3855 gives 254.
TEST_P(BmpChannels, stretchesEachMaskedValueToAByteWithRounding) {
    const ChannelCase& c = GetParam();
    BmpParts parts;
    parts.bitCount = c.bitCount;
    parts.compression = c.compression;
    parts.masks = c.masks;
    std::vector<std::uint8_t> row;
    orvane::testing::AppendLe(row, c.pixel, c.bitCount / 8);
    // A 16-bit pixel gets two fill bytes, as a row must be a multiple of 4.
    parts.pixels = PadRows({row});

    const ReadResult result = ReadBytesAsBmp(parts.bytes());

    ASSERT_TRUE(result.ok()) << orvane::testing::WordsOf(result);
    EXPECT_EQ(PixelAt(result->image, 0, 0), c.expected);
}

// In MaskBeyondSixteenBits the blue mask has to be cut to the pixel's 16 bits first, which leaves
// 0x1F and makes 31 full blue. Divided by the uncut 0x1001F, 31 * 255 would round to 0.
INSTANTIATE_TEST_SUITE_P(
    Masks, BmpChannels,
    ::testing::Values(
        // 5 bits: 16 → 131.6, 1 → 8.2; the unused top bit is ignored.
        ChannelCase{"Rgb555", 16, 0, {}, 0x8000 | (16 << 10) | (1 << 5) | 31, {255, 8, 132}},
        // 6-bit green: 32 → 129.5, 1 → 4.05.
        ChannelCase{"Bitfields565", 16, kBitfields, kRgb565, (31 << 11) | (32 << 5), {0, 130, 255}},
        ChannelCase{
            "Bitfields565Ones", 16, kBitfields, kRgb565, (1 << 11) | (1 << 5) | 1, {8, 4, 8}},
        // A mask bit above a 16-bit pixel does not shrink the blue range.
        ChannelCase{"MaskBeyondSixteenBits",
                    16,
                    kBitfields,
                    {0x7C00, 0x03E0, 0x1001F},
                    0x001F,
                    {255, 0, 0}},
        // Bytes blue, green, red, unused.
        ChannelCase{"Xrgb32", 32, 0, {}, 0xAB'FE'80'10, {0x10, 0x80, 0xFE}},
        // 10-10-10: 512 → 127.6.
        ChannelCase{"TenBitChannels",
                    32,
                    kBitfields,
                    {0x3FF00000, 0x000FFC00, 0x000003FF},
                    (1023u << 20) | (512u << 10),
                    {0, 128, 255}},
        // Red takes all 32 bits (0x80000F00 → 128.0), green has no bits, blue's are split
        // (0xF00 of 0xF0F → 254.0).
        ChannelCase{"FullEmptyAndSplitMasks",
                    32,
                    kBitfields,
                    {0xFFFFFFFF, 0, 0x00000F0F},
                    0x80000F00,
                    {254, 0, 128}}),
    [](const ::testing::TestParamInfo<ChannelCase>& info) { return std::string(info.param.name); });

// --- refusals -----------------------------------------------------------------------------

BmpParts Valid24(std::int32_t width = 2, std::int32_t height = 2) {
    BmpParts parts;
    parts.width = width;
    parts.height = height;
    // By default two rows of 8 bytes, so the pixels start at offset 54 and the file ends at 70;
    // the offset cases count on this. A negative argument would turn into an enormous size here,
    // which is why the negative width is set afterwards.
    parts.pixels.assign(static_cast<std::size_t>(StrideFor(width) * height), 0x40);
    return parts;
}

// A 24-bit file that claims a size without holding its rows.
BmpParts Claiming(std::int32_t width, std::int32_t height) {
    BmpParts parts;
    parts.width = width;
    parts.height = height;
    // These 16 bytes are too few for every claim made in this document, so the error tells which
    // check came first. A small claim such as 2 × -3 ends as CannotOpen, while 65500 × 65500 ends
    // as OutOfMemory.
    parts.pixels.assign(16, 0x40);
    return parts;
}

BmpParts WithDepth(std::uint16_t bitCount, std::uint32_t compression = 0) {
    BmpParts parts = Valid24(4, 2);
    parts.bitCount = bitCount;
    parts.compression = compression;
    // Enough for 4 × 2 pixels at every depth tried, since 64 bits need 4 * 8 * 2 = 64 bytes. A
    // refusal therefore comes from the depth or compression and not from missing rows.
    parts.pixels.assign(64, 0x11);
    return parts;
}

std::vector<std::uint8_t> Truncated(std::vector<std::uint8_t> bytes, std::size_t size) {
    // The size must be below the current one, because resize would otherwise append zeros.
    bytes.resize(size);
    return bytes;
}

struct RefusalCase {
    const char* name;
    // A function, so that each file is built when its test runs and not while the list of cases is
    // set up.
    std::function<std::vector<std::uint8_t>()> bytes;
    ErrorKind error;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class BmpRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BmpRefusals, refuseWithTheirReasonAndNoPicture) {
    const RefusalCase& c = GetParam();
    const ReadResult result = ReadBytesAsBmp(c.bytes());
    // Stops the test here if a picture came back, before error() is asked for.
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, c.error);
    EXPECT_FALSE(orvane::testing::WordsOf(result).empty());
}

const auto kCannotOpen = ErrorKind::CannotOpen;
const auto kDepth = ErrorKind::UnsupportedDepth;
const auto kMemory = ErrorKind::OutOfMemory;

INSTANTIATE_TEST_SUITE_P(
    MalformedFiles, BmpRefusals,
    ::testing::Values(
        RefusalCase{"EmptyFile", [] { return std::vector<std::uint8_t>{}; }, kCannotOpen},
        RefusalCase{"OneByte", [] { return std::vector<std::uint8_t>{'B'}; }, kCannotOpen},
        RefusalCase{"NotBM",
                    [] {
                        auto b = Valid24().bytes();
                        // The rest of the file stays valid, so the signature alone must cause the
                        // refusal.
                        b[1] = 'A';
                        return b;
                    },
                    kCannotOpen},
        RefusalCase{"OnlyFileHeader", [] { return Truncated(Valid24().bytes(), 14); }, kCannotOpen},
        RefusalCase{"InfoHeaderCut", [] { return Truncated(Valid24().bytes(), 30); }, kCannotOpen},
        RefusalCase{"Os2CoreHeader",
                    [] {
                        BmpParts p = Valid24();
                        // Changes the size field alone: the builder still writes 40 header bytes,
                        // so the file is not short.
                        p.infoSize = 12;
                        return p.bytes();
                    },
                    kCannotOpen},
        RefusalCase{"InfoHeaderOf39Bytes",
                    [] {
                        BmpParts p = Valid24();
                        // One byte below the 40 that the accepted files use.
                        p.infoSize = 39;
                        return p.bytes();
                    },
                    kCannotOpen},
        RefusalCase{"V5HeaderCut",
                    [] {
                        BmpParts p = Valid24();
                        p.infoSize = 124;
                        p.pixels.clear();
                        // Keeps 100 of the 124 header bytes. The 40 standard ones are whole, so a
                        // reader that checked for those alone would go on.
                        return Truncated(p.bytes(), 14 + 100);
                    },
                    kCannotOpen},
        RefusalCase{"HeaderSizeBeyondAnyFile",
                    [] {
                        auto b = Valid24().bytes();
                        // Offset 14 is the info header's size field. Added to 14 in 32 bits, this
                        // value would wrap round to 13 and look like a small header.
                        PutLe(b, 14, 0xFFFFFFFF, 4);
                        return b;
                    },
                    kCannotOpen},
        RefusalCase{"Rle8", [] { return WithDepth(8, 1).bytes(); }, kCannotOpen},
        // A bit count of 0 is below 8 like any other: the depth refusal, whatever the pixels.
        RefusalCase{"JpegInside", [] { return WithDepth(0, 4).bytes(); }, kDepth},
        RefusalCase{"PngInside", [] { return WithDepth(0, 5).bytes(); }, kDepth},
        RefusalCase{"BitfieldsAt24Bits",
                    [] {
                        BmpParts p = WithDepth(24, kBitfields);
                        // Masks are present, so the refusal is for the combination with 24 bits
                        // and not for missing masks.
                        p.masks = kXrgb;
                        return p.bytes();
                    },
                    kCannotOpen},
        RefusalCase{"BitfieldsAt8Bits",
                    [] {
                        BmpParts p = WithDepth(8, kBitfields);
                        p.masks = kXrgb;
                        return p.bytes();
                    },
                    kCannotOpen},
        RefusalCase{"PixelsOverlapMasks",
                    [] {
                        BmpParts p = WithDepth(16, kBitfields);
                        p.masks = kRgb565;
                        // The three masks take up bytes 54 to 65, so this offset makes the first
                        // mask the start of the pixels.
                        p.offBits = 54;
                        return p.bytes();
                    },
                    kCannotOpen},
        RefusalCase{"ZeroWidth", [] { return Valid24(0, 2).bytes(); }, kCannotOpen},
        RefusalCase{"ZeroHeight", [] { return Valid24(2, 0).bytes(); }, kCannotOpen},
        RefusalCase{"NegativeWidth",
                    [] {
                        BmpParts p = Valid24();
                        p.width = -2;
                        return p.bytes();
                    },
                    kCannotOpen},
        RefusalCase{"NoBits", [] { return WithDepth(0).bytes(); }, kDepth},
        RefusalCase{"SeventeenBits", [] { return WithDepth(17).bytes(); }, kCannotOpen},
        RefusalCase{"FortyEightBits", [] { return WithDepth(48).bytes(); }, kCannotOpen},
        RefusalCase{"SixtyFourBits", [] { return WithDepth(64).bytes(); }, kCannotOpen},
        RefusalCase{"Rows24OneByteShort",
                    [] {
                        BmpParts p = Valid24(5, 3);
                        // Rows of 15 bytes are padded to 16, so three need 48 and 47 remain. The
                        // missing byte is fill, but it still counts.
                        p.pixels.pop_back();
                        p.fileSize = 54 + 48;  // bfSize claims the full rows
                        return p.bytes();
                    },
                    kCannotOpen},
        RefusalCase{"IndexRowsShort",
                    [] {
                        BmpParts p = WithDepth(8);
                        p.width = 5;  // rows of 8 bytes
                        p.height = 3;
                        // Three rows need 24 bytes, one more than there are.
                        p.pixels.assign(23, 0);
                        return p.bytes();
                    },
                    kCannotOpen},
        RefusalCase{"Rows32Short",
                    [] {
                        BmpParts p = WithDepth(32);
                        p.width = 3;
                        p.height = 2;
                        // Rows of 32-bit pixels need no fill, so this is exactly one byte short.
                        p.pixels.assign(3 * 4 * 2 - 1, 0);
                        return p.bytes();
                    },
                    kCannotOpen},
        RefusalCase{"TopDownRowsShort",
                    [] {
                        // Two of three rows of 8 bytes.
                        return Claiming(2, -3).bytes();
                    },
                    kCannotOpen},
        RefusalCase{"OffsetBeyondEnd",
                    [] {
                        BmpParts p = Valid24();
                        // The file is 54 + 16 = 70 bytes long, so this points one past its end.
                        p.offBits = 54 + 16 + 1;
                        return p.bytes();
                    },
                    kCannotOpen},
        RefusalCase{"OffsetInsideHeaders",
                    [] {
                        BmpParts p = Valid24();
                        // Lies within the info header, which covers bytes 14 to 53.
                        p.offBits = 20;
                        return p.bytes();
                    },
                    kCannotOpen},
        RefusalCase{"OffsetMaximal",
                    [] {
                        BmpParts p = Valid24();
                        // Adding the 16 bytes of rows to this in 32 bits would wrap round to 15
                        // and seem to fit.
                        p.offBits = 0xFFFFFFFF;
                        return p.bytes();
                    },
                    kCannotOpen},
        RefusalCase{"HugeClaim", [] { return Claiming(65500, 65500).bytes(); }, kMemory},
        RefusalCase{"WidestClaim", [] { return Claiming(INT32_MAX, 1).bytes(); }, kMemory},
        RefusalCase{"LowestHeight", [] { return Claiming(1, INT32_MIN).bytes(); }, kMemory},
        RefusalCase{"OneBit", [] { return WithDepth(1).bytes(); }, kDepth},
        RefusalCase{"TwoBits", [] { return WithDepth(2).bytes(); }, kDepth},
        RefusalCase{"FourBits", [] { return WithDepth(4).bytes(); }, kDepth},
        // The depth is judged before the compression.
        RefusalCase{"Rle4", [] { return WithDepth(4, 2).bytes(); }, kDepth},
        RefusalCase{"FifteenBits", [] { return WithDepth(15).bytes(); }, kDepth}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(BmpReader, depthRefusalComesBeforeTheOtherChecks) {
    // A four-bit top-down file is refused for its depth, whatever else it holds.
    BmpParts parts = WithDepth(4);
    // Seven pixels of 4 bits take 4 bytes a row, so the 64 pixel bytes are ample for five rows and
    // the file is not short.
    parts.width = 7;
    parts.height = -5;
    const ReadResult result = ReadBytesAsBmp(parts.bytes());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ErrorKind::UnsupportedDepth);
    // The wording is compared exactly, so a change to the message has to be made here too.
    EXPECT_EQ(result.error().detail, "4 bits per pixel (8 or more are needed)");
}

// Reads `path` with only 1 GiB of address space to spare and exits with 0 when the file was
// refused as unopenable, with 1 otherwise. Meant for a child process.
[[noreturn]] void ReadWithLittleMemoryAndExit(const std::filesystem::path& path) {
    std::uint64_t pages = 0;
    // The first field of statm is the process's total address space, counted in pages.
    std::ifstream("/proc/self/statm") >> pages;
    // RLIMIT_AS caps the whole address space and not its growth, so what is already mapped has to
    // be added to the 1 GiB. Without it a large test program could be over the limit from the
    // start.
    const rlim_t budget = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{1} << 30);
    const rlimit limit{budget, budget};
    ::setrlimit(RLIMIT_AS, &limit);
    const ReadResult result = ReadBmpFile(path);
    // Leaves at once, without static destructors or exit handlers, which belong to the test
    // program and not to this child.
    std::_Exit(!result.ok() && result.error().kind == ErrorKind::CannotOpen ? 0 : 1);
}

TEST(BmpReader, shortFileIsRefusedBeforeItsClaimedRowsAreAllocated) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    // Nested in its own #if because a preprocessor without __has_feature could not parse the call
    // as part of the #elif condition.
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
#endif
    // 30000 × 20000 pixels need 1.8 GB, within the size limit, but the file holds 16 bytes.
    // A reader that allocated before checking the file's length would run out of memory
    // instead of refusing the file.
    TempDir dir;
    const auto path = dir / "claims.bmp";
    // In the threadsafe style the child runs this test again from the top, so it writes and reads
    // a file of its own.
    WriteBytes(path, Claiming(30000, 20000).bytes());
    // The child is the test program started again, unless the environment asks for a plain
    // fork (GTEST_DEATH_TEST_STYLE=fast: a cross-build's tests, run by an emulator, cannot
    // start their own program directly).
    if (std::getenv("GTEST_DEATH_TEST_STYLE") == nullptr) {
        ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    }
    // The exit code is all that comes back from the child: 0 for a CannotOpen refusal, 1 for any
    // other result. A child that dies for lack of memory fails the test as well.
    EXPECT_EXIT(ReadWithLittleMemoryAndExit(path), ::testing::ExitedWithCode(0), "");
}

TEST(BmpReader, missingFileAndFolderCannotBeOpened) {
    TempDir dir;
    // Linux lets a folder be opened for reading and fails at the first read, so a successful open
    // alone does not prove that there is a file.
    for (const auto& path : {dir / "absent.bmp", dir.path()}) {
        SCOPED_TRACE(path.string());
        const ReadResult result = ReadBmpFile(path);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error().kind, ErrorKind::CannotOpen);
        EXPECT_FALSE(orvane::testing::WordsOf(result).empty());
    }
}

TEST(BmpReader, aPictureTooLargeToHoldIsRefusedWithItsSize) {
    // Rows of 196500 bytes times 32000 make about 6.3 GB, beyond the limit that the 1.8 GB claim
    // above stays within. The file is also short, so this shows that the size is judged first.
    const ReadResult result = ReadBytesAsBmp(Claiming(65500, 32000).bytes());
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ErrorKind::OutOfMemory);
    EXPECT_EQ(orvane::testing::WordsOf(result), "picture too large: 65500 × 32000");
}

}  // namespace
}  // namespace orvane::picture
