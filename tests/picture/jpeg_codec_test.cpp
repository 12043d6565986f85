// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/jpeg_codec.h"
#include "picture/bmp_headers.h"

#include <gtest/gtest.h>
#include <unistd.h>

// jpeglib.h uses FILE and size_t without including their headers.
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/jpeg_files.h"
#include "support/test_support.h"

namespace orvane::picture {
namespace {

using orvane::testing::Bgr;
using orvane::testing::MakePicture;
using orvane::testing::PixelAt;
using orvane::testing::ReadBytes;
using orvane::testing::TempDir;
using orvane::testing::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

// ---------------------------------------------------------------------------------------------
// libjpeg used directly, as a reference that knows nothing of bottom-up rows: scanline 0 is
// the top of the picture. Any libjpeg error here ends the test program, which is loud enough
// for fixtures that only ever handle valid data.

struct RawPicture {
    int width = 0;
    int height = 0;
    // Samples per pixel: 1 for grey, 3 for RGB, 4 for CMYK. The samples vector holds width ×
    // height × components values.
    int components = 3;
    std::vector<JSAMPLE> samples;  // top-down, interleaved, no padding
};

// Encodes with libjpeg at quality 100 with full-resolution chroma, so that colour does not
// bleed between the 8-row bands.
void EncodeReference(const std::filesystem::path& path, const RawPicture& picture,
                     orvane::testing::JpegColours colours, bool adobeMarker = true) {
    orvane::testing::JpegSettings settings;
    settings.colours = colours;
    settings.quality = 100;
    settings.fullChroma = true;
    settings.adobeMarker = adobeMarker ? 1 : 0;
    WriteBytes(path, orvane::testing::EncodeJpeg(picture.width, picture.height, settings,
                                                 picture.samples));
}

// Decodes any file to RGB, top-down.
RawPicture DecodeReference(const std::filesystem::path& path) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager must be in place before jpeg_create_decompress, because that call already
    // reports its errors through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_NE(file, nullptr);
    // The check above does not stop the function, and a fatal ASSERT cannot be used where a value
    // is returned. The empty picture has size 0 × 0, so a caller's check of the dimensions fails
    // as well.
    if (file == nullptr) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // This has to come between the two calls around it: jpeg_read_header sets a default output
    // colour space, and jpeg_start_decompress fixes the conversion and the output size.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    RawPicture picture;
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    picture.samples.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    // jpeg_read_scanlines advances output_scanline itself, so the loop needs no counter of its own
    // and the row address is worked out before each call.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.samples.data() + info.output_scanline * picture.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    // Finishing is allowed once the last scanline has been read. The file is closed last because
    // the decompressor reads from it until then.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return picture;
}

// Calls colour row by row from the top, so the samples come out in the order libjpeg expects, with
// each Bgr turned round into red, green, blue.
RawPicture RgbPicture(int width, int height, const std::function<Bgr(int x, int y)>& colour) {
    RawPicture picture{width, height, 3, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Bgr c = colour(x, y);
            picture.samples.insert(picture.samples.end(), {c.r, c.g, c.b});
        }
    }
    return picture;
}

// Swaps the stored RGB into the Bgr type that PixelAt also returns, so both can go to Near. Here y
// counts from the top: pixel (4, 4) of an 8-wide picture starts at sample (4 · 8 + 4) · 3 = 108.
Bgr ReferencePixel(const RawPicture& picture, int x, int y) {
    const JSAMPLE* p =
        picture.samples.data() + (static_cast<std::size_t>(y) * picture.width + x) * 3;
    return {p[2], p[1], p[0]};
}

// JPEG is lossy: colours are compared channel by channel within a tolerance.
::testing::AssertionResult Near(const Bgr& actual, const Bgr& expected, int tolerance) {
    // The channels are widened to int before subtracting, so a difference below zero does not
    // wrap. The largest of the three decides, so a good match in two channels cannot hide a bad
    // third.
    const int worst = std::max({std::abs(actual.b - expected.b), std::abs(actual.g - expected.g),
                                std::abs(actual.r - expected.r)});
    if (worst <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    // The braces turn the channels into int, as a stream would print a byte as a character.
    return ::testing::AssertionFailure()
           << "got (b " << int{actual.b} << ", g " << int{actual.g} << ", r " << int{actual.r}
           << "), expected (b " << int{expected.b} << ", g " << int{expected.g} << ", r "
           << int{expected.r} << ") within " << tolerance;
}

// The channels are listed blue, green, red, the order of a 24-bit DIB pixel in memory.
constexpr Bgr kRed{0, 0, 255};
constexpr Bgr kGreen{0, 255, 0};
constexpr Bgr kBlue{255, 0, 0};
constexpr Bgr kWhite{255, 255, 255};
constexpr Bgr kGrey{128, 128, 128};

// Bands of eight rows, the height of a JPEG block, so every block is one flat colour and
// comes back almost exactly; each band differs from its neighbours.
Bgr BandColour(int y) {
    constexpr std::array<Bgr, 4> kBands{kRed, kGreen, kBlue, kWhite};
    // The colours repeat after 32 rows: row 31 is white (31 / 8 = 3), row 32 is red again (4 % 4 =
    // 0).
    return kBands[static_cast<std::size_t>(y / 8) % kBands.size()];
}

// No row length is handed over, so the writer has to derive it from the width: three bytes a
// pixel, filled up to a multiple of four as in DibImage.
WriteResult WritePicture(const std::filesystem::path& path, const DibImage& picture) {
    return WriteJpegFile(path, picture.bits.data(), picture.width, picture.height);
}

// ---------------------------------------------------------------------------------------------
// The segments of a JPEG file from SOI up to and including SOS.

struct Segment {
    std::uint8_t marker = 0;
    Bytes body;           // without marker and length
    // Counted from the start of the file, so end − body.size() is where the body begins, which
    // allows a test to patch a header field in place.
    std::size_t end = 0;  // offset of the first byte after the segment
};

// Meant for files whose segments up to SOS are whole, as each stored length is used as it stands
// to find the next marker. A structural surprise is reported as a test failure and the segments
// found so far are returned.
std::vector<Segment> SegmentsUpToScan(const Bytes& file) {
    std::vector<Segment> segments;
    if (file.size() < 2 || file[0] != 0xFF || file[1] != 0xD8) {
        ADD_FAILURE() << "no SOI";
        return segments;
    }
    std::size_t at = 2;
    while (at + 4 <= file.size()) {
        if (file[at] != 0xFF) {
            ADD_FAILURE() << "no marker at " << at;
            break;
        }
        Segment segment;
        segment.marker = file[at + 1];
        // The stored length is big-endian and counts its own two bytes but not the two of the
        // marker. A three-component frame header stores 17: its body is the 15 bytes from at + 4,
        // and the next segment starts at at + 19.
        const std::size_t length = (file[at + 2] << 8) | file[at + 3];
        segment.body.assign(file.begin() + at + 4, file.begin() + at + 2 + length);
        segment.end = at + 2 + length;
        segments.push_back(segment);
        // Compressed data follows SOS without a length field, so walking on by lengths would no
        // longer work. The end of this last segment is therefore where the data begins.
        if (segment.marker == 0xDA) {
            break;
        }
        at = segment.end;
    }
    return segments;
}

std::vector<Segment> SegmentsWithMarker(const std::vector<Segment>& all, std::uint8_t marker) {
    std::vector<Segment> found;
    std::copy_if(all.begin(), all.end(), std::back_inserter(found),
                 [&](const Segment& s) { return s.marker == marker; });
    return found;
}

// Needs two bytes from at on. JPEG header fields have the high byte first: 02 FA gives 762.
std::uint16_t Be16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

// The example tables of the JPEG standard (Annex K), rows left to right, top to bottom.
constexpr std::array<int, 64> kLuminanceTable{
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr std::array<int, 64> kChrominanceTable{
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
// DQT segments list the 64 values in zig-zag order: entry k is table position kZigZag[k].
constexpr std::array<int, 64> kZigZag{
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// A standard table scaled for a quality as the IJG software does it: qualities from 50 up
// scale by 200 − 2·quality percent, rounded, kept within 1..255 for baseline files; listed in
// the order of a DQT segment.
std::array<int, 64> ScaledInFileOrder(const std::array<int, 64>& table, int quality) {
    // Quality 80 gives 40 percent and 90 gives 20. The quality must not be 0, which would divide
    // by zero.
    const int percent = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    std::array<int, 64> scaled{};
    for (std::size_t k = 0; k < 64; ++k) {
        // Adding 50 before the division rounds to nearest. At 40 percent the first luminance
        // value, 16, becomes (640 + 50) / 100 = 6, and entry 2 in file order takes table position
        // 8, where 12 becomes 5. At quality 100 the percentage is 0, and the lower bound lifts
        // each value to 1, since a quantiser of 0 is not valid.
        const int value = (table[kZigZag[k]] * percent + 50) / 100;
        scaled[k] = std::clamp(value, 1, 255);
    }
    return scaled;
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST(JpegWriting, writesBaselineJfifWithFullResolutionChromaAtQualityEighty) {
    TempDir dir;
    const auto path = dir / "page.jpg";
    // 640 pixels make rows of exactly 1920 bytes: no fill bytes.
    const DibImage page = MakePicture(640, 480, [](int x, int y) {
        // The casts let x and y wrap at 256, which does no harm here because the test looks at the
        // headers and not at the pixels.
        return Bgr{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90};
    });
    const WriteResult written = WritePicture(path, page);
    ASSERT_TRUE(written.ok()) << orvane::testing::WordsOf(written);

    const std::vector<Segment> segments = SegmentsUpToScan(ReadBytes(path));
    ASSERT_FALSE(segments.empty());

    // APP0 JFIF first, in dots per inch, 762 × 762.
    EXPECT_EQ(segments.front().marker, 0xE0);
    const Bytes& jfif = segments.front().body;
    // Fourteen bytes is a JFIF body without a thumbnail: identifier 5, version 2, unit 1, two
    // densities of 2 each and two thumbnail sizes of 1 each. The check must be fatal, as the lines
    // below index into the body.
    ASSERT_GE(jfif.size(), 14u);
    // The explicit length 5 keeps the closing zero in the expected string, which a plain literal
    // would lose.
    EXPECT_EQ(std::string(jfif.begin(), jfif.begin() + 5), std::string("JFIF\0", 5));
    EXPECT_EQ(jfif[7], 1) << "density unit";
    EXPECT_EQ(Be16(jfif, 8), 762);
    EXPECT_EQ(Be16(jfif, 10), 762);

    // One baseline frame of three components, each sampled 1×1: Y with table 0, Cb and Cr
    // with table 1.
    for (const std::uint8_t other : {0xC1, 0xC2, 0xC3}) {
        // These markers start extended sequential, progressive and lossless frames, so finding one
        // would mean the file is not baseline.
        EXPECT_TRUE(SegmentsWithMarker(segments, other).empty());
    }
    const auto frames = SegmentsWithMarker(segments, 0xC0);
    ASSERT_EQ(frames.size(), 1u);
    const Bytes& sof = frames.front().body;
    // Six bytes of precision, height, width and component count, then three per component: its
    // identifier, its sampling factors and its quantisation table number. Height comes before
    // width.
    ASSERT_EQ(sof.size(), 6u + 3 * 3);
    EXPECT_EQ(sof[0], 8) << "sample precision";
    EXPECT_EQ(Be16(sof, 1), 480);
    EXPECT_EQ(Be16(sof, 3), 640);
    EXPECT_EQ(sof[5], 3);
    const std::array<int, 3> tableOf{0, 1, 1};
    for (std::size_t c = 0; c < 3; ++c) {
        SCOPED_TRACE("component " + std::to_string(c));
        // The high four bits are the horizontal factor and the low four the vertical one. Chroma
        // at half resolution would show as 0x22 or 0x21 for Y.
        EXPECT_EQ(sof[6 + 3 * c + 1], 0x11) << "sampling factors";
        EXPECT_EQ(sof[6 + 3 * c + 2], tableOf[c]);
    }

    // The quantisation tables are the standard ones at quality 80.
    std::map<int, std::array<int, 64>> tables;
    for (const Segment& dqt : SegmentsWithMarker(segments, 0xDB)) {
        // A DQT segment may hold one table or several, each a byte of precision and number
        // followed by 64 values, so stepping by 65 copes with both layouts.
        for (std::size_t at = 0; at + 65 <= dqt.body.size(); at += 65) {
            // The step of 65 holds for 8-bit tables; one with 16-bit values would take 129 bytes.
            ASSERT_EQ(dqt.body[at] >> 4, 0) << "8-bit table";
            std::array<int, 64> values{};
            std::copy(dqt.body.begin() + at + 1, dqt.body.begin() + at + 65, values.begin());
            tables[dqt.body[at] & 0x0F] = values;
        }
    }
    // Has to be settled before the lookups below, as operator[] on a map would quietly add a table
    // of zeros for a missing number.
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0], ScaledInFileOrder(kLuminanceTable, 80));
    EXPECT_EQ(tables[1], ScaledInFileOrder(kChrominanceTable, 80));
}

TEST(JpegWriting, replacesAnExistingFileLeavingNothingElse) {
    TempDir dir;
    const auto path = dir / "page.jpg";
    WriteBytes(path, Bytes(5000, 0x55));
    const DibImage page = MakePicture(8, 8, [](int, int) { return kGreen; });
    ASSERT_TRUE(WritePicture(path, page).ok());
    const RawPicture back = DecodeReference(path);
    EXPECT_EQ(back.width, 8);
    EXPECT_TRUE(Near(ReferencePixel(back, 4, 4), kGreen, 4));
    // The listing also catches a temporary file left beside the target.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"page.jpg"});
}

TEST(JpegWriting, failureLeavesNothingBehind) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    const DibImage page = MakePicture(4, 4, [](int, int) { return kRed; });
    struct Case {
        std::string name;
        std::filesystem::path target;
    };
    // The first target has no parent folder to be created in; the second is itself a folder, which
    // a file cannot replace.
    for (const Case& c : {Case{"missing folder", dir / "missing" / "page.jpg"},
                          Case{"name of a folder", dir / "folder"}}) {
        SCOPED_TRACE(c.name);
        const WriteResult result = WritePicture(c.target, page);
        EXPECT_FALSE(result.ok());
        EXPECT_FALSE(orvane::testing::WordsOf(result).empty());
        // Shows both that no partial file stayed behind and that the writer did not create the
        // missing folder.
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"folder"});
        EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
    }
}

TEST(JpegWriting, readOnlyFolderIsRefusedAndItsFileKept) {
    TempDir dir;
    const auto path = dir / "page.jpg";
    const Bytes old{1, 2, 3};
    WriteBytes(path, old);
    // Without write permission on the folder no entry in it can be created, renamed or removed,
    // even though the file itself would still be writable by its owner.
    std::filesystem::permissions(
        dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    orvane::testing::OpenToOthers(dir.path());
    const DibImage page = MakePicture(4, 4, [](int, int) { return kRed; });
    // Permission bits do not hold root back, so the attempt goes through RunUnprivileged to make
    // the refusal happen under a root test run as well. The lambda sums up its checks in one bool.
    EXPECT_TRUE(orvane::testing::RunUnprivileged([&] {
        const WriteResult result = WritePicture(path, page);
        return !result.ok() && !orvane::testing::WordsOf(result).empty();
    }));
    // Comes before the checks that follow, so that a failure there does not leave a folder whose
    // contents cannot be deleted.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"page.jpg"});
}

TEST(JpegWriting, refusesToWriteWithoutRowsOrSize) {
    TempDir dir;
    // A 1 × 1 picture needs one row of 4 bytes, so 12 are plenty: the refusals below come from the
    // null pointer, the zero width and the negative height, not from a short buffer.
    const std::uint8_t rows[12] = {};
    EXPECT_FALSE(WriteJpegFile(dir / "a.jpg", nullptr, 1, 1).ok());
    EXPECT_FALSE(WriteJpegFile(dir / "a.jpg", rows, 0, 1).ok());
    EXPECT_FALSE(WriteJpegFile(dir / "a.jpg", rows, 1, -1).ok());
    EXPECT_TRUE(dir.entries().empty());
}

// A JPEG made in memory for another file: the pixels as 32-bit words with rows further apart
// than their width, junk in the words between rows and in each word's top byte; the standard
// tables at the quality asked for, chroma at full resolution, rows top-down.
TEST(JpegWriting, encodesWordsInMemoryAtTheGivenQuality) {
    constexpr int kWidth = 37, kHeight = 29, kWordsPerRow = 40;
    const auto colour = [](int x, int y) {
        // The values stay within a byte for the 37 × 29 picture: blue ends at 184, green goes down
        // to 116 and red reaches 164. Without wrapping the gradient stays smooth, which keeps the
        // JPEG error small.
        return Bgr{static_cast<std::uint8_t>(40 + 4 * x), static_cast<std::uint8_t>(200 - 3 * y),
                   static_cast<std::uint8_t>(100 + x + y)};
    };
    // The three words left over at the end of each row keep this pattern. If the encoder stepped
    // by the width instead of by 40, they would slide into the picture from the second row on.
    std::vector<std::uint32_t> words(kWordsPerRow * kHeight, 0x5A5A5A5Au);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Bgr c = colour(x, y);
            // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. Pixel (0, 0) with
            // blue 40, green 200 and red 100 becomes 0xA564C828, where the A5 must be ignored.
            words[y * kWordsPerRow + x] =
                0xA5000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
        }
    }
    const auto jpeg = EncodeJpegRgb32(words.data(), kWordsPerRow, kWidth, kHeight, 90);
    ASSERT_TRUE(jpeg) << orvane::testing::WordsOf(jpeg);

    const std::vector<Segment> segments = SegmentsUpToScan(*jpeg);
    const auto frames = SegmentsWithMarker(segments, 0xC0);
    ASSERT_EQ(frames.size(), 1u);
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_EQ(frames.front().body[6 + 3 * c + 1], 0x11) << "sampling factors";
    }
    const auto dqt = SegmentsWithMarker(segments, 0xDB);
    ASSERT_FALSE(dqt.empty());
    std::array<int, 64> luminance{};
    // Skips the byte of precision and number and takes the first table in the file, which is
    // expected to be the luminance one. At quality 90 its first value is 16 · 20 percent, rounded
    // to 3.
    std::copy(dqt.front().body.begin() + 1, dqt.front().body.begin() + 65, luminance.begin());
    EXPECT_EQ(luminance, ScaledInFileOrder(kLuminanceTable, 90));

    TempDir dir;
    WriteBytes(dir / "words.jpg", *jpeg);
    const RawPicture back = DecodeReference(dir / "words.jpg");
    ASSERT_EQ(back.width, kWidth);
    ASSERT_EQ(back.height, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            ASSERT_TRUE(Near(ReferencePixel(back, x, y), colour(x, y), 6)) << x << ", " << y;
        }
    }

    // Nothing to encode, or rows narrower than the picture.
    EXPECT_FALSE(EncodeJpegRgb32(nullptr, 1, 1, 1, 90));
    EXPECT_FALSE(EncodeJpegRgb32(words.data(), kWordsPerRow, 0, 1, 90));
    // Eleven pixels cannot fit into a row of ten words. The buffer holds 1160 words, so the
    // refusal has to come from comparing the two numbers.
    const auto narrow = EncodeJpegRgb32(words.data(), 10, 11, 1, 90);
    ASSERT_FALSE(narrow);
    EXPECT_EQ(narrow.error().detail, "no picture to encode");
}

// ---------------------------------------------------------------------------------------------
// Reading

TEST(JpegReading, writtenPageReadsBackCloseWithTheHeadersOfA24BitPicture) {
    TempDir dir;
    const auto path = dir / "page.jpg";
    const auto colour = [](int x, int y) {
        return Bgr{static_cast<std::uint8_t>(40 + 4 * x), static_cast<std::uint8_t>(200 - 3 * y),
                   static_cast<std::uint8_t>(100 + x + y)};
    };
    const DibImage original = MakePicture(37, 29, colour);
    ASSERT_TRUE(WritePicture(path, original).ok());

    const ReadResult read = ReadJpegFile(path);
    ASSERT_TRUE(read.ok()) << orvane::testing::WordsOf(read);
    const DibImage& picture = read->image;
    EXPECT_EQ(picture.width, 37);
    EXPECT_EQ(picture.height, 29);
    // A row of 37 pixels takes 111 bytes and is filled up to 112, the next multiple of four.
    EXPECT_EQ(picture.bits.size(), 29u * 112);
    for (int y = 0; y < 29; ++y) {
        for (int x = 0; x < 37; ++x) {
            // PixelAt counts y from the top, so the same colour function serves for making the
            // picture and for checking it. The tolerance is wider than in the in-memory test
            // because the page is written at quality 80 and not 90.
            ASSERT_TRUE(Near(PixelAt(picture, x, y), colour(x, y), 8)) << x << ", " << y;
        }
    }
}

// Heights around the 32-row bands of other decoders and the 8-row JPEG blocks: every row must
// land where it belongs, in both directions, checked against libjpeg used directly.
class RowOrder : public ::testing::TestWithParam<int> {};

TEST_P(RowOrder, readerDeliversUprightPictureBottomUp) {
    const int height = GetParam();
    TempDir dir;
    const auto path = dir / "bands.jpg";
    EncodeReference(path, RgbPicture(12, height, [](int, int y) { return BandColour(y); }),
                    orvane::testing::JpegColours::Rgb);
    const ReadResult read = ReadJpegFile(path);
    ASSERT_TRUE(read.ok()) << orvane::testing::WordsOf(read);
    ASSERT_EQ(read->image.height, height);
    // The first row in memory is the bottom row.
    const std::uint8_t* bottom = read->image.pixel(6, 0);
    EXPECT_TRUE(Near({bottom[0], bottom[1], bottom[2]}, BandColour(height - 1), 4));
    for (int y = 0; y < height; ++y) {
        ASSERT_TRUE(Near(PixelAt(read->image, 6, y), BandColour(y), 4)) << "row " << y;
    }
}

TEST_P(RowOrder, writerTurnsBottomUpRowsIntoUprightFile) {
    const int height = GetParam();
    TempDir dir;
    const auto path = dir / "bands.jpg";
    ASSERT_TRUE(
        WritePicture(path, MakePicture(12, height, [](int, int y) { return BandColour(y); })).ok());
    // Decoding with libjpeg and not with ReadJpegFile matters here: a writer and a reader that
    // both flipped the rows the wrong way would cancel each other out.
    const RawPicture back = DecodeReference(path);
    ASSERT_EQ(back.height, height);
    for (int y = 0; y < height; ++y) {
        ASSERT_TRUE(Near(ReferencePixel(back, 6, y), BandColour(y), 4)) << "row " << y;
    }
}

// One row is the smallest picture, 31 to 33 lie around a full cycle of the four bands, and 100
// leaves a half-filled last block (12 · 8 + 4).
INSTANTIATE_TEST_SUITE_P(Heights, RowOrder, ::testing::Values(1, 31, 32, 33, 100));

TEST(JpegReading, narrowPicturesHaveZeroFillBytes) {
    // Widths 1, 2, 3 and 5 need 1, 2, 3 and 1 fill bytes. The source rows carry junk in their
    // fill bytes, which must neither reach the file nor shift the rows.
    for (const int width : {1, 2, 3, 5}) {
        SCOPED_TRACE("width " + std::to_string(width));
        TempDir dir;
        const auto path = dir / "narrow.jpg";
        DibImage page = MakePicture(width, 24, [](int, int y) { return BandColour(y); });
        const int stride = page.stride();
        for (int row = 0; row < 24; ++row) {
            // Overwrites from the end of the pixels to the start of the next row. At width 3 those
            // are bytes 9 to 11 of a 12-byte row.
            std::fill(page.bits.data() + row * stride + 3 * width,
                      page.bits.data() + (row + 1) * stride, 0xEE);
        }
        ASSERT_TRUE(WritePicture(path, page).ok());

        const ReadResult read = ReadJpegFile(path);
        ASSERT_TRUE(read.ok()) << orvane::testing::WordsOf(read);
        ASSERT_EQ(read->image.bits.size(), static_cast<std::size_t>(stride) * 24);
        for (int row = 0; row < 24; ++row) {
            for (int at = 3 * width; at < stride; ++at) {
                // Compared exactly, since the fill bytes are not image data and have no
                // compression error to allow for.
                ASSERT_EQ(read->image.bits.data()[row * stride + at], 0) << "row " << row;
            }
        }
        for (int y = 0; y < 24; ++y) {
            // The last column lies next to the fill bytes, so junk taken for a pixel, or rows that
            // had shifted, would show here first.
            ASSERT_TRUE(Near(PixelAt(read->image, width - 1, y), BandColour(y), 6)) << y;
        }
    }
}

TEST(JpegReading, greyFileGivesThreeEqualComponents) {
    TempDir dir;
    const auto path = dir / "grey.jpg";
    RawPicture grey{16, 16, 1, {}};
    for (int y = 0; y < 16; ++y) {
        // The step from dark to light falls on the edge of an 8-row block, so each block is flat
        // and a tolerance of 2 is enough below.
        grey.samples.insert(grey.samples.end(), 16, static_cast<JSAMPLE>(y < 8 ? 40 : 210));
    }
    EncodeReference(path, grey, orvane::testing::JpegColours::Grey);
    const ReadResult read = ReadJpegFile(path);
    ASSERT_TRUE(read.ok()) << orvane::testing::WordsOf(read);
    for (int y = 0; y < 16; ++y) {
        const Bgr pixel = PixelAt(read->image, 5, y);
        // Equality is exact, although the level itself may be off a little: one grey sample has to
        // be copied to the three channels, not converted to each separately.
        EXPECT_EQ(pixel.b, pixel.g);
        EXPECT_EQ(pixel.g, pixel.r);
        EXPECT_NEAR(pixel.g, y < 8 ? 40 : 210, 2) << "row " << y;
    }
}

TEST(JpegReading, cmykFilesBecomeRgbAccordingToTheAdobeMarker) {
    // One flat colour C 200, M 100, Y 50, K 40 as stored in the file. With the Adobe marker the
    // values are inverted (255 is no ink): red = C·K/255. Without it they are ink amounts:
    // red = (255 − C)(255 − K)/255.
    struct Case {
        bool adobeMarker;
        Bgr expected;
    };
    // With the marker red is 200 · 40 / 255 ≈ 31, green 100 · 40 / 255 ≈ 16 and blue 50 · 40 / 255
    // ≈ 8. Without it red is 55 · 215 / 255 ≈ 46, green 155 · 215 / 255 ≈ 131 and blue 205 · 215 /
    // 255 ≈ 173. The two results lie far apart, so mixing up the rules cannot pass.
    for (const Case& c : {Case{true, Bgr{8, 16, 31}}, Case{false, Bgr{173, 131, 46}}}) {
        SCOPED_TRACE(c.adobeMarker ? "with Adobe marker" : "without Adobe marker");
        TempDir dir;
        const auto path = dir / "cmyk.jpg";
        RawPicture cmyk{16, 8, 4, {}};
        for (int i = 0; i < 16 * 8; ++i) {
            cmyk.samples.insert(cmyk.samples.end(), {200, 100, 50, 40});
        }
        EncodeReference(path, cmyk, orvane::testing::JpegColours::Cmyk, c.adobeMarker);
        const ReadResult read = ReadJpegFile(path);
        ASSERT_TRUE(read.ok()) << orvane::testing::WordsOf(read);
        EXPECT_EQ(read->image.width, 16);
        EXPECT_EQ(read->image.height, 8);
        EXPECT_TRUE(Near(PixelAt(read->image, 3, 3), c.expected, 2));
        EXPECT_TRUE(Near(PixelAt(read->image, 15, 7), c.expected, 2));
    }
}

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

struct OrientationCase {
    int orientation;
    int width;
    int height;
    Corner red;    // where the stored top-left corner ends up
    Corner green;  // where the stored top-right corner ends up
};

void PrintTo(const OrientationCase& c, std::ostream* out) {
    *out << "orientation " << c.orientation;
}

class ExifOrientationOnRead : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(ExifOrientationOnRead, givesTheUprightPicture) {
    // Stored 24 × 16, grey, with a red 8 × 8 block in the top-left corner and a green one in
    // the top-right: two adjacent corners tell all eight orientations apart.
    const OrientationCase& c = GetParam();
    TempDir dir;
    const auto plain = dir / "plain.jpg";
    EncodeReference(plain,
                    RgbPicture(24, 16,
                               [](int x, int y) {
                                   // Both coloured squares fill whole 8 × 8 blocks, with a grey
                                   // block between them, so neither colour bleeds into the other.
                                   if (y < 8 && x < 8) {
                                       return kRed;
                                   }
                                   if (y < 8 && x >= 16) {
                                       return kGreen;
                                   }
                                   return kGrey;
                               }),
                    orvane::testing::JpegColours::Rgb);
    const auto path = dir / "turned.jpg";
    // The stored pixels are the same in each case; the orientation tag alone has to bring about
    // the turn.
    WriteBytes(path, orvane::testing::WithExifOrientation(ReadBytes(plain), c.orientation));

    const ReadResult read = ReadJpegFile(path);
    ASSERT_TRUE(read.ok()) << orvane::testing::WordsOf(read);
    const DibImage& picture = read->image;
    ASSERT_EQ(picture.width, c.width);
    ASSERT_EQ(picture.height, c.height);

    const auto sample = [&](Corner corner) {
        // Samples lie two pixels in from the edges, at 2 or at size − 3, well inside an 8 × 8
        // square whichever way the picture was turned.
        const bool right = corner == Corner::TopRight || corner == Corner::BottomRight;
        const bool bottom = corner == Corner::BottomLeft || corner == Corner::BottomRight;
        return PixelAt(picture, right ? c.width - 3 : 2, bottom ? c.height - 3 : 2);
    };
    for (const Corner corner :
         {Corner::TopLeft, Corner::TopRight, Corner::BottomLeft, Corner::BottomRight}) {
        SCOPED_TRACE("corner " + std::to_string(static_cast<int>(corner)));
        // The two remaining corners must be grey, so a coloured square that was copied instead of
        // moved is noticed too.
        const Bgr expected = corner == c.red ? kRed : corner == c.green ? kGreen : kGrey;
        EXPECT_TRUE(Near(sample(corner), expected, 4));
    }
}

// Orientations 5 to 8 swap width and height. For 6 the stored picture is turned a quarter
// clockwise: its top-left corner goes to the top right and its top-right corner to the bottom
// right. For 8 it is turned the other way, and 5 and 7 mirror it across a diagonal.
INSTANTIATE_TEST_SUITE_P(
    AllEight, ExifOrientationOnRead,
    ::testing::Values(OrientationCase{1, 24, 16, Corner::TopLeft, Corner::TopRight},
                      OrientationCase{2, 24, 16, Corner::TopRight, Corner::TopLeft},
                      OrientationCase{3, 24, 16, Corner::BottomRight, Corner::BottomLeft},
                      OrientationCase{4, 24, 16, Corner::BottomLeft, Corner::BottomRight},
                      OrientationCase{5, 16, 24, Corner::TopLeft, Corner::BottomLeft},
                      OrientationCase{6, 16, 24, Corner::TopRight, Corner::BottomRight},
                      OrientationCase{7, 16, 24, Corner::BottomRight, Corner::TopRight},
                      OrientationCase{8, 16, 24, Corner::BottomLeft, Corner::TopLeft}));

TEST(JpegReading, filesThatAreNotJpegAreRefused) {
    TempDir dir;
    struct Case {
        std::string name;
        std::optional<Bytes> content;  // none: the file does not exist
        std::string detail;            // the reason told; any when empty
    };
    // The PNG signature and the start of its header chunk. Since the test saves it under a .jpg
    // name, the refusal has to come from the content.
    const Bytes pngStart{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D,
                         'I',  'H', 'D', 'R', 0,    0,    0,    1,    0, 0, 0, 1};
    for (const Case& c :
         {Case{"png named .jpg", pngStart, "not a JPEG file"},
          Case{"empty file", Bytes{}, "not a JPEG file"}, Case{"only SOI", Bytes{0xFF, 0xD8}, ""},
          Case{"missing file", std::nullopt, "No such file or directory"}}) {
        SCOPED_TRACE(c.name);
        const auto path = dir / (c.name + ".jpg");
        // Tells a file of no bytes, which is written, from an absent one, which is not; the two
        // must give different reasons.
        if (c.content) {
            WriteBytes(path, *c.content);
        }
        const ReadResult read = ReadJpegFile(path);
        EXPECT_FALSE(read.ok());
        EXPECT_EQ(read.error().kind, ErrorKind::JpegRead);
        EXPECT_FALSE(orvane::testing::WordsOf(read).empty());
        if (!c.detail.empty()) {
            EXPECT_EQ(orvane::testing::WordsOf(read), c.detail);
        }
    }
}

TEST(JpegReading, truncatedHeaderIsRefusedButTruncatedDataKeepsThePicture) {
    TempDir dir;
    const auto whole = dir / "whole.jpg";
    EncodeReference(whole, RgbPicture(32, 32, [](int, int y) { return y < 16 ? kRed : kBlue; }),
                    orvane::testing::JpegColours::Rgb);
    const Bytes file = ReadBytes(whole);
    const std::vector<Segment> segments = SegmentsUpToScan(file);
    ASSERT_EQ(segments.back().marker, 0xDA);
    const std::size_t dataStart = segments.back().end;

    const auto headerCut = dir / "header-cut.jpg";
    // Half of the header still starts with SOI but ends before SOS, so the file is recognisable as
    // a JPEG and yet has no scan to decode.
    WriteBytes(headerCut, Bytes(file.begin(), file.begin() + dataStart / 2));
    const ReadResult refused = ReadJpegFile(headerCut);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, ErrorKind::JpegRead);
    EXPECT_FALSE(orvane::testing::WordsOf(refused).empty());

    // A segment that claims 64 KiB more than the file holds: the reader skips to the end and
    // finds no picture there (libjpeg puts an end marker in place of each missing piece).
    Bytes longSegment(file.begin(), file.begin() + 2);
    // The length FF FF counts itself, so the segment claims 65533 bytes of body where three
    // follow. The marker EB is an application segment, which a decoder may skip.
    for (const std::uint8_t byte : {0xFF, 0xEB, 0xFF, 0xFF, 1, 2, 3}) {
        longSegment.push_back(byte);
    }
    const auto segmentCut = dir / "segment-cut.jpg";
    WriteBytes(segmentCut, longSegment);
    const ReadResult noImage = ReadJpegFile(segmentCut);
    EXPECT_FALSE(noImage.ok());
    EXPECT_EQ(noImage.error().kind, ErrorKind::JpegRead);
    EXPECT_EQ(orvane::testing::WordsOf(noImage), "JPEG datastream contains no image");

    const auto dataCut = dir / "data-cut.jpg";
    // Keeps the whole header and a third of the compressed data, enough for the top rows of the
    // picture.
    WriteBytes(dataCut,
               Bytes(file.begin(), file.begin() + dataStart + (file.size() - dataStart) / 3));
    const ReadResult kept = ReadJpegFile(dataCut);
    ASSERT_TRUE(kept.ok()) << orvane::testing::WordsOf(kept);
    EXPECT_EQ(kept->image.width, 32);
    EXPECT_EQ(kept->image.height, 32);
    // A result can be ok and carry words at the same time: damaged data gives a picture together
    // with a warning, not an error.
    EXPECT_FALSE(orvane::testing::WordsOf(kept).empty()) << "the damage is still told";
    EXPECT_TRUE(Near(PixelAt(kept->image, 3, 1), kRed, 4)) << "the rows before the cut";
}

TEST(JpegReading, pictureTooLargeToHoldIsRefusedBeforeDecoding) {
    TempDir dir;
    const auto small = dir / "small.jpg";
    EncodeReference(small, RgbPicture(8, 8, [](int, int) { return kWhite; }),
                    orvane::testing::JpegColours::Rgb);
    Bytes file = ReadBytes(small);
    // Claim 65500 × 65500 pixels in the frame header: about 12 GiB of rows.
    const auto frames = SegmentsWithMarker(SegmentsUpToScan(file), 0xC0);
    ASSERT_EQ(frames.size(), 1u);
    // Start of the frame header's body. Byte 0 is the precision, the height is at 1 and the width
    // at 3, hence the two offsets in the loop.
    const std::size_t sof = frames.front().end - frames.front().body.size();
    for (const std::size_t at : {sof + 1, sof + 3}) {
        // FF DC is 65500, the largest side libjpeg accepts; a greater value would be refused by
        // libjpeg itself and never reach the size check meant here.
        file[at] = 0xFF;
        file[at + 1] = 0xDC;
    }
    const auto huge = dir / "huge.jpg";
    WriteBytes(huge, file);
    const ReadResult read = ReadJpegFile(huge);
    EXPECT_FALSE(read.ok());
    // The kind differs from JpegRead, which shows that the claimed size was the reason and not the
    // data, which covers just 8 × 8 pixels.
    EXPECT_EQ(read.error().kind, ErrorKind::OutOfMemory);
    EXPECT_EQ(orvane::testing::WordsOf(read), "picture too large: 65500 × 65500");
}

}  // namespace
}  // namespace orvane::picture
