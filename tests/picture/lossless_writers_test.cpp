// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/lossless_writers.h"
#include "picture/bmp_headers.h"

#include <gtest/gtest.h>
#include <png.h>

#include "support/test_support.h"

namespace orvane::picture {
namespace {

using orvane::testing::Bgr;
using orvane::testing::MakePicture;
using orvane::testing::ReadBytes;
using orvane::testing::TempDir;

// Distinct colours everywhere, so a swapped channel, row or column shows.
DibImage Gradient(std::int32_t width, std::int32_t height) {
    // The added 1, 2 and 3 keep the channels apart even at pixel 0,0, where the products are all
    // zero.
    DibImage image = MakePicture(width, height, [](std::int32_t x, std::int32_t y) {
        return Bgr{static_cast<std::uint8_t>(x * 7 + 1), static_cast<std::uint8_t>(y * 11 + 2),
                   static_cast<std::uint8_t>(x * 3 + y * 5 + 3)};
    });
    // Fill bytes carry nothing: set them to junk to see that the writers do not pass it on.
    for (std::int32_t row = 0; row < height; ++row) {
        // Runs from the end of the pixels to the end of the stored row: bytes 15 to 15 for a width
        // of 5, and not at all for a width of 4, whose 12 bytes need no fill.
        for (std::int32_t i = width * 3; i < image.stride(); ++i) {
            image.bits.data()[row * image.stride() + i] = 0xEE;
        }
    }
    return image;
}

TEST(BmpWriter, writesHeadersRowsAndZeroFillBytes) {
    // These widths give every possible number of fill bytes: 1, 2, 3, 0 and 1 again, as rows are
    // rounded up to a multiple of 4.
    for (std::int32_t width : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(width);
        TempDir dir;
        const DibImage image = Gradient(width, 3);
        ASSERT_TRUE(WriteBmpFile(dir / "p.bmp", image.bits.data(), width, 3).ok());
        const auto bytes = ReadBytes(dir / "p.bmp");
        const std::size_t stride = static_cast<std::size_t>(image.stride());
        // The two headers take 14 + 40 = 54 bytes; for a width of 5 the file is 54 + 3 * 16 = 102
        // bytes.
        ASSERT_EQ(bytes.size(), 54 + 3 * stride);
        EXPECT_EQ(BitmapFileHeader::Decode(bytes.data()),
                  BitmapFileHeader::For24Bit(static_cast<std::uint32_t>(3 * stride)));
        EXPECT_EQ(BitmapInfoHeader::Decode(bytes.data() + 14), FillInfoHeader(width, 3));
        for (std::size_t row = 0; row < 3; ++row) {
            for (std::size_t i = 0; i < stride; ++i) {
                // File and memory share one row order, so rows are compared without turning them
                // round. Past the pixels the file must hold 0 where the picture in memory holds
                // 0xEE.
                const std::uint8_t expected = i < static_cast<std::size_t>(width) * 3
                                                  ? image.bits.data()[row * stride + i]
                                                  : 0;
                ASSERT_EQ(bytes[54 + row * stride + i], expected) << row << "," << i;
            }
        }
    }
}

TEST(PngWriter, writesRgbRowsTopFirstThatLibpngReadsBack) {
    TempDir dir;
    const DibImage image = Gradient(7, 5);
    ASSERT_TRUE(WritePngFile(dir / "p.png", image.bits.data(), 7, 5).ok());

    png_image png{};
    // libpng's simplified interface refuses a png_image whose version is not set before reading
    // begins.
    png.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&png, (dir / "p.png").c_str()), 0) << png.message;
    EXPECT_EQ(png.width, 7u);
    EXPECT_EQ(png.height, 5u);
    // At this point the format is still the file's own. Left unchanged, it also makes libpng
    // deliver three bytes a pixel, so the buffer below is 7 * 5 * 3 = 105 bytes.
    EXPECT_EQ(png.format, static_cast<png_uint_32>(PNG_FORMAT_RGB));
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means rows packed without gaps, which the index (y * 7 + x) * 3 relies on.
    ASSERT_NE(png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr), 0) << png.message;
    for (std::int32_t y = 0; y < 5; ++y) {
        for (std::int32_t x = 0; x < 7; ++x) {
            const Bgr want = testing::PixelAt(image, x, y);
            const std::uint8_t* got = rgb.data() + (y * 7 + x) * 3;
            ASSERT_EQ((Bgr{got[2], got[1], got[0]}), want) << x << "," << y;
        }
    }
}

TEST(LosslessWriters, failWithoutLeavingAnythingAndKeepAnOldFile) {
    TempDir dir;
    const DibImage image = Gradient(4, 4);
    using Writer = WriteResult (*)(const std::filesystem::path&, const std::uint8_t*, std::int32_t,
                                   std::int32_t, std::optional<std::int32_t>);
    for (Writer write : {&WriteBmpFile, &WritePngFile}) {
        // Default arguments are lost through a function pointer, so the last one is spelled out.
        // The empty {} means no value, unlike the 0 further down, which is a value and must be
        // refused.
        const WriteResult missing = write(dir / "no" / "p.out", image.bits.data(), 4, 4, {});
        EXPECT_FALSE(missing.ok());
        EXPECT_FALSE(orvane::testing::WordsOf(missing).empty());
        // In the second round the folder already exists, which create_directory does not treat as
        // an error.
        std::filesystem::create_directory(dir / "folder");
        EXPECT_FALSE(write(dir / "folder", image.bits.data(), 4, 4, {}).ok());
        EXPECT_FALSE(write(dir / "bad", image.bits.data(), 0, 4, {}).ok());
        EXPECT_FALSE(write(dir / "bad", image.bits.data(), 4, 4, 0).ok());
        // Checked after each writer's four failures: neither "no" nor "bad" may have appeared, nor
        // any leftover under another name.
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"folder"});
    }
    testing::WriteBytes(dir / "old.bmp", {1, 2, 3});
    ASSERT_TRUE(WriteBmpFile(dir / "old.bmp", image.bits.data(), 4, 4).ok());
    // A successful write replaces the three old bytes whole: 54 + 4 * 12 = 102 bytes, with nothing
    // kept from before.
    EXPECT_EQ(ReadBytes(dir / "old.bmp").size(), 54u + 4 * 12);
}

}  // namespace
}  // namespace orvane::picture
