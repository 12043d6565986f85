// SPDX-License-Identifier: GPL-3.0-or-later
#include "metrics/page_metrics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "engine/ink_components.h"
#include "engine/resample.h"

namespace orvane::metrics {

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

FitSize FittedSize(std::int32_t width, std::int32_t height) {
    const std::int32_t longer = std::max(width, height);
    const std::int32_t shorter = std::min(width, height);
    const auto fitted = std::max<std::int32_t>(
        1, static_cast<std::int32_t>(
               std::lround(static_cast<double>(shorter) * kFitLongSide / longer)));
    return width >= height ? FitSize{kFitLongSide, fitted} : FitSize{fitted, kFitLongSide};
}

InkMap FitPage(const picture::DibImage& page) {
    return FitPage(page, FittedSize(page.width, page.height));
}

InkMap FitPage(const picture::DibImage& page, FitSize size) {
    // Luma with the weights 0.587, 0.299, 0.114 (in 8192ths), rounded; rows top first.
    const auto width = static_cast<std::size_t>(page.width);
    std::vector<std::uint8_t> luma(width * static_cast<std::size_t>(page.height));
    for (std::int32_t y = 0; y < page.height; ++y) {
        const std::uint8_t* row = page.pixel(0, page.height - 1 - y);
        std::uint8_t* out = luma.data() + static_cast<std::size_t>(y) * width;
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t sum =
                4809u * row[3 * x + 1] + 2449u * row[3 * x + 2] + 934u * row[3 * x] + 4096u;
            out[x] = static_cast<std::uint8_t>(sum >> 13);
        }
    }
    InkMap map;
    map.width = size.width;
    map.height = size.height;
    map.ink.resize(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
    engine::ResamplePlane(luma.data(), page.width, page.height, page.width, map.ink.data(),
                          size.width, size.height, engine::ResampleFilter::Area);
    for (std::uint8_t& value : map.ink) {
        value = engine::IsInk(value) ? 1 : 0;
    }
    return map;
}

void ThinToSkeleton(InkMap& map) {
    // A copy with a border of paper one pixel wide, so that every pixel has eight neighbours.
    const std::ptrdiff_t stride = map.width + 2;
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(stride) *
                                     static_cast<std::size_t>(map.height + 2));
    std::vector<std::ptrdiff_t> alive;
    for (std::int32_t y = 0; y < map.height; ++y) {
        for (std::int32_t x = 0; x < map.width; ++x) {
            if (map.ink[static_cast<std::size_t>(y) * map.width + x] != 0) {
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
    for (std::int32_t y = 0; y < map.height; ++y) {
        for (std::int32_t x = 0; x < map.width; ++x) {
            map.ink[static_cast<std::size_t>(y) * map.width + x] =
                padded[static_cast<std::size_t>((y + 1) * stride + x + 1)];
        }
    }
}

PageMeasures Measure(const InkMap& map) {
    PageMeasures measures;
    for (const std::uint8_t ink : map.ink) {
        measures.inkPixels += ink;
    }
    if (!map.ink.empty()) {
        measures.inkShare =
            static_cast<double>(measures.inkPixels) / static_cast<double>(map.ink.size());
    }
    // The labeller reads page bytes, ink below 128.
    std::vector<std::uint8_t> page(map.ink.size());
    std::transform(map.ink.begin(), map.ink.end(), page.begin(),
                   [](std::uint8_t ink) -> std::uint8_t { return ink != 0 ? 0 : 255; });
    engine::ComponentLabeller labeller;
    const std::int32_t areas =
        labeller.label(page.data(), map.width, map.height, map.width, engine::PageSide::Ink);
    for (std::int32_t k = 1; k <= areas; ++k) {
        measures.specks += labeller.sizeOf(k) < kSpeckPixels ? 1 : 0;
    }
    InkMap skeleton = map;
    ThinToSkeleton(skeleton);
    for (const std::uint8_t ink : skeleton.ink) {
        measures.skeletonPixels += ink;
    }
    if (measures.skeletonPixels > 0) {
        measures.lineWidth =
            static_cast<double>(measures.inkPixels) / static_cast<double>(measures.skeletonPixels);
    }
    return measures;
}

double Agreement(const InkMap& a, const InkMap& b) {
    std::int64_t both = 0;
    std::int64_t either = 0;
    const std::size_t n = std::min(a.ink.size(), b.ink.size());
    for (std::size_t i = 0; i < n; ++i) {
        both += a.ink[i] & b.ink[i];
        either += a.ink[i] | b.ink[i];
    }
    return either == 0 ? 1.0 : static_cast<double>(both) / static_cast<double>(either);
}

}  // namespace orvane::metrics
