// SPDX-License-Identifier: GPL-3.0-or-later
// The readers of PNG, WebP, TIFF and HEIF files on pictures written by each format's own
// library: every kind of file gives exactly the picture that the same pixels give through the
// BMP path, lossless files from the pixels encoded, lossy ones from the library's own decode.

#include <gtest/gtest.h>
#include <lcms2.h>
#include <tiffio.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "picture/picture_format.h"
#include "support/picture_encoders.h"
#include "support/picture_expectations.h"
#include "support/test_support.h"

namespace orvane::picture {
namespace {

using namespace orvane::testing;

// A file to read and the picture it must give.
struct Made {
    Bytes file;
    DibImage expected;
};

struct ReaderCase {
    std::string name;  // the file's name: its extension picks the reader
    std::function<Made()> make;
};

void PrintTo(const ReaderCase& c, std::ostream* out) {
    *out << c.name;
}

// A lossless file: the picture of the raster itself.
Made exact(Bytes file, const Raster& raster) {
    return {std::move(file), ExpectedPicture(raster)};
}

// A lossy file: the picture of the library's own decode of it.
Made asDecoded(Bytes file, const std::function<std::optional<Raster>(const Bytes&)>& decode,
               bool premultiplied = false) {
    const std::optional<Raster> decoded = decode(file);
    EXPECT_TRUE(decoded.has_value()) << "the library cannot decode its own file";
    return {std::move(file), decoded ? ExpectedPicture(*decoded, premultiplied) : DibImage{}};
}

PngOptions interlaced() {
    PngOptions o;
    o.interlaced = true;
    return o;
}

// Indexes of 4 bits into a palette of 16 colours, some of them partly or wholly transparent.
Made palettePng() {
    Raster indexes = PatternRaster(13, 7, 1, 4, false);
    PngOptions o;
    Raster colours(13, 7, 4, 8);
    for (int i = 0; i < 16; ++i) {
        o.paletteRgba.insert(
            o.paletteRgba.end(),
            {static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(250 - i * 7),
             static_cast<std::uint8_t>(i * i),
             static_cast<std::uint8_t>(i < 3 ? i * 100 : 255 - i)});
    }
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 13; ++x) {
            for (int c = 0; c < 4; ++c) {
                colours.at(x, y, c) = o.paletteRgba[4 * indexes.at(x, y, 0) + c];
            }
        }
    }
    return {EncodePng(indexes, o), ExpectedPicture(colours)};
}

Made tiff(const Raster& raster, TiffOptions options) {
    return exact(EncodeTiff(raster, options), raster);
}

TiffOptions tiffOf(TiffKind kind, int compression = COMPRESSION_NONE, bool tiled = false) {
    TiffOptions o;
    o.kind = kind;
    o.compression = compression;
    o.tiled = tiled;
    return o;
}

// CMYK ink amounts become light as (255 − C)(255 − K) / 255, rounded.
Made cmykTiff(int bits, bool tiled) {
    const Raster ink = PatternRaster(11, 9, 4, bits, false);
    Raster light(11, 9, 3, 8);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 11; ++x) {
            const int k = To8Bits(ink.at(x, y, 3), bits);
            for (int c = 0; c < 3; ++c) {
                light.at(x, y, c) = static_cast<std::uint16_t>(
                    ((255 - To8Bits(ink.at(x, y, c), bits)) * (255 - k) + 127) / 255);
            }
        }
    }
    return {EncodeTiff(ink, tiffOf(TiffKind::Cmyk, COMPRESSION_LZW, tiled)),
            ExpectedPicture(light)};
}

Made paletteTiff() {
    const Raster indexes = PatternRaster(10, 6, 1, 8, false);
    TiffOptions o = tiffOf(TiffKind::Palette, COMPRESSION_PACKBITS);
    for (int i = 0; i < 3 * 256; ++i) {
        o.colourMap.push_back(static_cast<std::uint16_t>((i * 40503u) & 0xFFFF));
    }
    Raster colours(10, 6, 3, 16);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 10; ++x) {
            for (int c = 0; c < 3; ++c) {
                colours.at(x, y, c) = o.colourMap[c * 256 + indexes.at(x, y, 0)];
            }
        }
    }
    return {EncodeTiff(indexes, o), ExpectedPicture(colours)};
}

// White-is-zero grey: the stored values are inverted.
Made whiteIsZeroTiff() {
    const Raster stored = PatternRaster(9, 5, 1, 16, false);
    Raster grey = stored;
    for (auto& v : grey.samples) {
        v = static_cast<std::uint16_t>(65535 - v);
    }
    // 65535 − c reduced is 255 minus c reduced, since (c + 128) / 257 is symmetric.
    return {EncodeTiff(stored, tiffOf(TiffKind::GreyWhiteIsZero)), ExpectedPicture(grey)};
}

Made heif(const Raster& raster, HeifOptions options) {
    std::optional<Bytes> file = EncodeHeif(raster, options);
    EXPECT_TRUE(file.has_value()) << "libheif cannot encode";
    return asDecoded(file.value_or(Bytes{}), HeifLibraryDecode);
}

HeifOptions avif() {
    HeifOptions o;
    o.avif = true;
    return o;
}

const std::vector<ReaderCase>& readerCases() {
    static const std::vector<ReaderCase> cases = {
        // PNG: every colour type, 8 and 16 bits, low depths, interlaced.
        {"rgb8.png",
         [] {
             const Raster r = PatternRaster(17, 9, 3, 8, false);
             return exact(EncodePng(r), r);
         }},
        {"rgb16.png",
         [] {
             const Raster r = PatternRaster(9, 7, 3, 16, false);
             return exact(EncodePng(r), r);
         }},
        {"rgba8_partial_alpha.png",
         [] {
             const Raster r = PatternRaster(19, 6, 4, 8, true);
             return exact(EncodePng(r), r);
         }},
        {"rgba16_partial_alpha.png",
         [] {
             const Raster r = PatternRaster(10, 10, 4, 16, true);
             return exact(EncodePng(r), r);
         }},
        {"grey8.png",
         [] {
             const Raster r = PatternRaster(7, 5, 1, 8, false);
             return exact(EncodePng(r), r);
         }},
        {"grey16.png",
         [] {
             const Raster r = PatternRaster(6, 6, 1, 16, false);
             return exact(EncodePng(r), r);
         }},
        {"grey1.png",
         [] {
             const Raster r = PatternRaster(21, 3, 1, 1, false);
             return exact(EncodePng(r), r);
         }},
        {"grey2.png",
         [] {
             const Raster r = PatternRaster(9, 4, 1, 2, false);
             return exact(EncodePng(r), r);
         }},
        {"grey4.png",
         [] {
             const Raster r = PatternRaster(5, 4, 1, 4, false);
             return exact(EncodePng(r), r);
         }},
        {"grey_alpha8.png",
         [] {
             const Raster r = PatternRaster(8, 8, 2, 8, true);
             return exact(EncodePng(r), r);
         }},
        {"grey_alpha16.png",
         [] {
             const Raster r = PatternRaster(8, 3, 2, 16, true);
             return exact(EncodePng(r), r);
         }},
        {"palette4_transparency.png", palettePng},
        {"rgb8_interlaced.png",
         [] {
             const Raster r = PatternRaster(23, 19, 3, 8, false);
             return exact(EncodePng(r, interlaced()), r);
         }},
        {"rgba16_interlaced.png",
         [] {
             const Raster r = PatternRaster(11, 13, 4, 16, true);
             return exact(EncodePng(r, interlaced()), r);
         }},
        {"UPPER_CASE.PNG",
         [] {
             const Raster r = PatternRaster(4, 4, 3, 8, false);
             return exact(EncodePng(r), r);
         }},
        // WebP: lossless is exact; lossy is what libwebp decodes; alpha over white.
        {"lossless.webp",
         [] {
             WebpOptions o;
             o.lossless = true;
             const Raster r = PatternRaster(15, 9, 3, 8, false);
             return exact(EncodeWebp(r, o), r);
         }},
        {"lossless_alpha.webp",
         [] {
             WebpOptions o;
             o.lossless = true;
             const Raster r = PatternRaster(13, 12, 4, 8, true);
             return exact(EncodeWebp(r, o), r);
         }},
        {"lossy.webp",
         [] { return asDecoded(EncodeWebp(NoisyPhoto(33, 21, 1)), WebpLibraryDecode); }},
        {"lossy_alpha.webp",
         [] {
             return asDecoded(EncodeWebp(PatternRaster(18, 10, 4, 8, true)), WebpLibraryDecode);
         }},
        {"animated.webp",
         [] {
             WebpOptions o;
             o.lossless = true;
             o.animationFrames = 3;
             const Raster r = PatternRaster(9, 7, 4, 8, true);
             return exact(EncodeWebp(r, o), r);
         }},
        // TIFF: striped and tiled, every compression, grey, palette, RGB(A), CMYK, 8 and 16 bits.
        {"rgb8.tif",
         [] {
             const Raster r = PatternRaster(13, 11, 3, 8, false);
             return tiff(r, {});
         }},
        {"rgb16_lzw.tiff",
         [] {
             const Raster r = PatternRaster(9, 8, 3, 16, false);
             return tiff(r, tiffOf(TiffKind::Rgb, COMPRESSION_LZW));
         }},
        {"rgba8_tiled_deflate.tif",
         [] {
             const Raster r = PatternRaster(37, 21, 4, 8, true);
             return tiff(r, tiffOf(TiffKind::Rgb, COMPRESSION_ADOBE_DEFLATE, true));
         }},
        {"rgba16_tiled.tif",
         [] {
             const Raster r = PatternRaster(20, 17, 4, 16, true);
             return tiff(r, tiffOf(TiffKind::Rgb, COMPRESSION_NONE, true));
         }},
        {"rgb8_packbits.tif",
         [] {
             const Raster r = PatternRaster(16, 5, 3, 8, false);
             return tiff(r, tiffOf(TiffKind::Rgb, COMPRESSION_PACKBITS));
         }},
        {"grey8.tif",
         [] {
             const Raster r = PatternRaster(7, 7, 1, 8, false);
             return tiff(r, tiffOf(TiffKind::Grey));
         }},
        {"grey16_tiled.tif",
         [] {
             const Raster r = PatternRaster(18, 18, 1, 16, false);
             return tiff(r, tiffOf(TiffKind::Grey, COMPRESSION_LZW, true));
         }},
        {"grey_alpha16.tif",
         [] {
             const Raster r = PatternRaster(9, 9, 2, 16, true);
             return tiff(r, tiffOf(TiffKind::Grey));
         }},
        {"grey16_white_is_zero.tif", whiteIsZeroTiff},
        {"palette8.tif", paletteTiff},
        {"cmyk8.tif", [] { return cmykTiff(8, false); }},
        {"cmyk16_tiled.tif", [] { return cmykTiff(16, true); }},
        {"rgb8_planes.tif",
         [] {
             TiffOptions o;
             o.separatePlanes = true;
             const Raster r = PatternRaster(10, 7, 3, 8, false);
             return tiff(r, o);
         }},
        {"grey1.tif",
         [] {
             const Raster r = PatternRaster(30, 4, 1, 1, false);
             return tiff(r, tiffOf(TiffKind::Grey));
         }},
        {"rgb8_jpeg.tif",
         [] {
             return asDecoded(
                 EncodeTiff(NoisyPhoto(40, 24, 2), tiffOf(TiffKind::Rgb, COMPRESSION_JPEG)),
                 TiffLibraryDecode);
         }},
        {"rgba8_premultiplied.tif",
         [] {
             TiffOptions o;
             o.associatedAlpha = true;
             Raster r = PatternRaster(12, 5, 4, 8, true);
             for (int y = 0; y < r.height; ++y) {
                 for (int x = 0; x < r.width; ++x) {
                     for (int c = 0; c < 3; ++c) {
                         r.at(x, y, c) =
                             static_cast<std::uint16_t>(r.at(x, y, c) * r.at(x, y, 3) / 255);
                     }
                 }
             }
             return Made{EncodeTiff(r, o), ExpectedPicture(r, true)};
         }},
        // HEIF: HEIC (x265) and AVIF (aom) through libheif, 8 and more bits, alpha.
        {"photo.heic", [] { return heif(NoisyPhoto(40, 30, 3), {}); }},
        {"odd_size.heif", [] { return heif(NoisyPhoto(23, 17, 4), {}); }},
        {"ten_bits.heic", [] { return heif(PatternRaster(16, 16, 3, 10, false), {}); }},
        {"alpha.heic", [] { return heif(PatternRaster(16, 8, 4, 8, true), {}); }},
        {"photo.avif", [] { return heif(NoisyPhoto(32, 24, 5), avif()); }},
        {"alpha.avif", [] { return heif(PatternRaster(16, 16, 4, 8, true), avif()); }},
        {"twelve_bits.AVIF", [] { return heif(PatternRaster(12, 10, 3, 12, false), avif()); }},
    };
    return cases;
}

class ReaderTable : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderTable, givesThePictureTheSamePixelsGiveThroughTheBmpPath) {
    TempDir dir;
    const ReaderCase& c = GetParam();
    const Made made = c.make();
    ASSERT_FALSE(made.file.empty()) << "the library wrote nothing";
    const std::filesystem::path path = dir / c.name;
    WriteBytes(path, made.file);

    const std::optional<PictureFormat> format = PictureFormatOf(path);
    ASSERT_TRUE(format.has_value());
    const ReadResult read = ReadPictureFile(*format, path);
    ASSERT_TRUE(read.ok()) << orvane::testing::WordsOf(read);
    EXPECT_EQ(read->image.width, made.expected.width);
    EXPECT_EQ(read->image.height, made.expected.height);
    EXPECT_TRUE(SamePicture(read->image, ThroughBmpPath(made.expected, dir.path())));
}

INSTANTIATE_TEST_SUITE_P(Files, ReaderTable, ::testing::ValuesIn(readerCases()),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

// ---------------------------------------------------------------------------------------------
// The arithmetic, over every value it can meet.

ReadResult readFile(const TempDir& dir, const std::string& name, const Bytes& bytes) {
    const std::filesystem::path path = dir / name;
    WriteBytes(path, bytes);
    return ReadPictureFile(*PictureFormatOf(path), path);
}

// All 65536 values of 16-bit grey, once from PNG and once from TIFF: each is (c + 128) / 257.
TEST(ReaderArithmetic, everySixteenBitValueIsRoundedToTheNearestLevel) {
    TempDir dir;
    Raster all(256, 256, 1, 16);
    for (int i = 0; i < 65536; ++i) {
        all.samples[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    }
    for (const auto& [name, bytes] :
         {std::pair{std::string("all.png"), EncodePng(all)},
          std::pair{std::string("all.tif"), EncodeTiff(all, tiffOf(TiffKind::Grey))}}) {
        SCOPED_TRACE(name);
        const ReadResult read = readFile(dir, name, bytes);
        ASSERT_TRUE(read.ok()) << orvane::testing::WordsOf(read);
        for (int i = 0; i < 65536; ++i) {
            const Bgr pixel = PixelAt(read->image, i % 256, i / 256);
            ASSERT_EQ(pixel.g, (i + 128) / 257) << "value " << i;
        }
    }
}

// Every colour over every opacity, in grey + alpha: (c·a + 255·(255 − a) + 127) / 255.
TEST(ReaderArithmetic, everyColourOverEveryOpacityIsLaidOverWhite) {
    TempDir dir;
    Raster all(256, 256, 2, 8);
    for (int c = 0; c < 256; ++c) {
        for (int a = 0; a < 256; ++a) {
            all.at(c, a, 0) = static_cast<std::uint16_t>(c);
            all.at(c, a, 1) = static_cast<std::uint16_t>(a);
        }
    }
    WebpOptions lossless;
    lossless.lossless = true;
    Raster rgba(256, 256, 4, 8);
    for (int c = 0; c < 256; ++c) {
        for (int a = 0; a < 256; ++a) {
            rgba.at(c, a, 0) = rgba.at(c, a, 1) = rgba.at(c, a, 2) = static_cast<std::uint16_t>(c);
            rgba.at(c, a, 3) = static_cast<std::uint16_t>(a);
        }
    }
    for (const auto& [name, bytes] :
         {std::pair{std::string("all.png"), EncodePng(all)},
          std::pair{std::string("all.tif"), EncodeTiff(all, tiffOf(TiffKind::Grey))},
          std::pair{std::string("all.webp"), EncodeWebp(rgba, lossless)}}) {
        SCOPED_TRACE(name);
        const ReadResult read = readFile(dir, name, bytes);
        ASSERT_TRUE(read.ok()) << orvane::testing::WordsOf(read);
        for (int c = 0; c < 256; ++c) {
            for (int a = 0; a < 256; ++a) {
                const Bgr pixel = PixelAt(read->image, c, a);
                const int expected = (c * a + 255 * (255 - a) + 127) / 255;
                ASSERT_EQ(pixel, (Bgr{static_cast<std::uint8_t>(expected),
                                      static_cast<std::uint8_t>(expected),
                                      static_cast<std::uint8_t>(expected)}))
                    << "colour " << c << ", opacity " << a;
            }
        }
    }
}

// A fully transparent picture is paper: white, not black.
TEST(ReaderArithmetic, aTransparentBackgroundIsWhitePaper) {
    TempDir dir;
    Raster clear(5, 4, 4, 8);  // every sample 0: black and fully transparent
    WebpOptions lossless;
    lossless.lossless = true;
    for (const auto& [name, bytes] :
         {std::pair{std::string("clear.png"), EncodePng(clear)},
          std::pair{std::string("clear.webp"), EncodeWebp(clear, lossless)}}) {
        SCOPED_TRACE(name);
        const ReadResult read = readFile(dir, name, bytes);
        ASSERT_TRUE(read.ok()) << orvane::testing::WordsOf(read);
        EXPECT_EQ(PixelAt(read->image, 2, 2), (Bgr{255, 255, 255}));
    }
}

// ---------------------------------------------------------------------------------------------
// Orientation: TIFF's orientation tag and HEIF's rotation and mirror boxes give the upright
// picture.

class TiffOrientation : public ::testing::TestWithParam<int> {};

TEST_P(TiffOrientation, theTagTurnsThePictureUpright) {
    TempDir dir;
    const Raster stored = PatternRaster(7, 4, 3, 8, false);
    TiffOptions o;
    o.orientation = GetParam();
    for (bool tiled : {false, true}) {
        o.tiled = tiled;
        for (bool planes : {false, true}) {  // the reader's own path and libtiff's RGBA path
            o.separatePlanes = planes;
            SCOPED_TRACE(std::string(tiled ? "tiled" : "striped") + (planes ? ", planes" : ""));
            const ReadResult read = readFile(dir, "turned.tif", EncodeTiff(stored, o));
            ASSERT_TRUE(read.ok()) << orvane::testing::WordsOf(read);
            EXPECT_TRUE(SamePicture(read->image, Oriented(ExpectedPicture(stored), GetParam())));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllEight, TiffOrientation, ::testing::Range(1, 9));

// Four flat quadrants of distinct colours (red, green, blue, white clockwise from the top
// left): any turn or mirror shows in which colour lands where, despite lossy coding.
Raster quadrants(int width, int height) {
    Raster r(width, height, 3, 8);
    const int colours[4][3] = {{220, 30, 30}, {30, 220, 30}, {30, 30, 220}, {240, 240, 240}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int q = (y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1);
            const int which = q == 0 ? 0 : q == 1 ? 1 : q == 3 ? 2 : 3;
            for (int c = 0; c < 3; ++c) {
                r.at(x, y, c) = static_cast<std::uint16_t>(colours[which][c]);
            }
        }
    }
    return r;
}

// The picture read has the size of `upright` and, in the middle of each quadrant (away from the
// coding's soft edges), its colours.
void expectQuadrantsOf(const DibImage& read, const DibImage& upright) {
    ASSERT_EQ(read.width, upright.width);
    ASSERT_EQ(read.height, upright.height);
    for (const auto& [fx, fy] : {std::pair{1, 1}, {3, 1}, {1, 3}, {3, 3}}) {
        const int x = upright.width * fx / 4, y = upright.height * fy / 4;
        const Bgr got = PixelAt(read, x, y), want = PixelAt(upright, x, y);
        EXPECT_NEAR(got.b, want.b, 12) << x << "," << y;
        EXPECT_NEAR(got.g, want.g, 12) << x << "," << y;
        EXPECT_NEAR(got.r, want.r, 12) << x << "," << y;
    }
}

class HeifOrientation : public ::testing::TestWithParam<int> {};

TEST_P(HeifOrientation, rotationAndMirrorGiveThePictureAsThePhoneShowedIt) {
    TempDir dir;
    const Raster stored = quadrants(64, 32);
    for (bool isAvif : {false, true}) {
        SCOPED_TRACE(isAvif ? "AVIF" : "HEIC");
        HeifOptions o;
        o.avif = isAvif;
        o.orientation = GetParam();
        const std::optional<Bytes> file = EncodeHeif(stored, o);
        ASSERT_TRUE(file.has_value());
        const ReadResult read = readFile(dir, isAvif ? "turned.avif" : "turned.heic", *file);
        ASSERT_TRUE(read.ok()) << orvane::testing::WordsOf(read);
        const DibImage upright = Oriented(ExpectedPicture(stored), GetParam());
        expectQuadrantsOf(read->image, upright);
    }
}

INSTANTIATE_TEST_SUITE_P(AllEight, HeifOrientation, ::testing::Range(1, 9));

// The boxes of a HEIF file, found in place, so that a test can change what a box says without
// moving anything.
struct Box {
    std::string type;
    std::size_t body = 0;   // offset of the box's content
    std::size_t bytes = 0;  // its length
};

std::uint32_t be32(const Bytes& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

void putBe32(Bytes& b, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

// The boxes in [from, from + bytes).
std::vector<Box> boxesIn(const Bytes& b, std::size_t from, std::size_t bytes) {
    std::vector<Box> boxes;
    for (std::size_t at = from; at + 8 <= from + bytes;) {
        const std::size_t size = be32(b, at);
        EXPECT_GE(size, 8u);
        boxes.push_back({std::string(b.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                     b.begin() + static_cast<std::ptrdiff_t>(at + 8)),
                         at + 8, size - 8});
        at += std::max<std::size_t>(size, 8);
    }
    return boxes;
}

Box childOf(const Bytes& b, const Box& parent, const std::string& type, std::size_t skip = 0) {
    for (const Box& box : boxesIn(b, parent.body + skip, parent.bytes - skip)) {
        if (box.type == type) {
            return box;
        }
    }
    ADD_FAILURE() << "no " << type << " box";
    return {};
}

// The property boxes of the file (ipco's children, numbered from 1 as ipma counts them) and
// the ipma box.
struct Properties {
    std::vector<Box> list;
    Box ipma;
};

Properties propertiesOf(const Bytes& b) {
    const Box meta = childOf(b, {"", 0, b.size()}, "meta");
    const Box iprp = childOf(b, meta, "iprp", 4);  // meta is a full box
    return {boxesIn(b, childOf(b, iprp, "ipco").body, childOf(b, iprp, "ipco").bytes),
            childOf(b, iprp, "ipma")};
}

// A crop (clap box) of `width` × `height` about the picture's centre inserted as the first
// property of the file and the first of its primary picture (item 1), before its size: every
// box that holds it grows, every other property's number moves up by one, and the coded data
// after the insertion moves on in the file. For a file of one picture as libheif writes it:
// item locations (iloc) before the properties, one-byte property numbers.
Bytes withCropFirst(Bytes b, std::uint32_t width, std::uint32_t height) {
    const Box meta = childOf(b, {"", 0, b.size()}, "meta");
    const Box iprp = childOf(b, meta, "iprp", 4);
    const Box ipco = childOf(b, iprp, "ipco");
    const Box ipma = childOf(b, iprp, "ipma");
    const Box iloc = childOf(b, meta, "iloc", 4);
    EXPECT_LT(iloc.body, ipco.body);
    EXPECT_EQ(b[ipma.body + 3] & 1, 0) << "one-byte property numbers";
    EXPECT_EQ(b[ipma.body], 0) << "ipma version 0";

    Bytes clap(40);
    putBe32(clap, 0, 40);
    std::copy_n("clap", 4, clap.begin() + 4);
    const std::uint32_t fields[8] = {width, 1, height, 1, 0, 1, 0, 1};
    for (int i = 0; i < 8; ++i) {
        putBe32(clap, 8 + 4 * static_cast<std::size_t>(i), fields[i]);
    }
    const std::size_t grown = clap.size() + 1;  // and one association more

    // Every property number moves up by one; item 1 takes the new one (1) first.
    std::size_t at = ipma.body + 8;
    std::size_t newAssociation = 0;
    for (std::uint32_t entry = 0, count = be32(b, ipma.body + 4); entry < count; ++entry) {
        const std::uint32_t item = (std::uint32_t{b[at]} << 8) | b[at + 1];
        const std::size_t associations = b[at + 2];
        if (item == 1) {
            ++b[at + 2];
            newAssociation = at + 3;
        }
        for (std::size_t i = 0; i < associations; ++i) {
            b[at + 3 + i] =
                static_cast<std::uint8_t>((b[at + 3 + i] & 0x80) | ((b[at + 3 + i] & 0x7F) + 1));
        }
        at += 3 + associations;
    }
    EXPECT_NE(newAssociation, 0u);
    b.insert(b.begin() + static_cast<std::ptrdiff_t>(newAssociation), std::uint8_t{0x01});
    b.insert(b.begin() + static_cast<std::ptrdiff_t>(ipco.body), clap.begin(), clap.end());
    const std::size_t ipcoAt = ipco.body - 8, ipmaAt = ipma.body - 8 + clap.size();
    putBe32(b, ipcoAt, static_cast<std::uint32_t>(ipco.bytes + 8 + clap.size()));
    putBe32(b, ipmaAt, static_cast<std::uint32_t>(ipma.bytes + 8 + 1));
    putBe32(b, iprp.body - 8, static_cast<std::uint32_t>(iprp.bytes + 8 + grown));
    putBe32(b, meta.body - 8, static_cast<std::uint32_t>(meta.bytes + 8 + grown));

    // Item locations: offsets into the file after the insertion move on.
    const std::size_t version = b[iloc.body];
    const std::size_t offsetSize = b[iloc.body + 4] >> 4, lengthSize = b[iloc.body + 4] & 15;
    const std::size_t baseSize = b[iloc.body + 5] >> 4;
    const std::size_t indexSize = version >= 1 ? b[iloc.body + 5] & 15 : 0;
    EXPECT_LE(version, 1u);
    at = iloc.body + 8;
    const auto moveOn = [&](std::size_t field, std::size_t size) {
        if (size == 4) {
            const std::uint32_t offset = be32(b, field);
            if (offset >= ipco.body) {
                putBe32(b, field, static_cast<std::uint32_t>(offset + grown));
            }
        } else {
            EXPECT_EQ(size, 0u) << "4-byte offsets";
        }
    };
    for (std::uint32_t item = 0, count = (std::uint32_t{b[iloc.body + 6]} << 8) | b[iloc.body + 7];
         item < count; ++item) {
        at += 2;  // the item
        std::size_t method = 0;
        if (version == 1) {
            method = b[at + 1] & 15;
            at += 2;
        }
        at += 2;  // the data reference
        if (method == 0) {
            moveOn(at, baseSize);
        }
        at += baseSize;
        const std::size_t extents = (std::size_t{b[at]} << 8) | b[at + 1];
        at += 2;
        for (std::size_t e = 0; e < extents; ++e) {
            at += indexSize;
            if (method == 0 && baseSize == 0) {
                moveOn(at, offsetSize);
            }
            at += offsetSize + lengthSize;
        }
    }
    return b;
}

// Makes the first size box after a turn state `width` × `height`.
void setSizeAfterTurn(Bytes& b, std::uint32_t width, std::uint32_t height) {
    bool turned = false;
    for (const Box& box : propertiesOf(b).list) {
        turned = turned || box.type == "irot";
        if (box.type == "ispe" && turned) {
            // The full box's version and flags, then the width and height.
            putBe32(b, box.body + 4, width);
            putBe32(b, box.body + 8, height);
            return;
        }
    }
    ADD_FAILURE() << "no size box after a turn";
}

TEST(HeifTransforms, aCropOrTurnListedBeforeTheSizeGivesTheUprightPicture) {
    // The size box describes the coded picture; a crop and a turn change what is shown, in the
    // order the file lists them, wherever the size box stands. libheif 1.15 applies them to the
    // size it states only when they follow the size box, and to the decoded picture in any
    // order. Its own encoder lists a turn first and writes the size as shown (which its reader
    // then states); other encoders write the coded size there, as these files are made to.
    TempDir dir;
    const Raster stored = quadrants(64, 32);
    Raster cropped(62, 30, 3, 8);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 62; ++x) {
            for (int c = 0; c < 3; ++c) {
                cropped.at(x, y, c) = stored.at(x + 1, y + 1, c);
            }
        }
    }
    const struct {
        const char* name;
        bool avif;
        int orientation;
        bool crop;
    } cases[] = {
        {"turned.heic", false, 6, false}, {"turned.heic", false, 8, false},
        {"turned.avif", true, 6, false},  {"turned.avif", true, 8, false},
        {"cropped.avif", true, 1, true},  {"cropped-turned.avif", true, 6, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", orientation " + std::to_string(c.orientation));
        HeifOptions o;
        o.avif = c.avif;
        o.orientation = c.orientation;
        std::optional<Bytes> file = EncodeHeif(stored, o);
        ASSERT_TRUE(file.has_value());
        if (c.orientation != 1) {
            setSizeAfterTurn(*file, 64, 32);
        }
        if (c.crop) {
            *file = withCropFirst(*file, 62, 30);
        }
        const ReadResult read = readFile(dir, c.name, *file);
        ASSERT_TRUE(read.ok()) << orvane::testing::WordsOf(read);
        const DibImage upright =
            Oriented(ExpectedPicture(c.crop ? cropped : stored), c.orientation);
        expectQuadrantsOf(read->image, upright);
    }
}

TEST(HeifKinds, sequencesAndLayeredPicturesAreNotSupportedRatherThanDamaged) {
    TempDir dir;
    HeifOptions o;
    o.avif = true;
    std::optional<Bytes> avif = EncodeHeif(quadrants(16, 16), o);
    ASSERT_TRUE(avif.has_value());
    // A picture sequence's brands (an animated AVIF without a still picture to show).
    Bytes sequence = *avif;
    const Box ftyp = boxesIn(sequence, 0, sequence.size()).front();
    ASSERT_EQ(ftyp.type, "ftyp");
    for (std::size_t at = ftyp.body; at < ftyp.body + ftyp.bytes; at += 4) {
        if (at != ftyp.body + 4) {
            std::copy_n(at == ftyp.body ? "avis" : "msf1", 4, sequence.begin() + at);
        }
    }
    // A grid whose coded frame is larger than it declares, as libheif decodes a picture coded
    // in layers (it does not choose the declared layer), once the file says it has layers: one
    // of its properties renamed to an operating point ("a1op").
    Bytes layered = ReadBytes(std::filesystem::path(ORVANE_FUZZ_CORPUS_DIR) / "heif" /
                              "found_small_size_box_large_hevc_frame.heic");
    bool renamed = false;
    for (const Box& box : propertiesOf(layered).list) {
        if (box.type == "pixi") {
            std::copy_n("a1op", 4, layered.begin() + static_cast<std::ptrdiff_t>(box.body - 4));
            renamed = true;
        }
    }
    ASSERT_TRUE(renamed);
    const struct {
        const char* name;
        Bytes file;
        const char* detail;
    } cases[] = {
        {"sequence.avif", sequence, "not supported: the file holds a sequence of pictures"},
        {"video.heif",
         ReadBytes(std::filesystem::path(ORVANE_FUZZ_CORPUS_DIR) / "heif" / "seq_seed.heif"),
         "not supported: the file holds a sequence of pictures"},
        {"layers.heic", layered, "not supported: the picture is coded in layers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult read = readFile(dir, c.name, c.file);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().kind, ErrorKind::CannotOpen);
        EXPECT_EQ(orvane::testing::WordsOf(read).rfind(c.detail, 0), 0u)
            << orvane::testing::WordsOf(read);
    }
}

// ---------------------------------------------------------------------------------------------
// Colour: embedded profiles convert to sRGB; sRGB and no profile change nothing.

// A colour in the middle of the gamut, away from the edges where conversion clips.
constexpr std::uint8_t kOrange[3] = {200, 120, 60};

// The sRGB colour LittleCMS gives for kOrange in Display P3, as an independent oracle.
Bgr orangeFromP3() {
    const Bytes p3 = DisplayP3Profile();
    cmsHPROFILE source = cmsOpenProfileFromMem(p3.data(), static_cast<cmsUInt32Number>(p3.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform =
        cmsCreateTransform(source, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    std::uint8_t out[3] = {};
    cmsDoTransform(transform, kOrange, out, 1);
    cmsDeleteTransform(transform);
    cmsCloseProfile(source);
    cmsCloseProfile(srgb);
    return {out[2], out[1], out[0]};
}

Raster orangeRaster(int bits = 8) {
    Raster r(8, 8, 3, bits);
    const int scale = bits == 8 ? 1 : ((1 << bits) - 1) / 255;
    for (int i = 0; i < 64; ++i) {
        for (int c = 0; c < 3; ++c) {
            r.samples[static_cast<std::size_t>(3 * i + c)] =
                static_cast<std::uint16_t>(kOrange[c] * scale);
        }
    }
    return r;
}

TEST(ReaderColour, aDisplayP3PictureIsConvertedToSrgb) {
    TempDir dir;
    const Bgr expected = orangeFromP3();
    // P3 is the wider space: the same numbers stand for a more saturated orange, so in sRGB
    // red rises and blue falls.
    ASSERT_GT(expected.r, kOrange[0]);
    ASSERT_LT(expected.b, kOrange[2]);
    const Bytes p3 = DisplayP3Profile();
    PngOptions png;
    png.icc = p3;
    TiffOptions tif;
    tif.icc = p3;
    WebpOptions webp;
    webp.lossless = true;
    webp.icc = p3;
    for (const auto& [name, bytes] :
         {std::pair{std::string("p3.png"), EncodePng(orangeRaster(), png)},
          std::pair{std::string("p3.tif"), EncodeTiff(orangeRaster(), tif)},
          std::pair{std::string("p3.webp"), EncodeWebp(orangeRaster(), webp)}}) {
        SCOPED_TRACE(name);
        const ReadResult read = readFile(dir, name, bytes);
        ASSERT_TRUE(read.ok()) << orvane::testing::WordsOf(read);
        EXPECT_EQ(PixelAt(read->image, 3, 3), expected);
        EXPECT_TRUE(orvane::testing::WordsOf(read).empty()) << orvane::testing::WordsOf(read);
    }
}

TEST(ReaderColour, anIphoneStyleDisplayP3HeicIsUprightWithSrgbColours) {
    TempDir dir;
    HeifOptions o;
    o.icc = DisplayP3Profile();
    o.orientation = 6;  // a phone held upright stores its picture turned
    o.lossless = true;
    Raster stored(16, 8, 3, 8);
    for (std::size_t i = 0; i < stored.samples.size(); ++i) {
        stored.samples[i] = kOrange[i % 3];
    }
    const std::optional<Bytes> file = EncodeHeif(stored, o);
    ASSERT_TRUE(file.has_value());
    const ReadResult read = readFile(dir, "IMG_0412.HEIC", *file);
    ASSERT_TRUE(read.ok()) << orvane::testing::WordsOf(read);
    EXPECT_EQ(read->image.width, 8);
    EXPECT_EQ(read->image.height, 16);
    // Compared with the same file read as sRGB: the colour moved the way P3 to sRGB moves it.
    const std::optional<Raster> raw = HeifLibraryDecode(*file);
    ASSERT_TRUE(raw.has_value());
    const Bgr converted = PixelAt(read->image, 4, 8);
    const Bgr expected = orangeFromP3();
    EXPECT_NEAR(converted.r, expected.r, 3);
    EXPECT_NEAR(converted.g, expected.g, 3);
    EXPECT_NEAR(converted.b, expected.b, 3);
    EXPECT_GT(converted.r, raw->at(4, 8, 0));
    EXPECT_LT(converted.b, raw->at(4, 8, 2));
}

TEST(ReaderColour, primariesGivenAsNumbersAreConvertedToo) {
    TempDir dir;
    HeifOptions o;
    o.lossless = true;
    o.nclxPrimaries = 12;  // Display P3
    o.nclxTransfer = 13;   // the sRGB curve
    const std::optional<Bytes> file = EncodeHeif(orangeRaster(), o);
    ASSERT_TRUE(file.has_value());
    const ReadResult read = readFile(dir, "p3.heic", *file);
    ASSERT_TRUE(read.ok()) << orvane::testing::WordsOf(read);
    const Bgr converted = PixelAt(read->image, 3, 3), expected = orangeFromP3();
    EXPECT_NEAR(converted.r, expected.r, 3);
    EXPECT_NEAR(converted.b, expected.b, 3);
}

TEST(ReaderColour, srgbOrNoProfileLeavesTheColoursAsTheyAre) {
    TempDir dir;
    const Raster orange = orangeRaster();
    PngOptions srgbIcc;
    srgbIcc.icc = SrgbProfile();
    PngOptions srgbChunk;
    srgbChunk.srgbChunk = true;
    for (const auto& [name, bytes] :
         {std::pair{std::string("none.png"), EncodePng(orange)},
          std::pair{std::string("icc.png"), EncodePng(orange, srgbIcc)},
          std::pair{std::string("chunk.png"), EncodePng(orange, srgbChunk)}}) {
        SCOPED_TRACE(name);
        const ReadResult read = readFile(dir, name, bytes);
        ASSERT_TRUE(read.ok()) << orvane::testing::WordsOf(read);
        const Bgr pixel = PixelAt(read->image, 3, 3);
        EXPECT_NEAR(pixel.r, kOrange[0], 1);
        EXPECT_NEAR(pixel.g, kOrange[1], 1);
        EXPECT_NEAR(pixel.b, kOrange[2], 1);
    }
}

// A grey profile of linear light: mid-grey 128 is much lighter in sRGB (about 188).
TEST(ReaderColour, aGreyProfileAppliesToGreyPictures) {
    TempDir dir;
    Raster grey(4, 4, 1, 8);
    std::fill(grey.samples.begin(), grey.samples.end(), 128);
    PngOptions o;
    o.icc = LinearGreyProfile();
    const ReadResult read = readFile(dir, "linear.png", EncodePng(grey, o));
    ASSERT_TRUE(read.ok()) << orvane::testing::WordsOf(read);
    const Bgr pixel = PixelAt(read->image, 1, 1);
    EXPECT_NEAR(pixel.g, 188, 2);
    EXPECT_EQ(pixel.r, pixel.g);
    EXPECT_EQ(pixel.b, pixel.g);
}

// A profile that does not fit the picture (RGB on grey) or cannot be read is passed over with a
// note; the picture is still read, as sRGB.
TEST(ReaderColour, anUnusableProfileIsPassedOverWithANote) {
    TempDir dir;
    Raster grey(4, 4, 1, 8);
    std::fill(grey.samples.begin(), grey.samples.end(), 128);
    TiffOptions o = tiffOf(TiffKind::Grey);
    o.icc = DisplayP3Profile();
    const ReadResult read = readFile(dir, "grey.tif", EncodeTiff(grey, o));
    ASSERT_TRUE(read.ok()) << orvane::testing::WordsOf(read);
    EXPECT_EQ(PixelAt(read->image, 1, 1), (Bgr{128, 128, 128}));
    EXPECT_NE(orvane::testing::WordsOf(read).find("profile"), std::string::npos)
        << orvane::testing::WordsOf(read);
}

}  // namespace
}  // namespace orvane::picture
