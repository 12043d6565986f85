// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Connected areas of ink and of paper on a page, and the cleaning of a page from specks of
// ink and pin holes of paper.
//
// A page plane holds one byte a pixel; a byte below 128 is ink, any other paper. Ink counts as
// connected through the eight neighbours of a pixel, paper through the four that share a side:
// with this pairing an ink line that is closed only through a corner still encloses the paper
// inside it, as the eye sees it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvane::engine {

enum class PageSide { Ink, Paper };

// True when a page byte is ink.
constexpr bool IsInk(std::uint8_t value) {
    return value < 128;
}

// Labels the connected areas of one side of a page in one pass over its rows, joining labels
// that meet with union-find, and a second pass that gives every pixel its area's final label:
// time linear in the pixels. The buffers are kept from one call to the next, so a labeller
// used again for pages of the same size allocates nothing.
class ComponentLabeller {
public:
    // Labels the areas of `side` on `height` rows of `width` bytes, `stride` bytes apart
    // (positive). Returns the number of areas. Throws std::bad_alloc.
    std::int32_t label(const std::uint8_t* plane, std::int32_t width, std::int32_t height,
                       std::ptrdiff_t stride, PageSide side);

    std::int32_t count() const { return static_cast<std::int32_t>(sizes_.size()) - 1; }
    // Pixels of area k, 1 ≤ k ≤ count().
    std::int64_t sizeOf(std::int32_t k) const { return sizes_[static_cast<std::size_t>(k)]; }
    // The area of pixel (x, y) of the last labelling, 0 when the pixel is of the other side.
    std::int32_t at(std::int32_t x, std::int32_t y) const {
        return labels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                       static_cast<std::size_t>(x)];
    }

private:
    std::int32_t width_ = 0;
    std::vector<std::int32_t> labels_;  // one a pixel
    std::vector<std::int32_t> parent_;  // union-find over provisional labels
    std::vector<std::int64_t> sizes_;   // by final label; entry 0 unused
};

// Cleans a page in place: ink areas of fewer than `minInkPixels` pixels become paper (255),
// then paper areas of fewer than `minHolePixels` pixels, which lie inside ink, become ink (0).
// 0 leaves that side as it is. Throws std::bad_alloc.
void CleanPage(std::uint8_t* plane, std::int32_t width, std::int32_t height, std::ptrdiff_t stride,
               std::int64_t minInkPixels, std::int64_t minHolePixels, ComponentLabeller& labeller);

}  // namespace orvane::engine
