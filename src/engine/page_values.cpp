// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "engine/page_engine.h"

namespace orvane::engine {

// Out-of-range patterns take the nearer bound: −5 gives 0.
std::int32_t ClampPattern(std::int32_t pattern) {
    return std::clamp(pattern, 0, kMaxPattern);
}

// Negative tones become 0, so 255 − lineTone never exceeds 255.
std::int32_t ClampLineTone(std::int32_t lineTone) {
    return std::clamp(lineTone, 0, kMaxLineTone);
}

}  // namespace orvane::engine
