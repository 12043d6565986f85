// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/picture_result.h"

namespace orvane::picture {

// The 64-bit parameters let a size beyond 32 bits appear in full, not wrapped.
std::string TooLargeReason(std::int64_t width, std::int64_t height) {
    return "picture too large: " + std::to_string(width) + " × " + std::to_string(height);
}

}  // namespace orvane::picture
