// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The skeleton of ink: lines peeled to their centre, one pixel wide.

#include <cstdint>

namespace orvane::engine {

// Zhang–Suen thinning in place: on `height` rows of `width` bytes (packed), 1 ink and 0 paper,
// ink is peeled from the outside in two alternating sub-steps until every line is one pixel wide
// and 8-connected. Throws std::bad_alloc.
void ThinInk(std::uint8_t* ink, std::int32_t width, std::int32_t height);

}  // namespace orvane::engine
