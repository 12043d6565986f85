// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged, truncated, foreign and hostile files of every new format are refused with a reason
// and no picture; pictures too large for memory, or larger than their file can describe, are
// refused before anything large is allocated.

#include <gtest/gtest.h>
#include <tiffio.h>
#include <zlib.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "picture/bmp_builder.h"
#include "picture/picture_format.h"
#include "support/picture_encoders.h"
#include "support/test_support.h"

namespace orvane::picture {
namespace {

using namespace orvane::testing;

void AppendBe(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

ReadResult readAs(const TempDir& dir, const std::string& name, const Bytes& bytes) {
    const std::filesystem::path path = dir / name;
    WriteBytes(path, bytes);
    return ReadPictureFile(*PictureFormatOf(path), path);
}

// The file was refused as `error`, with a reason that holds `words`. (The format names the
// family read, as the caller chose it; it stays in the checks to say which case is which.)
::testing::AssertionResult refused(const ReadResult& read, PictureFormat, ErrorKind error,
                                   const std::string& words = {}) {
    if (read.ok()) {
        return ::testing::AssertionFailure() << "the file was read";
    }
    if (read.error().kind != error) {
        return ::testing::AssertionFailure()
               << "error " << static_cast<int>(read.error().kind) << ": " << read.error().detail;
    }
    if (read.error().detail.empty() || read.error().detail.find(words) == std::string::npos) {
        return ::testing::AssertionFailure()
               << "detail \"" << read.error().detail << "\" lacks \"" << words << '"';
    }
    return ::testing::AssertionSuccess();
}

Bytes cut(const Bytes& bytes, std::size_t keep) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(std::min(keep, bytes.size())));
}

// A good small file of each family, by extension.
struct Family {
    std::string extension;
    PictureFormat format;
    std::function<Bytes()> make;
};

const std::vector<Family>& families() {
    static const std::vector<Family> all = {
        {".png", PictureFormat::Png, [] { return EncodePng(NoisyPhoto(64, 48, 1)); }},
        {".webp", PictureFormat::Webp, [] { return EncodeWebp(NoisyPhoto(64, 48, 2)); }},
        {".tif", PictureFormat::Tiff,
         [] {
             TiffOptions o;
             o.compression = COMPRESSION_LZW;
             return EncodeTiff(NoisyPhoto(64, 48, 3), o);
         }},
        {".heic", PictureFormat::Heif,
         [] { return EncodeHeif(NoisyPhoto(64, 48, 4)).value_or(Bytes{}); }},
        {".avif", PictureFormat::Heif,
         [] {
             HeifOptions o;
             o.avif = true;
             return EncodeHeif(NoisyPhoto(64, 48, 5), o).value_or(Bytes{});
         }},
    };
    return all;
}

class Refusals : public ::testing::TestWithParam<Family> {};

void PrintTo(const Family& f, std::ostream* out) {
    *out << f.extension;
}

TEST_P(Refusals, emptyTruncatedAndForeignFilesGiveNoPicture) {
    TempDir dir;
    const Family& f = GetParam();
    const Bytes good = f.make();
    ASSERT_GT(good.size(), 100u);
    ASSERT_TRUE(readAs(dir, "good" + f.extension, good).ok());

    EXPECT_TRUE(refused(readAs(dir, "empty" + f.extension, {}), f.format, ErrorKind::CannotOpen));
    // Cut anywhere from inside the header to just before the end: never a half picture.
    for (std::size_t keep :
         {std::size_t{7}, std::size_t{40}, good.size() / 2, good.size() * 9 / 10}) {
        SCOPED_TRACE("cut to " + std::to_string(keep) + " of " + std::to_string(good.size()));
        EXPECT_TRUE(refused(readAs(dir, "cut" + f.extension, cut(good, keep)), f.format,
                            ErrorKind::CannotOpen));
    }
    // Another format's file under this name: the name chose the reader, which says no.
    const Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F',
                        0,    1,    1,    0,    0, 1,  0,   1,   0,   0};
    const Bytes png = EncodePng(NoisyPhoto(8, 8, 6));
    EXPECT_TRUE(
        refused(readAs(dir, "jpeg" + f.extension, jpeg), f.format, ErrorKind::CannotOpen, "not a"));
    if (f.format != PictureFormat::Png) {
        EXPECT_TRUE(refused(readAs(dir, "png" + f.extension, png), f.format, ErrorKind::CannotOpen,
                            "not a"));
    }
    BmpParts bmp;
    EXPECT_TRUE(refused(readAs(dir, "bmp" + f.extension, bmp.bytes()), f.format,
                        ErrorKind::CannotOpen, "not a"));
}

TEST_P(Refusals, aMissingFileOrAFolderIsRefusedWithTheSystemsReason) {
    TempDir dir;
    const Family& f = GetParam();
    const std::filesystem::path missing = dir / ("missing" + f.extension);
    EXPECT_TRUE(refused(ReadPictureFile(f.format, missing), f.format, ErrorKind::CannotOpen,
                        "No such file or directory"));
    const std::filesystem::path folder = dir / ("folder" + f.extension);
    std::filesystem::create_directory(folder);
    EXPECT_TRUE(refused(ReadPictureFile(f.format, folder), f.format, ErrorKind::CannotOpen));
}

TEST_P(Refusals, scrambledBytesAreRefusedOrReadButNeverCrash) {
    // Bytes changed all over the file: whatever the reader makes of it, a picture it hands
    // back holds all its rows (the sanitizer build watches every byte).
    TempDir dir;
    const Family& f = GetParam();
    const Bytes good = f.make();
    for (std::size_t step : {std::size_t{13}, std::size_t{61}, std::size_t{197}}) {
        Bytes bad = good;
        for (std::size_t i = 30; i < bad.size(); i += step) {
            bad[i] ^= static_cast<std::uint8_t>(i * 7 + 1);
        }
        const ReadResult read = readAs(dir, "scrambled" + f.extension, bad);
        if (read.ok()) {
            EXPECT_EQ(read->image.bits.size(), static_cast<std::size_t>(read->image.imageSize()));
        } else {
            EXPECT_FALSE(orvane::testing::WordsOf(read).empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Families, Refusals, ::testing::ValuesIn(families()),
                         [](const ::testing::TestParamInfo<Family>& info) {
                             return info.param.extension.substr(1);
                         });

// ---------------------------------------------------------------------------------------------
// Sizes: over the 2 GiB bound, or far more pixels than the file's bytes can describe.

// Sets a big-endian 32-bit value.
void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

// A small real PNG whose header claims width × height (its checksum made anew).
Bytes pngClaiming(std::uint32_t width, std::uint32_t height) {
    Bytes bytes = EncodePng(NoisyPhoto(16, 16, 7));
    put32(bytes, 16, width);
    put32(bytes, 20, height);
    std::uint32_t crc = 0xFFFFFFFFu;  // CRC-32 of the chunk's type and data
    for (std::size_t i = 12; i < 29; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
    }
    put32(bytes, 29, ~crc);
    return bytes;
}

// A small real HEIC whose picture size box claims width × height.
Bytes heicClaiming(std::uint32_t width, std::uint32_t height) {
    Bytes bytes = EncodeHeif(NoisyPhoto(64, 64, 8)).value_or(Bytes{});
    for (std::size_t i = 0; i + 16 < bytes.size(); ++i) {
        if (bytes[i] == 'i' && bytes[i + 1] == 's' && bytes[i + 2] == 'p' && bytes[i + 3] == 'e') {
            put32(bytes, i + 8, width);  // after the box's version and flags
            put32(bytes, i + 12, height);
        }
    }
    return bytes;
}

// The extended WebP layout of an animation whose canvas claims width × height: an animation's
// canvas may be larger than its frames, so libwebp takes the size as it stands.
Bytes webpClaiming(std::uint32_t width, std::uint32_t height) {
    Bytes bytes = {'R', 'I', 'F', 'F', 22, 0, 0, 0, 'W',  'E', 'B', 'P',
                   'V', 'P', '8', 'X', 10, 0, 0, 0, 0x02, 0,   0,   0};  // the animation flag
    for (std::uint32_t side : {width - 1, height - 1}) {
        for (int i = 0; i < 3; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(side >> (8 * i)));
        }
    }
    return bytes;
}

// A TIFF of one strip whose tags claim width × height, stored in `orientation`.
// An RGB TIFF file of one strip of `stripBytes` at `stripOffset`, `fileBytes` long (filled with
// 0x80 past its directory).
Bytes tiffFile(std::uint32_t width, std::uint32_t height, std::uint32_t orientation,
               std::uint32_t stripOffset, std::uint32_t stripBytes, std::size_t fileBytes) {
    Bytes b = {'I', 'I', 42, 0, 8, 0, 0, 0};
    const std::vector<std::array<std::uint32_t, 3>> entries = {
        {256, 4, width},  {257, 4, height},      {258, 3, 8},           {259, 3, 1},
        {262, 3, 2},      {273, 4, stripOffset}, {274, 3, orientation}, {277, 3, 3},
        {278, 4, height}, {279, 4, stripBytes}};
    AppendLe(b, entries.size(), 2);
    for (const auto& [tag, type, value] : entries) {
        AppendLe(b, tag, 2);
        AppendLe(b, type, 2);
        AppendLe(b, 1, 4);
        AppendLe(b, value, 4);
    }
    AppendLe(b, 0, 4);
    b.resize(fileBytes, 0x80);
    return b;
}

// A few bytes of TIFF that claim a picture of `width` × `height`.
Bytes tiffClaiming(std::uint32_t width, std::uint32_t height, std::uint32_t orientation = 1) {
    return tiffFile(width, height, orientation, 200, 64, 264);
}

struct Claim {
    std::string name;
    PictureFormat format;
    std::function<Bytes(std::uint32_t, std::uint32_t)> make;
};

class HugeClaims : public ::testing::TestWithParam<Claim> {};

void PrintTo(const Claim& c, std::ostream* out) {
    *out << c.name;
}

TEST_P(HugeClaims, aPictureOverTheBlockBoundIsTooLargeForMemory) {
    // 30000 × 30000 (2.7 GB of rows); libheif's own limit refuses any side over 32768 itself.
    TempDir dir;
    const Claim& c = GetParam();
    const ReadResult huge = readAs(dir, c.name, c.make(30000, 30000));
    EXPECT_TRUE(refused(huge, c.format, ErrorKind::OutOfMemory));
    // The same words as the BMP and JPEG readers give.
    EXPECT_EQ(orvane::testing::WordsOf(huge), TooLargeReason(30000, 30000));
    EXPECT_FALSE(readAs(dir, c.name, c.make(60000, 60000)).ok());
}

TEST_P(HugeClaims, aFewBytesThatClaimAHugePictureAreRefusedUnread) {
    // 12000 × 12000 fits the block bound (432 MB) but no file of a few kilobytes describes it
    // honestly: a decompression bomb, refused before any decoding.
    TempDir dir;
    const Claim& c = GetParam();
    EXPECT_TRUE(refused(readAs(dir, c.name, c.make(12000, 12000)), c.format, ErrorKind::CannotOpen,
                        "cannot hold a picture of 12000 × 12000"));
}

INSTANTIATE_TEST_SUITE_P(
    Families, HugeClaims,
    ::testing::Values(Claim{"huge.png", PictureFormat::Png, pngClaiming},
                      Claim{"huge.webp", PictureFormat::Webp, webpClaiming},
                      Claim{"huge.tif", PictureFormat::Tiff,
                            [](std::uint32_t w, std::uint32_t h) { return tiffClaiming(w, h); }},
                      Claim{"huge.heic", PictureFormat::Heif, heicClaiming}),
    [](const ::testing::TestParamInfo<Claim>& info) { return info.param.name.substr(5); });

// Thousands of samples a pixel make every row thousands of times longer than its pixels
// suggest; more than 16 (CMYK, alpha and a few extra channels) are refused before any row is
// read, while 5 extra samples beside RGB are read and passed over.
TEST(SamplesPerPixel, aPixelOfManySamplesIsRefusedUnread) {
    TempDir dir;
    const ReadResult many = readAs(dir, "many.tif", EncodeTiff(PatternRaster(4, 4, 17, 8, false)));
    EXPECT_TRUE(refused(many, PictureFormat::Tiff, ErrorKind::CannotOpen,
                        "17 samples a pixel are not supported"));
    // RGB, alpha (the first extra sample) and four more extra samples.
    const Raster eight = PatternRaster(4, 4, 8, 8, false);
    const ReadResult some = readAs(dir, "some.tif", EncodeTiff(eight));
    ASSERT_TRUE(some.ok()) << orvane::testing::WordsOf(some);
    const int a = eight.at(2, 1, 3);
    const auto over = [&](int c) {
        return static_cast<std::uint8_t>((eight.at(2, 1, c) * a + 255 * (255 - a) + 127) / 255);
    };
    EXPECT_EQ(PixelAt(some->image, 2, 1), (Bgr{over(2), over(1), over(0)}));
}

// An animation's canvas holds four bytes a pixel: 25000 × 25000 fits the bound as a picture
// (1.9 GB) but not as the canvas (2.5 GB). The file is padded with an unknown chunk, so that
// its size alone would allow that many pixels.
TEST(HugeClaimsCanvas, anAnimationWhoseCanvasOutgrowsTheBoundIsTooLarge) {
    TempDir dir;
    Bytes bytes = webpClaiming(25000, 25000);
    const std::uint32_t padding = 1 << 20;
    const Bytes chunk = {'P', 'A', 'D', ' ', 0, 0, 0x10, 0};
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    bytes.resize(bytes.size() + padding, 0);
    const std::uint32_t riff = static_cast<std::uint32_t>(bytes.size() - 8);
    for (int i = 0; i < 4; ++i) {
        bytes[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
    }
    EXPECT_TRUE(refused(readAs(dir, "canvas.webp", bytes), PictureFormat::Webp,
                        ErrorKind::OutOfMemory, "picture too large: 25000 × 25000"));
}

// A turned TIFF is checked in its upright size too: one row of 600 million pixels fits the
// block bound as stored (1.8 GB) but not turned upright, where each of its 600 million rows
// takes 4 bytes (2.4 GB).
TEST(HugeClaimsTurned, aTurnedPictureMustFitUprightToo) {
    TempDir dir;
    EXPECT_TRUE(refused(readAs(dir, "turned.tif", tiffClaiming(600000000, 1, 6)),
                        PictureFormat::Tiff, ErrorKind::OutOfMemory, "picture too large"));
    EXPECT_TRUE(refused(readAs(dir, "stored.tif", tiffClaiming(600000000, 1, 1)),
                        PictureFormat::Tiff, ErrorKind::CannotOpen, "cannot hold"));
}

// Below the floor a flat picture is read whatever its file's size: 16 megapixels of one
// colour compress to a few kilobytes and are still a picture.
// A fuzzing finding: 638 bytes whose grid declares 8 × 16 pixels while libheif makes a canvas
// of 4096 × 2048 from its grid data (a second, 17 under the sanitizers) before comparing. The
// size limit the reader gives libheif from the declared size stops it first.
TEST(HugeClaimsGrid, aGridLargerThanItsDeclaredSizeIsDamaged) {
    const std::filesystem::path file = std::filesystem::path(ORVANE_FUZZ_CORPUS_DIR) / "heif" /
                                       "found_small_size_box_large_hevc_frame.heic";
    const ReadResult read = ReadPictureFile(PictureFormat::Heif, file);
    EXPECT_TRUE(refused(read, PictureFormat::Heif, ErrorKind::CannotOpen,
                        "damaged file: larger than the declared 8 × 16"));
    EXPECT_NE(orvane::testing::WordsOf(read).find("4096x2048"), std::string::npos)
        << orvane::testing::WordsOf(read);
}

// A PNG chunk of a few bytes that claims a gigabyte (libpng's own test files, huge_*_chunk.png,
// are such: 57 bytes each): refused as damaged with the chunk named, before libpng allocates
// what it claims. It used to cost a gigabyte and a second or two, then "Read Error".
TEST(HugeClaimsPngChunk, aChunkLargerThanItsFileIsRefusedUnread) {
    TempDir dir;
    const auto chunk = [](const std::string& type, const Bytes& data, std::uint32_t claimed) {
        Bytes b;
        AppendBe(b, claimed, 4);
        Bytes typed(type.begin(), type.end());
        typed.insert(typed.end(), data.begin(), data.end());
        b.insert(b.end(), typed.begin(), typed.end());
        AppendBe(b, static_cast<std::uint32_t>(::crc32(0, typed.data(), typed.size())), 4);
        return b;
    };
    // A 1 × 1 picture of one bit a pixel, with a palette.
    const Bytes ihdr = {0, 0, 0, 1, 0, 0, 0, 1, 1, 3, 0, 0, 0};
    for (const char* type : {"tEXt", "zTXt", "iTXt", "pCAL", "sCAL", "sPLT", "iCCP", "bKGD", "cHRM",
                             "gAMA", "eXIf", "juNk", "IDAT"}) {
        SCOPED_TRACE(type);
        Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        for (const Bytes& part :
             {chunk("IHDR", ihdr, 13), chunk(type, {}, 0x3FFFFFFF), chunk("IEND", {}, 0)}) {
            file.insert(file.end(), part.begin(), part.end());
        }
        EXPECT_TRUE(refused(
            readAs(dir, "huge.png", file), PictureFormat::Png, ErrorKind::CannotOpen,
            std::string("damaged file: its ") + type + " chunk is larger than the file can hold"));
    }
}

// Files cut short, or whose picture data lies past their end, say so in words rather than in
// the libraries' ("Read Error", "got 18446744072709569507 bytes").
TEST(CutShort, aFileThatEndsBeforeItsPictureDataSaysSo) {
    TempDir dir;
    const Bytes png = EncodePng(NoisyPhoto(64, 48, 7));
    EXPECT_TRUE(refused(readAs(dir, "cut.png", cut(png, png.size() / 2)), PictureFormat::Png,
                        ErrorKind::CannotOpen,
                        "damaged file: the file ends inside its IDAT chunk"));
    EXPECT_TRUE(refused(readAs(dir, "cut.png", cut(png, 20)), PictureFormat::Png,
                        ErrorKind::CannotOpen,
                        "damaged file: the file ends inside its IHDR chunk"));

    // An 8 × 8 RGB strip of 192 bytes at an offset: inside the file, reaching past its end, and
    // wholly past it.
    for (const std::uint32_t offset :
         {std::uint32_t{200}, std::uint32_t{250}, std::uint32_t{100000}}) {
        SCOPED_TRACE(offset);
        const Bytes b = tiffFile(8, 8, 1, offset, 192, 392);
        const ReadResult read = readAs(dir, "strip.tif", b);
        if (offset == 200) {
            EXPECT_TRUE(read.ok()) << orvane::testing::WordsOf(read);
        } else {
            EXPECT_TRUE(refused(read, PictureFormat::Tiff, ErrorKind::CannotOpen,
                                "damaged file: its picture data lies past the end of the file"));
        }
    }
}

TEST(HugeClaimsFloor, aFlatPictureBelowTheFloorIsRead) {
    TempDir dir;
    Raster flat(4000, 4000, 1, 8);
    std::fill(flat.samples.begin(), flat.samples.end(), 200);
    PngOptions o;
    o.compressionLevel = 9;
    const Bytes bytes = EncodePng(flat, o);
    ASSERT_LT(bytes.size(), 40000u);
    const ReadResult read = readAs(dir, "flat.png", bytes);
    ASSERT_TRUE(read.ok()) << orvane::testing::WordsOf(read);
    EXPECT_EQ(PixelAt(read->image, 3999, 3999), (Bgr{200, 200, 200}));
}

}  // namespace
}  // namespace orvane::picture
