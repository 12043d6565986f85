// SPDX-License-Identifier: GPL-3.0-or-later
#include "metrics/page_metrics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "engine/pen/components.h"
#include "engine/pen/skeleton.h"
#include "engine/resample.h"

namespace orvane::metrics {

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
    engine::ThinInk(map.ink.data(), map.width, map.height);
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
