// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures the converter's tests convert, written as the files a user gives it.

#include <gtest/gtest.h>

#include <filesystem>

#include "picture/lossless_writers.h"
#include "support/test_support.h"

namespace orvane::cli {

// A dark square on a light ground, in colour: its page has outlines.
inline picture::DibImage squarePicture(std::int32_t width, std::int32_t height) {
    return testing::MakePicture(width, height, [&](std::int32_t x, std::int32_t y) {
        const bool inside =
            x > width / 4 && x < 3 * width / 4 && y > height / 4 && y < 3 * height / 4;
        return inside ? testing::Bgr{40, 60, 200} : testing::Bgr{230, 220, 210};
    });
}

inline void writeBmp(const std::filesystem::path& path, const picture::DibImage& image) {
    ASSERT_TRUE(picture::WriteBmpFile(path, image.bits.data(), image.width, image.height).ok());
}

}  // namespace orvane::cli
