// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A page drawn with strokes as an SVG 1.1 file: the strokes as paths with round caps and
// joins, of the page's line width in the file's own units, on no background; the file's width
// and height are the page's printed size in mm, its view box the page's pixels, so that drawn
// at the page's resolution it has the page's size in pixels. A colorized page holds its picture
// beneath the strokes as an embedded JPEG, blended as the raster page is (stroke_page.h).

#include <filesystem>
#include <string>
#include <string_view>

#include "pdf/stroke_page.h"
#include "picture/picture_result.h"

namespace orvane::pdf {

// The JPEG quality of a colorized page's picture.
inline constexpr int kSvgJpegQuality = 90;

// The file's text. `title` is any bytes (a file name on Linux need not be UTF-8): what is not
// well-formed UTF-8 is written as U+FFFD, characters XML cannot hold are left out. Fails as
// WriteFailed with the reason when the page has no size or no strokes, or its picture cannot
// be encoded (too little memory, a side over 65500 pixels). Throws std::bad_alloc.
Result<std::string> SvgText(const StrokePage& page, std::string_view title);

// SvgText written atomically at `target`: nothing but what was there before is at its name
// when it fails.
picture::WriteResult WriteSvgFile(const std::filesystem::path& target, const StrokePage& page,
                                  std::string_view title);

}  // namespace orvane::pdf
