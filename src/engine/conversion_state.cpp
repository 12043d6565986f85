// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/conversion_state.h"

#include <new>

namespace orvane::engine {

void AllocatePlanes(ConversionState& state) {
    // PixelBlockBytes refuses a size that is not positive or whose rows would not fit the
    // 32-bit imageSize; such a picture cannot be held, which the caller reports as a memory
    // shortage like any other.
    const std::int64_t imageSize = picture::PixelBlockBytes(state.width, state.height);
    if (imageSize < 0) {
        throw std::bad_alloc();
    }
    state.stride = static_cast<std::int32_t>(picture::StrideFor(state.width));
    state.imageSize = static_cast<std::int32_t>(imageSize);
}

void FreePlanes(ConversionState&) {}

}  // namespace orvane::engine
