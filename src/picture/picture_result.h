// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the picture library's readers and writers hand back: a Result (base/result.h) of the
// picture read, or of nothing for a file written.

#include <cstdint>
#include <string>

#include "base/result.h"
#include "picture/dib.h"

namespace orvane::picture {

// A picture decoded from a file, and what the reader noted of a file it could read all the
// same (a colour profile passed over, the first warning of a damaged JPEG file); the note is
// empty otherwise.
struct Decoded {
    DibImage image;
    std::string note;
};

// A reader's result: the picture, or why there is none: CannotOpen, UnsupportedDepth,
// OutOfMemory or JpegRead, with the reason in words for the converter and for logs (never shown
// in the window's message boxes, which say the family's message).
using ReadResult = Result<Decoded>;

// A writer's result: written, or WriteFailed with the reason in words.
using WriteResult = Result<void>;

// The detail of a refusal for size (OutOfMemory before anything is allocated): "picture too
// large: <width> × <height>".
std::string TooLargeReason(std::int64_t width, std::int64_t height);

// The density a page records by default, in dots per inch: what the program's JPEG pages have
// always said (JFIF), whatever their size on paper. A page made for paper records its own.
inline constexpr std::int32_t kPageDotsPerInch = 762;

}  // namespace orvane::picture
