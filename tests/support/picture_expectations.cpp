// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/picture_expectations.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "picture/bmp_reader.h"
#include "picture/lossless_writers.h"
#include "support/test_support.h"

namespace orvane::testing {

// Works out by plain arithmetic the pixels a picture reader should deliver, and compares pictures
// byte by byte. Raster samples go through To8Bits into ExpectedPicture, whose colours MakePicture
// lays out in bottom-up rows; Oriented fetches pixels with PixelAt and builds its result the same
// way. ThroughBmpPath runs the real BMP writer and reader instead, so its result depends on them
// too.
int To8Bits(int sample, int bits) {
    if (bits == 8) {
        return sample;
    }
    if (bits == 16) {
        // 65535 is 255 · 257, so dividing by 257 covers the full range; the 128 added first rounds
        // to nearest: 128 gives 0 and 129 gives 1.
        return (sample + 128) / 257;
    }
    const double top = std::pow(2.0, bits) - 1;
    return static_cast<int>(std::lround(sample * 255.0 / top));
}

picture::DibImage ExpectedPicture(const Raster& raster, bool premultiplied) {
    const bool alpha = raster.channels == 2 || raster.channels == 4;
    return MakePicture(raster.width, raster.height, [&](std::int32_t x, std::int32_t y) {
        int rgb[3];
        for (int c = 0; c < 3; ++c) {
            // Grey repeats channel 0 in all three colours; with two channels, channel 1 is opacity
            // and must not be read as green.
            const int channel = raster.channels <= 2 ? 0 : c;
            rgb[c] = To8Bits(raster.at(x, y, channel), raster.bits);
        }
        if (alpha) {
            const int a = To8Bits(raster.at(x, y, raster.channels - 1), raster.bits);
            for (int& c : rgb) {
                // The cap matters when a colour sample exceeds its opacity: c = 200 with a = 100
                // gives 355, which the cast to a byte would wrap to 99. On the other branch c =
                // 100 with a = 128 gives (12800 + 32385 + 127) / 255 = 177.
                c = premultiplied ? std::min(255, c + 255 - a)
                                  : (c * a + 255 * (255 - a) + 127) / 255;
            }
        }
        return Bgr{static_cast<std::uint8_t>(rgb[2]), static_cast<std::uint8_t>(rgb[1]),
                   static_cast<std::uint8_t>(rgb[0])};
    });
}

picture::DibImage ThroughBmpPath(const picture::DibImage& picture,
                                 const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / "same-pixels.bmp";
    const picture::WriteResult written =
        picture::WriteBmpFile(path, picture.bits.data(), picture.width, picture.height);
    EXPECT_TRUE(written.ok()) << orvane::testing::WordsOf(written);
    picture::ReadResult read = picture::ReadBmpFile(path);
    EXPECT_TRUE(read.ok()) << orvane::testing::WordsOf(read);
    std::filesystem::remove(path);
    // The expectations above record a failure without leaving the function, so a failed read still
    // has to return something: an empty picture.
    return read.ok() ? std::move(read->image) : picture::DibImage{};
}

::testing::AssertionResult SamePicture(const picture::DibImage& actual,
                                       const picture::DibImage& expected) {
    // The sizes must agree before the loop, which indexes both buffers with the stride of
    // `actual`.
    if (actual.width != expected.width || actual.height != expected.height) {
        return ::testing::AssertionFailure()
               << "size " << actual.width << " x " << actual.height << ", expected "
               << expected.width << " x " << expected.height;
    }
    for (std::int32_t row = 0; row < actual.height; ++row) {
        for (std::int32_t i = 0; i < actual.stride(); ++i) {
            const std::size_t at = static_cast<std::size_t>(row) * actual.stride() + i;
            if (actual.bits.data()[at] != expected.bits.data()[at]) {
                // The search runs in storage order, so the lowest differing row is reported first,
                // its number turned round to count from the top.
                return ::testing::AssertionFailure()
                       << "byte " << i << " of row " << actual.height - 1 - row
                       << " from the top (pixel " << i / 3 << ", channel " << i % 3 << " of BGR"
                       << (i >= 3 * actual.width ? ", a fill byte" : "")
                       << "): " << int{actual.bits.data()[at]} << ", expected "
                       << int{expected.bits.data()[at]};
            }
        }
    }
    return ::testing::AssertionSuccess();
}

picture::DibImage Oriented(const picture::DibImage& picture, int orientation) {
    const bool turned = orientation >= 5;
    const std::int32_t w = picture.width, h = picture.height;
    return MakePicture(turned ? h : w, turned ? w : h, [&](std::int32_t x, std::int32_t y) {
        // The stored pixel that lands at (x, y) of the upright picture.
        std::int32_t sx = x, sy = y;
        switch (orientation) {
            case 2:
                sx = w - 1 - x;
                break;
            case 3:
                sx = w - 1 - x;
                sy = h - 1 - y;
                break;
            case 4:
                sy = h - 1 - y;
                break;
            case 5:
                sx = y;
                sy = x;
                break;
            // A quarter turn clockwise: with w = 3 and h = 2 the upright picture is 2 × 3, and its
            // top-right pixel (1, 0) comes from the stored top-left (0, 0).
            case 6:
                sx = y;
                sy = h - 1 - x;
                break;
            case 7:
                sx = w - 1 - y;
                sy = h - 1 - x;
                break;
            case 8:
                sx = w - 1 - y;
                sy = x;
                break;
            default:
                break;
        }
        return PixelAt(picture, sx, sy);
    });
}

}  // namespace orvane::testing
