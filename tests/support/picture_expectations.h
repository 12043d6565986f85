// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a picture reader must give for known pixels, written out literally as the oracle of
// the reader tests: samples of another depth brought to 8 bits with rounding, opacity laid
// over white paper, rows bottom-up; and the same pixels through the BMP path.

#include <gtest/gtest.h>

#include <filesystem>

#include "picture/dib.h"
#include "support/picture_encoders.h"

namespace orvane::testing {

// A sample of `bits` bits as 8 bits: c·255 / (2^bits − 1) rounded to the nearest level; for 16
// bits that is (c + 128) / 257.
int To8Bits(int sample, int bits);

// The picture of `raster` (1 grey, 2 grey + alpha, 3 RGB, 4 RGBA), with every sample brought
// to 8 bits and then opacity a laid over white: (c·a + 255·(255 − a) + 127) / 255. With
// `premultiplied` the colour samples already carry their opacity and become c + 255 − a.
picture::DibImage ExpectedPicture(const Raster& raster, bool premultiplied = false);

// The picture the BMP reader gives for the pixels of `picture`: written as a 24-bit BMP file
// into `folder` and read back.
picture::DibImage ThroughBmpPath(const picture::DibImage& picture,
                                 const std::filesystem::path& folder);

// Same size, same header block and the same bytes of every row, fill bytes included; the
// message names the first pixel that differs.
::testing::AssertionResult SamePicture(const picture::DibImage& actual,
                                       const picture::DibImage& expected);

// `picture` turned by an EXIF/TIFF orientation (1 to 8), computed pixel by pixel.
picture::DibImage Oriented(const picture::DibImage& picture, int orientation);

}  // namespace orvane::testing
