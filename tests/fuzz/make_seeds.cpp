// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpora of the fuzz targets: small valid files of every kind the readers
// accept, and malformed ones. Run once; its output is kept under tests/fuzz/corpus/.
//
// Usage: orvane_fuzz_seeds CORPUS-FOLDER

#include <tiffio.h>
#include <zlib.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adjust/adj_file.h"
#include "picture/bmp_builder.h"
#include "picture/jpeg_codec.h"
#include "support/jpeg_files.h"
#include "support/picture_encoders.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using orvane::testing::BmpParts;
using orvane::testing::PadRows;

// Replaces a file of the same name, so a second run renews the seeds. The folder must exist
// already, which is why each group of seeds creates its own first. Empty `bytes` still leave a
// file of length zero, as the bad_empty seeds need.
void save(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
Bytes load(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rows of `width` pixels with `bytesPerPixel` bytes, varied values.
std::vector<std::vector<std::uint8_t>> rowsOf(int width, int height, int bytesPerPixel) {
    std::vector<std::vector<std::uint8_t>> rows;
    for (int y = 0; y < height; ++y) {
        std::vector<std::uint8_t> row;
        for (int i = 0; i < width * bytesPerPixel; ++i) {
            // The cast keeps the low eight bits. In the widest 24-bit seed, 9 pixels and so 27
            // bytes a row, the last byte of row 6 is 6 * 37 + 26 * 11 = 508, stored as 252.
            row.push_back(static_cast<std::uint8_t>(y * 37 + i * 11));
        }
        rows.push_back(row);
    }
    return rows;
}

// One BmpParts often serves several files: bytes() is taken again after a few fields change, so a
// later seed keeps every setting made before it in the same block.
void bmpSeeds(const fs::path& dir) {
    fs::create_directories(dir);
    // BMP rows are filled up to a multiple of four bytes. These widths make rows of 3, 6, 9, 15
    // and 27 bytes, which need 1, 2, 3, 1 and 1 bytes of padding, so each possible non-zero
    // padding occurs.
    for (int width : {1, 2, 3, 5, 9}) {
        BmpParts p;
        p.width = width;
        p.height = 7;
        p.pixels = PadRows(rowsOf(width, 7, 3));
        save(dir / ("rgb24_w" + std::to_string(width) + ".bmp"), p.bytes());
    }
    {
        BmpParts p;  // top-down
        p.width = 6;
        // A negative height in the header means that the top row is stored first. The number of
        // rows is still four, so rowsOf gets the positive value.
        p.height = -4;
        p.pixels = PadRows(rowsOf(6, 4, 3));
        save(dir / "rgb24_topdown.bmp", p.bytes());
    }
    {
        BmpParts p;  // 8-bit with a 16-entry table
        p.width = 7;
        p.height = 5;
        p.bitCount = 8;
        p.clrUsed = 16;
        for (int i = 0; i < 16 * 4; ++i)
            p.palette.push_back(static_cast<std::uint8_t>(i * 5));
        // The pixel bytes are table indexes here. Row 0 runs 0, 11, 22 and so on, so from the
        // third pixel some indexes lie past the 16 entries of the table.
        p.pixels = PadRows(rowsOf(7, 5, 1));
        save(dir / "pal8_16.bmp", p.bytes());
        // Grows the table from 64 to 1024 bytes and keeps the first 16 entries. A count of 0 in
        // clrUsed stands for the full 256 at this depth, so every index now has an entry.
        p.palette.resize(256 * 4, 0x40);
        p.clrUsed = 0;
        save(dir / "pal8_256.bmp", p.bytes());
    }
    // Compression 0 leaves the channel layout to the format's default, five bits each at 16 bits;
    // compression 3 takes it from the masks. The last set has ten bits per channel, so its
    // channels do not fall on byte boundaries.
    for (const auto& [name, bits, compression, masks] :
         std::vector<std::tuple<std::string, int, int, std::vector<std::uint32_t>>>{
             {"rgb16_555", 16, 0, {}},
             {"rgb16_565", 16, 3, {0xF800, 0x07E0, 0x001F}},
             {"rgb32", 32, 0, {}},
             {"rgb32_fields", 32, 3, {0x3FF00000, 0x000FFC00, 0x000003FF}}}) {
        BmpParts p;
        p.width = 5;
        p.height = 3;
        p.bitCount = static_cast<std::uint16_t>(bits);
        p.compression = static_cast<std::uint32_t>(compression);
        p.masks = masks;
        // The row size follows the depth: five pixels make 10 bytes at 16 bits, padded to 12, and
        // 20 bytes at 32 bits, which need no padding.
        p.pixels = PadRows(rowsOf(5, 3, bits / 8));
        save(dir / (name + ".bmp"), p.bytes());
        p.infoSize = 124;  // a V5 header with the masks inside
        save(dir / (name + "_v5.bmp"), p.bytes());
    }
    {
        BmpParts p;  // refused: 4 bits, RLE, OS/2, zero width, short pixels, huge claims
        p.width = 4;
        p.height = 2;
        p.bitCount = 4;
        p.palette.resize(64, 1);
        // Four pixels of 4 bits fill two bytes, hence a row width of 2 here against a picture
        // width of 4.
        p.pixels = PadRows(rowsOf(2, 2, 1));
        save(dir / "bad_4bit.bmp", p.bytes());
        p.bitCount = 8;
        // Compression 1 announces 8-bit run-length coding. Only the header fields change; the
        // pixel bytes stay as they were.
        p.compression = 1;
        save(dir / "bad_rle8.bmp", p.bytes());
        BmpParts q;
        // 65500 × 65500 is 4,290,250,000 pixels, just below 2^32, so at more than one byte per
        // pixel the size no longer fits in 32 bits. Four bytes of data follow.
        q.width = 65500;
        q.height = 65500;
        q.pixels = {1, 2, 3, 4};
        save(dir / "bad_huge.bmp", q.bytes());
        q.width = 0;
        save(dir / "bad_zero.bmp", q.bytes());
        // A harmless size again, so that the missing pixel data is what is wrong: three rows need
        // far more than the four bytes present.
        q.width = 3;
        q.height = 3;
        save(dir / "bad_short.bmp", q.bytes());
        // The pixel data is said to begin almost 4 GiB into a file of a few dozen bytes.
        q.offBits = 0xFFFFFF00u;
        save(dir / "bad_offset.bmp", q.bytes());
        // Starts from fresh parts, so that the false offset does not carry over and the 12-byte
        // OS/2 header is the one oddity.
        q = BmpParts{};
        q.infoSize = 12;
        save(dir / "bad_os2.bmp", q.bytes());
    }
    save(dir / "bad_empty.bmp", {});
    // A BMP file begins with 'B', 'M'; here the two letters are exchanged.
    save(dir / "bad_magic.bmp", {'M', 'B', 0, 0, 0, 0});
}

// A JPEG written by libjpeg with the given settings, from varied pixel values.
Bytes writeJpeg(int width, int height, orvane::testing::JpegColours colours, bool progressive,
                const Bytes& app1 = {}) {
    orvane::testing::JpegSettings settings;
    settings.colours = colours;
    settings.scans =
        progressive ? orvane::testing::JpegScans::Progressive : orvane::testing::JpegScans::One;
    settings.app1 = app1;
    // Must agree with the colours chosen above, because the callback below fills width *
    // components bytes of the row it is handed.
    const int components = colours == orvane::testing::JpegColours::Grey   ? 1
                           : colours == orvane::testing::JpegColours::Cmyk ? 4
                                                                           : 3;
    return orvane::testing::EncodeJpeg(width, height, settings, [&](int y, std::uint8_t* row) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(width * components); ++i) {
            row[i] = static_cast<std::uint8_t>(i * 13 + static_cast<std::size_t>(y) * 29);
        }
    });
}

void jpegSeeds(const fs::path& dir) {
    fs::create_directories(dir);
    using orvane::testing::JpegColours;
    save(dir / "rgb_9x7.jpg", writeJpeg(9, 7, JpegColours::Rgb, false));
    // One pixel more than 32 and 16, so the blocks of 8 × 8 at the right and bottom edges are only
    // partly covered by the picture.
    save(dir / "rgb_33x17_progressive.jpg", writeJpeg(33, 17, JpegColours::Rgb, true));
    save(dir / "grey_10x6.jpg", writeJpeg(10, 6, JpegColours::Grey, false));
    save(dir / "cmyk_8x8.jpg", writeJpeg(8, 8, JpegColours::Cmyk, false));
    // EXIF defines the orientations 1 to 8, and each gets a file. The block's second argument is
    // true for odd numbers and false for even ones, so both of its forms occur.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        save(dir / ("exif_" + std::to_string(orientation) + ".jpg"),
             writeJpeg(6, 4, JpegColours::Rgb, false,
                       orvane::testing::ExifOrientationBlock(orientation, orientation % 2 != 0)));
    }
    const Bytes whole = writeJpeg(16, 16, JpegColours::Rgb, false);
    // Forty bytes end before any picture data, since a single quantisation table already takes
    // more than that. The next seed loses its last 60 bytes instead, the end marker among them.
    save(dir / "bad_truncated_header.jpg", Bytes(whole.begin(), whole.begin() + 40));
    save(dir / "cut_data.jpg", Bytes(whole.begin(), whole.end() - 60));
    // The PNG signature and the length of a first chunk, with nothing after them. dropSeeds uses
    // the same file again under a .png name, where the signature fits but the chunk is missing.
    save(dir / "bad_png_named_jpg.jpg", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13});
    save(dir / "bad_empty.jpg", {});
}

// A copy of `bytes` cut to `keep` bytes, or with the byte at `at` flipped.
Bytes cut(const Bytes& bytes, std::size_t keep) {
    // A `keep` beyond the end gives the whole of `bytes` rather than reading past it.
    return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(std::min(keep, bytes.size())));
}
// Works on its own copy, so the caller can go on using the intact file. The XOR with a non-zero
// value changes the byte whatever it was; a position past the end leaves everything unchanged.
Bytes flipped(Bytes bytes, std::size_t at) {
    if (at < bytes.size()) {
        bytes[at] ^= 0x5A;
    }
    return bytes;
}

void pngSeeds(const fs::path& dir) {
    using namespace orvane::testing;
    fs::create_directories(dir);
    save(dir / "rgb8.png", EncodePng(PatternRaster(9, 7, 3, 8, false)));
    save(dir / "rgba16.png", EncodePng(PatternRaster(6, 5, 4, 16, true)));
    // Eleven pixels of 2 bits make 22 bits, so the last byte of each row is only partly used.
    save(dir / "grey2.png", EncodePng(PatternRaster(11, 3, 1, 2, false)));
    save(dir / "grey_alpha8.png", EncodePng(PatternRaster(5, 5, 2, 8, true)));
    PngOptions interlaced;
    interlaced.interlaced = true;
    // Interlacing spreads the pixels in a pattern of 8 × 8. Neither 13 nor 11 is a multiple of 8,
    // so the passes meet incomplete patterns at the edges.
    save(dir / "rgb8_interlaced.png", EncodePng(PatternRaster(13, 11, 3, 8, false), interlaced));
    save(dir / "rgba8_interlaced.png", EncodePng(PatternRaster(10, 9, 4, 8, true), interlaced));
    PngOptions palette;
    // A depth of 4 bits allows the indexes 0 to 15, so sixteen entries cover every pixel. Alpha
    // runs from 0 to 15 * 17 = 255, from fully transparent to opaque.
    for (int i = 0; i < 16; ++i) {
        palette.paletteRgba.insert(
            palette.paletteRgba.end(),
            {static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(255 - i * 9),
             static_cast<std::uint8_t>(i * 5), static_cast<std::uint8_t>(i * 17)});
    }
    save(dir / "palette4_trns.png", EncodePng(PatternRaster(7, 6, 1, 4, false), palette));
    PngOptions profiled;
    profiled.icc = DisplayP3Profile();
    save(dir / "rgb8_p3.png", EncodePng(PatternRaster(4, 4, 3, 8, false), profiled));
    const Bytes whole = EncodePng(PatternRaster(16, 16, 3, 8, false));
    // The closing IEND chunk takes 12 bytes, so the cut also removes the last 8 bytes of the chunk
    // before it.
    save(dir / "bad_truncated.png", cut(whole, whole.size() - 20));
    // The signature is 8 bytes and the IHDR chunk 25 (length, type, 13 bytes of data, checksum),
    // so exactly the header remains.
    save(dir / "bad_header_only.png", cut(whole, 33));
    // The second chunk starts at 33 with four bytes of length, so byte 40 is the last letter of
    // its type. The checksum covers the type and no longer matches.
    save(dir / "bad_crc.png", flipped(whole, 40));
    // A header claiming 60000 × 60000 (with its checksum made anew), then the little data of
    // the 16 × 16 picture.
    Bytes huge = whole;
    // Width and height stand at 16 and 20, highest byte first. The bytes 0, 0, 0xEA, 0x60 read as
    // 60000.
    for (std::size_t at : {16u, 20u}) {
        huge[at] = 0;
        huge[at + 1] = 0;
        huge[at + 2] = 0xEA;
        huge[at + 3] = 0x60;
    }
    // The checksum covers the chunk's type and its 13 bytes of data, 17 in all from offset 12, and
    // is stored at 29 with the highest byte first. Left as it was, it would have the header
    // refused before the size was looked at.
    const unsigned long crc = crc32(0, huge.data() + 12, 17);
    for (int i = 0; i < 4; ++i) {
        huge[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    }
    save(dir / "bad_huge.png", huge);
    save(dir / "bad_empty.png", {});
    save(dir / "bad_jpeg_named_png.png", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0});
}

void webpSeeds(const fs::path& dir) {
    using namespace orvane::testing;
    fs::create_directories(dir);
    save(dir / "lossy.webp", EncodeWebp(PatternRaster(17, 9, 3, 8, false)));
    WebpOptions lossless;
    lossless.lossless = true;
    save(dir / "lossless_alpha.webp", EncodeWebp(PatternRaster(8, 8, 4, 8, true), lossless));
    save(dir / "lossy_alpha.webp", EncodeWebp(PatternRaster(12, 5, 4, 8, true)));
    WebpOptions profiled;
    profiled.icc = DisplayP3Profile();
    save(dir / "lossy_p3.webp", EncodeWebp(PatternRaster(6, 6, 3, 8, false), profiled));
    WebpOptions animated;
    animated.animationFrames = 2;
    save(dir / "animated.webp", EncodeWebp(PatternRaster(7, 5, 4, 8, true), animated));
    const Bytes whole = EncodeWebp(PatternRaster(32, 32, 3, 8, false));
    save(dir / "bad_truncated.webp", cut(whole, whole.size() / 2));
    // In a plain lossy file the RIFF header takes 12 bytes, the chunk header 8 and the frame
    // header 10, so byte 30 is the first of the compressed data.
    save(dir / "bad_flipped.webp", flipped(whole, 30));
    // Twelve bytes hold "RIFF", the length and "WEBP". The length still speaks of the whole file.
    save(dir / "bad_riff_only.webp", cut(whole, 12));
    save(dir / "bad_empty.webp", {});
}

void tiffSeeds(const fs::path& dir) {
    using namespace orvane::testing;
    fs::create_directories(dir);
    save(dir / "rgb8_strips.tif", EncodeTiff(PatternRaster(9, 7, 3, 8, false)));
    TiffOptions tiled;
    tiled.tiled = true;
    tiled.compression = COMPRESSION_ADOBE_DEFLATE;
    // TIFF tiles measure a multiple of 16 each way, so a picture of 20 × 18 leaves the tiles at
    // its edges partly unused.
    save(dir / "rgba16_tiled_deflate.tif", EncodeTiff(PatternRaster(20, 18, 4, 16, true), tiled));
    TiffOptions lzw;
    lzw.compression = COMPRESSION_LZW;
    // Orientation 6 is a quarter turn: the 10 × 4 pixels stored are meant to be seen as 4 × 10.
    lzw.orientation = 6;
    save(dir / "rgb8_lzw_turned.tif", EncodeTiff(PatternRaster(10, 4, 3, 8, false), lzw));
    TiffOptions grey;
    grey.kind = TiffKind::GreyWhiteIsZero;
    save(dir / "grey16_white_is_zero.tif", EncodeTiff(PatternRaster(5, 5, 1, 16, false), grey));
    TiffOptions cmyk;
    cmyk.kind = TiffKind::Cmyk;
    save(dir / "cmyk8.tif", EncodeTiff(PatternRaster(6, 4, 4, 8, false), cmyk));
    TiffOptions palette;
    palette.kind = TiffKind::Palette;
    // Three channels of 256 entries with 16 bits each. The values wrap: entry 198 would be 65538
    // and is stored as 2.
    for (int i = 0; i < 3 * 256; ++i) {
        palette.colourMap.push_back(static_cast<std::uint16_t>(i * 331));
    }
    save(dir / "palette8.tif", EncodeTiff(PatternRaster(7, 3, 1, 8, false), palette));
    TiffOptions planes;
    planes.separatePlanes = true;
    save(dir / "rgb8_planes.tif", EncodeTiff(PatternRaster(5, 6, 3, 8, false), planes));
    TiffOptions jpeg;
    jpeg.compression = COMPRESSION_JPEG;
    save(dir / "rgb8_jpeg.tif", EncodeTiff(PatternRaster(16, 16, 3, 8, false), jpeg));
    TiffOptions bilevel;
    bilevel.kind = TiffKind::Grey;
    // Twelve pixels of one bit take a byte and a half, so four bits of each row's second byte are
    // unused.
    save(dir / "grey1.tif", EncodeTiff(PatternRaster(12, 3, 1, 1, false), bilevel));
    // `lzw` still carries orientation 6, so the damaged files are compressed and turned as well.
    const Bytes whole = EncodeTiff(PatternRaster(16, 16, 3, 8, false), lzw);
    save(dir / "bad_truncated.tif", cut(whole, whole.size() / 2));
    // The 8-byte TIFF header ends with the offset of the first directory, which now points past
    // the end of the file.
    save(dir / "bad_header_only.tif", cut(whole, 8));
    save(dir / "bad_empty.tif", {});
}

void heifSeeds(const fs::path& dir) {
    using namespace orvane::testing;
    fs::create_directories(dir);
    HeifOptions heic;
    heic.quality = 50;
    heic.orientation = 6;
    // When the encoder gives no bytes, the files made from them are not written and the other
    // seeds go on.
    if (auto bytes = EncodeHeif(PatternRaster(16, 8, 3, 8, false), heic)) {
        save(dir / "heic_turned.heic", *bytes);
        save(dir / "bad_truncated.heic", cut(*bytes, bytes->size() * 3 / 4));
    }
    HeifOptions avif;
    avif.avif = true;
    avif.quality = 50;
    if (auto bytes = EncodeHeif(PatternRaster(8, 8, 4, 8, true), avif)) {
        save(dir / "avif_alpha.avif", *bytes);
    }
    // (libaom 3.6 aborts on 10-bit AVIF from libheif 1.15: 12 bits stand for deep AVIF here.)
    HeifOptions wide;
    wide.avif = true;
    wide.icc = DisplayP3Profile();
    if (auto bytes = EncodeHeif(PatternRaster(8, 6, 3, 12, false), wide)) {
        save(dir / "avif12_p3.avif", *bytes);
    }
    HeifOptions deep;
    deep.nclxPrimaries = 12;  // Display P3 as numbers
    if (auto bytes = EncodeHeif(PatternRaster(6, 6, 3, 10, false), deep)) {
        save(dir / "heic10_nclx_p3.heic", *bytes);
    }
    save(dir / "bad_empty.heic", {});
}

void adjSeeds(const fs::path& dir) {
    fs::create_directories(dir);
    // Spelt as byte escapes, so the encoding of this source file cannot alter them. Being strings
    // of their own also keeps a hex escape from running on into the text joined after it.
    const std::string pattern = "\x96\xCD\x97\x6C";
    const std::string tone = "\x90\xFC\x82\xCC\x90\x46\x8D\x87";
    // The first value given to FormatAdj is the pattern, the second the line tone. The other cases
    // are put together by hand to vary line ends, blanks, order and range. In "huge" the numbers
    // exceed 32 bits; in "sign_only" the second name follows the minus sign directly, with no line
    // break.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"normal", orvane::adjust::FormatAdj(50, 255)},
        {"negative", orvane::adjust::FormatAdj(-3, 300)},
        {"lf_only", pattern + " = 7\n" + tone + " = 128\n"},
        {"no_blanks", pattern + "=7\r\n" + tone + "=128\r\n"},
        {"swapped", tone + " = 10\r\n" + pattern + " = 20\r\n"},
        {"pattern_only", pattern + " = 12\r\n"},
        {"huge", pattern + " = 99999999999\r\n" + tone + " = -99999999999\r\n"},
        {"sign_only", pattern + " = -" + tone + " = 4\r\n"},
        {"bom_utf8", "\xEF\xBB\xBF\xE6\xA8\xA1\xE6\xA7\x98 = 5\n"},
        {"leading_space", " " + pattern + " = 1\r\n"},
        {"empty", ""},
    };
    for (const auto& [name, text] : cases) {
        save(dir / (name + ".adj"), Bytes(text.begin(), text.end()));
    }
}

// Builds its inputs from files the other groups have written, so it has to run after them.
void dropSeeds(const fs::path& dir, const fs::path& corpus) {
    fs::create_directories(dir);
    // The first byte picks the name (fuzz_drop.cpp's kNames): 0 .bmp, 1 .jpg, 2 .adj, 3 .JPG,
    // 4 .bmpx, 5 none, 6 .png, 7 .Adj, 8 .jpeg, 9 .JPEG, 10 .jpe, 11 .Jfif, 12 .PNG, 13 .webp,
    // 14 .WEBP, 15 .tif, 16 .Tiff, 17 .TIF, 18 .heic, 19 IMG_0412.HEIC, 20 .heif, 21 .Avif,
    // 22 .AVIF, 23 .JPE, 24 .gif, 25 .pngx, 26 .tiff.txt, 27 .heics, 28 .web, 29 ".png" alone,
    // 30 .JFIF, 31 .wEbP.
    const std::vector<std::pair<std::string, std::pair<std::uint8_t, fs::path>>> picks = {
        {"bmp24", {0, corpus / "bmp" / "rgb24_w9.bmp"}},
        {"bmp8", {4, corpus / "bmp" / "pal8_16.bmp"}},
        {"bmp4", {0, corpus / "bmp" / "bad_4bit.bmp"}},
        {"jpg", {1, corpus / "jpeg" / "rgb_33x17_progressive.jpg"}},
        {"jpg_upper", {3, corpus / "jpeg" / "exif_6.jpg"}},
        {"jpg_broken", {1, corpus / "jpeg" / "bad_truncated_header.jpg"}},
        {"adj", {2, corpus / "adj" / "normal.adj"}},
        {"adj_upper", {7, corpus / "adj" / "swapped.adj"}},
        {"no_extension", {5, corpus / "jpeg" / "rgb_9x7.jpg"}},
        {"png", {6, corpus / "jpeg" / "bad_png_named_jpg.jpg"}},
        {"jpeg", {8, corpus / "jpeg" / "rgb_9x7.jpg"}},
        {"jpeg_upper_cmyk", {9, corpus / "jpeg" / "cmyk_8x8.jpg"}},
        {"jpe_grey", {10, corpus / "jpeg" / "grey_10x6.jpg"}},
        {"jfif_turned", {11, corpus / "jpeg" / "exif_8.jpg"}},
        {"jpe_upper_cut", {23, corpus / "jpeg" / "cut_data.jpg"}},
        {"jfif_upper_png", {30, corpus / "png" / "rgb8.png"}},
        {"png_palette", {6, corpus / "png" / "palette4_trns.png"}},
        {"png_upper_rgba16", {12, corpus / "png" / "rgba16.png"}},
        {"png_upper_interlaced", {12, corpus / "png" / "rgb8_interlaced.png"}},
        {"png_named_only_extension", {29, corpus / "png" / "grey_alpha8.png"}},
        {"png_broken", {6, corpus / "png" / "bad_crc.png"}},
        {"png_webp_inside", {6, corpus / "webp" / "lossy.webp"}},
        {"webp_lossy_alpha", {13, corpus / "webp" / "lossy_alpha.webp"}},
        {"webp_upper_lossless", {14, corpus / "webp" / "lossless_alpha.webp"}},
        {"webp_mixed_animated", {31, corpus / "webp" / "animated.webp"}},
        {"webp_broken", {13, corpus / "webp" / "bad_truncated.webp"}},
        {"tif_strips", {15, corpus / "tiff" / "rgb8_strips.tif"}},
        {"tiff_mixed_turned", {16, corpus / "tiff" / "rgb8_lzw_turned.tif"}},
        {"tif_upper_cmyk", {17, corpus / "tiff" / "cmyk8.tif"}},
        {"tif_tiled16", {15, corpus / "tiff" / "rgba16_tiled_deflate.tif"}},
        {"tif_broken", {17, corpus / "tiff" / "bad_truncated.tif"}},
        {"heic_p3", {18, corpus / "heif" / "heic10_nclx_p3.heic"}},
        {"heic_phone_turned", {19, corpus / "heif" / "heic_turned.heic"}},
        {"heif_broken", {20, corpus / "heif" / "bad_truncated.heic"}},
        {"avif_mixed_alpha", {21, corpus / "heif" / "avif_alpha.avif"}},
        {"avif_upper_12bit", {22, corpus / "heif" / "avif12_p3.avif"}},
        {"refused_gif", {24, corpus / "png" / "rgb8.png"}},
        {"refused_pngx", {25, corpus / "png" / "rgb8.png"}},
        {"refused_tiff_txt", {26, corpus / "tiff" / "rgb8_strips.tif"}},
        {"refused_heics", {27, corpus / "heif" / "heic_turned.heic"}},
        {"refused_web", {28, corpus / "webp" / "lossy.webp"}},
    };
    for (const auto& [name, pick] : picks) {
        // The braces make a vector of one element with this value. Parentheses would take the
        // number as a length: 4 would give four zero bytes, and 0 none at all.
        Bytes bytes{pick.first};
        const Bytes content = load(pick.second);
        // This is the layout fuzz_drop.cpp takes apart: "bmp8" becomes the byte 4, which picks
        // drop.bmpx, followed by the content of pal8_16.bmp. A source file that was not written
        // leaves the name byte alone, which means an empty file is dropped.
        bytes.insert(bytes.end(), content.begin(), content.end());
        save(dir / (name + ".seed"), bytes);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvane_fuzz_seeds CORPUS-FOLDER\n");
        return 2;
    }
    // Nothing is deleted below this folder: files with the names used here are replaced, and
    // others already there stay.
    const fs::path corpus(argv[1]);
    bmpSeeds(corpus / "bmp");
    jpegSeeds(corpus / "jpeg");
    pngSeeds(corpus / "png");
    webpSeeds(corpus / "webp");
    tiffSeeds(corpus / "tiff");
    heifSeeds(corpus / "heif");
    adjSeeds(corpus / "adj");
    // Has to come last, because it reads back the seeds written by the calls above.
    dropSeeds(corpus / "drop", corpus);
    return 0;
}
