// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pen/skeleton.h"

#include <array>
#include <cstddef>
#include <vector>

namespace orvane::engine {

namespace {

// The neighbours of a pixel as bits of a byte, clockwise from north: P2 (north) is bit 0, P3
// (north-east) bit 1, and so on to P9 (north-west), bit 7, in the names of Zhang and Suen.
constexpr int kN = 0, kE = 2, kS = 4, kW = 6;

constexpr bool bit(int neighbours, int k) {
    return ((neighbours >> k) & 1) != 0;
}

// Whether a pixel with these neighbours is peeled in sub-step `step` (0 or 1): it has 2 to 6
// ink neighbours, exactly one change from paper to ink going round them, and it lies on the
// south-east boundary or north-west corner (step 0), or the north-west boundary or south-east
// corner (step 1).
constexpr bool peeled(int neighbours, int step) {
    int count = 0;
    int changes = 0;
    for (int k = 0; k < 8; ++k) {
        count += bit(neighbours, k) ? 1 : 0;
        changes += !bit(neighbours, k) && bit(neighbours, (k + 1) % 8) ? 1 : 0;
    }
    if (count < 2 || count > 6 || changes != 1) {
        return false;
    }
    const bool n = bit(neighbours, kN), e = bit(neighbours, kE), s = bit(neighbours, kS),
               w = bit(neighbours, kW);
    return step == 0 ? !(n && e && s) && !(e && s && w) : !(n && e && w) && !(n && s && w);
}

constexpr std::array<std::array<bool, 256>, 2> kPeeled = [] {
    std::array<std::array<bool, 256>, 2> table{};
    for (int step = 0; step < 2; ++step) {
        for (int neighbours = 0; neighbours < 256; ++neighbours) {
            table[static_cast<std::size_t>(step)][static_cast<std::size_t>(neighbours)] =
                peeled(neighbours, step);
        }
    }
    return table;
}();

}  // namespace

void ThinInk(std::uint8_t* ink, std::int32_t width, std::int32_t height) {
    // A copy with a border of paper one pixel wide, so that every pixel has eight neighbours.
    const std::ptrdiff_t stride = width + 2;
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(stride) *
                                     static_cast<std::size_t>(height + 2));
    std::vector<std::ptrdiff_t> alive;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            if (ink[static_cast<std::size_t>(y) * width + x] != 0) {
                const std::ptrdiff_t at = (y + 1) * stride + x + 1;
                padded[static_cast<std::size_t>(at)] = 1;
                alive.push_back(at);
            }
        }
    }
    const std::ptrdiff_t around[8] = {-stride, -stride + 1, 1,  stride + 1,
                                      stride,  stride - 1,  -1, -stride - 1};
    std::vector<std::ptrdiff_t> peel;
    for (bool changed = true; changed;) {
        changed = false;
        for (int step = 0; step < 2; ++step) {
            // Every pixel of a sub-step is judged on the page as it was before the sub-step.
            peel.clear();
            for (const std::ptrdiff_t at : alive) {
                int neighbours = 0;
                for (int k = 0; k < 8; ++k) {
                    neighbours |= padded[static_cast<std::size_t>(at + around[k])] << k;
                }
                if (kPeeled[static_cast<std::size_t>(step)][static_cast<std::size_t>(neighbours)]) {
                    peel.push_back(at);
                }
            }
            for (const std::ptrdiff_t at : peel) {
                padded[static_cast<std::size_t>(at)] = 0;
            }
            if (!peel.empty()) {
                changed = true;
                std::erase_if(alive, [&padded](std::ptrdiff_t at) {
                    return padded[static_cast<std::size_t>(at)] == 0;
                });
            }
        }
    }
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            ink[static_cast<std::size_t>(y) * width + x] =
                padded[static_cast<std::size_t>((y + 1) * stride + x + 1)];
        }
    }
}

}  // namespace orvane::engine
