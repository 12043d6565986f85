// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture at the working size of a page made for paper, and the outlines found there.

#include <cstdint>
#include <vector>

#include "engine/pen/components.h"
#include "engine/pen/geometry.h"
#include "engine/resample.h"
#include "picture/dib.h"

namespace orvane::engine {

// The filter the picture is resampled with, to the working size and to the page's size.
inline constexpr ResampleFilter kWorkingFilter = ResampleFilter::Lanczos3;

// Step 1: the picture (rows bottom-up, as held) at the working size, rows top first,
// 3 · workWidth bytes each, no padding. Throws std::bad_alloc.
std::vector<std::uint8_t> WorkingPicture(const picture::DibImage& picture,
                                         const PenGeometry& geometry);

// Steps 2 and 3: the closed outlines of a working picture for `pattern` (edges.h, closing.h):
// one byte a pixel, 0 on a line (one pixel wide) and 255 elsewhere, rows top first. Throws
// std::bad_alloc.
std::vector<std::uint8_t> WorkingOutlines(const std::vector<std::uint8_t>& workingPicture,
                                          const PenGeometry& geometry, std::int32_t pattern,
                                          ComponentLabeller& labeller);

}  // namespace orvane::engine
