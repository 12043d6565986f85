// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fingerprint of a picture's pixels: what a page style keeps of a picture between its pages
// is kept under it, so that it is only ever taken for the same rows, wherever they lie.

#include <cstdint>

#include "engine/page_engine.h"

namespace orvane::engine {

// A 64-bit hash of every pixel byte of `picture` and of its size (not of the fill bytes at the
// ends of its rows), the same with any threads: two pictures that differ anywhere have the
// same one with a chance of about 2^-64. Reads the picture once, its rows shared in bands on
// the context's threads.
std::uint64_t FingerprintOf(const PictureRows& picture, const RunContext& context);

}  // namespace orvane::engine
