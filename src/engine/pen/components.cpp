// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pen/components.h"

#include <algorithm>

namespace orvane::engine {

namespace {

// The root of provisional label l, halving the path on the way.
std::int32_t findRoot(std::vector<std::int32_t>& parent, std::int32_t l) {
    while (parent[static_cast<std::size_t>(l)] != l) {
        const std::int32_t up = parent[static_cast<std::size_t>(l)];
        parent[static_cast<std::size_t>(l)] = parent[static_cast<std::size_t>(up)];
        l = up;
    }
    return l;
}

// Joins the areas of labels a and b and returns the root: always the smaller label, so that
// every label's parent is at most the label itself.
std::int32_t join(std::vector<std::int32_t>& parent, std::int32_t a, std::int32_t b) {
    a = findRoot(parent, a);
    b = findRoot(parent, b);
    if (a == b) {
        return a;
    }
    if (a > b) {
        std::swap(a, b);
    }
    parent[static_cast<std::size_t>(b)] = a;
    return a;
}

}  // namespace

std::int32_t ComponentLabeller::label(const std::uint8_t* plane, std::int32_t width,
                                      std::int32_t height, std::ptrdiff_t stride, PageSide side) {
    width_ = width;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    labels_.resize(pixels);
    parent_.clear();
    // No more provisional labels than every other pixel of a row on every row can be new.
    parent_.reserve(static_cast<std::size_t>((width + 1) / 2) * static_cast<std::size_t>(height) +
                    1);
    parent_.push_back(0);
    const bool ink = side == PageSide::Ink;
    const bool diagonals = ink;

    // First pass: each pixel of the side takes the label of a neighbour already visited, or a
    // new one when it has none, and the areas of neighbours with different labels are joined.
    // Neighbours that touch each other are already of one area, so only these can differ:
    // west and north (without diagonals); with diagonals, the north one takes in north-west,
    // north-east and west, which touch it, and otherwise west or north-west may still meet
    // north-east.
    const auto fresh = [this]() {
        const auto label = static_cast<std::int32_t>(parent_.size());
        parent_.push_back(label);
        return label;
    };
    const auto joined = [this](std::int32_t a, std::int32_t b) {
        if (a != b) {
            join(parent_, a, b);
        }
        return a;
    };
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = plane + y * stride;
        std::int32_t* labels = labels_.data() + static_cast<std::size_t>(y) * width;
        const std::int32_t* above = y > 0 ? labels - width : nullptr;
        for (std::int32_t x = 0; x < width; ++x) {
            if (IsInk(row[x]) != ink) {
                labels[x] = 0;
                continue;
            }
            const std::int32_t west = x > 0 ? labels[x - 1] : 0;
            const std::int32_t north = above != nullptr ? above[x] : 0;
            std::int32_t label = 0;
            if (!diagonals) {
                label = west != 0 ? (north != 0 ? joined(west, north) : west)
                                  : (north != 0 ? north : fresh());
            } else if (north != 0) {
                label = north;
            } else {
                const std::int32_t northWest = above != nullptr && x > 0 ? above[x - 1] : 0;
                const std::int32_t northEast = above != nullptr && x + 1 < width ? above[x + 1] : 0;
                const std::int32_t near = west != 0 ? west : northWest;
                label = near != 0 ? (northEast != 0 ? joined(near, northEast) : near)
                                  : (northEast != 0 ? northEast : fresh());
            }
            labels[x] = label;
        }
    }

    // Final labels 1, 2, … in the order the areas were first met. A label's parent is never
    // larger than the label, so one pass in increasing order resolves every chain.
    std::int32_t areas = 0;
    for (std::size_t l = 1; l < parent_.size(); ++l) {
        const std::int32_t p = parent_[l];
        parent_[l] =
            p == static_cast<std::int32_t>(l) ? ++areas : parent_[static_cast<std::size_t>(p)];
    }
    sizes_.assign(static_cast<std::size_t>(areas) + 1, 0);
    for (std::int32_t& l : labels_) {
        l = parent_[static_cast<std::size_t>(l)];
        ++sizes_[static_cast<std::size_t>(l)];
    }
    sizes_[0] = 0;
    return areas;
}

void CleanPage(std::uint8_t* plane, std::int32_t width, std::int32_t height, std::ptrdiff_t stride,
               std::int64_t minInkPixels, std::int64_t minHolePixels, ComponentLabeller& labeller) {
    const auto clean = [&](PageSide side, std::int64_t minPixels, std::uint8_t becomes) {
        if (minPixels <= 1 || labeller.label(plane, width, height, stride, side) == 0) {
            return;
        }
        for (std::int32_t y = 0; y < height; ++y) {
            std::uint8_t* row = plane + y * stride;
            for (std::int32_t x = 0; x < width; ++x) {
                const std::int32_t area = labeller.at(x, y);
                if (area != 0 && labeller.sizeOf(area) < minPixels) {
                    row[x] = becomes;
                }
            }
        }
    };
    clean(PageSide::Ink, minInkPixels, 255);
    clean(PageSide::Paper, minHolePixels, 0);
}

}  // namespace orvane::engine
