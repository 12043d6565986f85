// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page together with its picture, in one picture.

#include <cstdint>

#include "picture/dib.h"

namespace orvane::document {

struct Composite {
    picture::PixelBlock rows;  // bottom-up, StrideFor(width) bytes a row, fill bytes zero
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// A landscape or square picture (width ≥ height) is stacked: width × 2·height, the picture
// above its page. A portrait picture is put beside its page: 2·width × height, the picture on
// the left. `page` and `picture` are width × height pictures of StrideFor(width)-byte rows.
// Throws std::bad_alloc when the composite cannot be held.
Composite ComposePageWithPicture(const std::uint8_t* page, const std::uint8_t* picture,
                                 std::int32_t width, std::int32_t height);

}  // namespace orvane::document
