// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/fingerprint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>

#include "engine/page_helpers.h"
#include "support/test_support.h"

namespace orvane::engine {
namespace {

using orvane::testing::Bgr;
using orvane::testing::MakePicture;
using picture::DibImage;

// The fixed seed gives the same picture on every run. Each pixel takes three draws in the order
// blue, green, red, each cut to its low byte, so neighbouring rows and pixels differ and a changed
// or moved byte has something to show against.
DibImage noise(std::int32_t width, std::int32_t height, unsigned seed) {
    std::mt19937 random(seed);
    return MakePicture(width, height, [&](std::int32_t, std::int32_t) {
        return Bgr{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                   static_cast<std::uint8_t>(random())};
    });
}

TEST(Fingerprint, isTheSameOnAnyThreadsAndChangesWithAnyPixelByte) {
    // Tall enough for bands on several threads; width 7 leaves a fill byte in every row.
    const DibImage picture = noise(7, 300, 1);
    const std::uint64_t alone = FingerprintOf(test::RowsOf(picture), {});
    for (const std::int32_t threads : {2, 5}) {
        EXPECT_EQ(FingerprintOf(test::RowsOf(picture), test::OnThreads(threads)), alone);
    }
    const std::size_t stride = picture.stride();
    // Width 7 has 21 pixel bytes in a row, so offset 20 from the start of the last memory row is
    // its final one.
    const std::size_t last = picture.bits.size() - stride + 20;  // the last pixel byte
    for (const std::size_t at :
         {std::size_t{0}, std::size_t{1}, std::size_t{9}, 150 * stride + 11, last}) {
        SCOPED_TRACE(at);
        // A new copy for each position keeps exactly one bit different from the original.
        picture::PixelBlock changed = picture.bits.Clone();
        // Flipping a bit changes the byte whatever its value; storing a constant could happen to
        // match it.
        changed.data()[at] ^= 1;
        EXPECT_NE(
            FingerprintOf({changed.data(), picture.width, picture.height}, test::OnThreads(3)),
            alone);
    }
}

TEST(Fingerprint, takesTheSizeAndTheOrderOfTheRowsButNotTheFillBytes) {
    const DibImage picture = noise(5, 4, 2);
    const std::uint64_t fingerprint = FingerprintOf(test::RowsOf(picture), {});

    picture::PixelBlock filled = picture.bits.Clone();
    for (std::int32_t m = 0; m < picture.height; ++m) {
        filled.data()[m * picture.stride() + 15] = 0xAB;  // 15 pixel bytes, one fill byte
    }
    EXPECT_EQ(FingerprintOf({filled.data(), 5, 4}, {}), fingerprint);

    picture::PixelBlock swapped = picture.bits.Clone();
    // With a stride of 16 this exchanges memory rows 0 and 1 whole and leaves rows 2 and 3 alone.
    std::swap_ranges(swapped.data(), swapped.data() + 16, swapped.data() + 16);
    EXPECT_NE(FingerprintOf({swapped.data(), 5, 4}, {}), fingerprint);

    // The same 48 bytes of black as another size.
    const DibImage black = MakePicture(4, 4, [](std::int32_t, std::int32_t) { return Bgr{}; });
    // 4 × 3 and 16 × 3 bytes are whole words, so neither picture has fill bytes and only the width
    // and height can tell the two apart.
    const DibImage blackWide = MakePicture(16, 1, [](std::int32_t, std::int32_t) { return Bgr{}; });
    EXPECT_NE(FingerprintOf(test::RowsOf(black), {}), FingerprintOf(test::RowsOf(blackWide), {}));
}

}  // namespace
}  // namespace orvane::engine
