// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page made for paper: outlines of a chosen width on a chosen sheet, the same whatever the
// picture's resolution.
//
// 1. The picture is resampled to its working size: the size at which it lies fitted on the
//    sheet as a print places it, counted in working pixels of kWorkingPixelPerLine times the
//    line width. The outline rule then draws lines of about the chosen width on paper,
//    whether the picture has 0.3 or 24 megapixels.
// 2. The outline rule of the default page, with its pattern, draws the outlines there.
// 3. Specks of ink smaller than the speck size on paper are removed, and pin holes of paper
//    inside lines smaller than it are filled.
// 4. The outlines are enlarged to the print's own resolution, 300 dots per inch over the
//    fitted area, with smooth, anti-aliased edges. That is the page, whatever the picture's
//    size: the page is the print.

#include <cstdint>
#include <vector>

#include "engine/ink_components.h"
#include "layout/paper.h"
#include "picture/dib.h"

namespace orvane::engine {

// The resolution of the page, dots per inch.
inline constexpr double kPaperDotsPerInch = 300.0;
// A working pixel's side as a share of the line width. The outline rule's lines are about two
// working pixels wide where a picture has a clear edge, one along fine detail.
inline constexpr double kWorkingPixelPerLine = 0.5;
// How far the enlargement moves every edge into the paper, as a share of a working pixel: the
// finest lines, one working pixel wide, would otherwise print a little thinner than the width
// chosen and break into specks where they run across the pixels of a print.
inline constexpr double kLineWidening = 0.05;

// The widths the window offers, in mm, and the default.
inline constexpr double kFineLineMm = 0.3;
inline constexpr double kMediumLineMm = 0.5;
inline constexpr double kBoldLineMm = 0.8;
// Line widths a page can be made with. Below the least, working pixels would be smaller than
// the page's own; above the most, a page holds little but blots.
inline constexpr double kMinLineMm = 0.2;
inline constexpr double kMaxLineMm = 3.0;

// The default speck size and the largest one accepted, in mm² on paper.
inline constexpr double kDefaultSpeckMm2 = 1.0;
inline constexpr double kMaxSpeckMm2 = 100.0;

struct PaperSettings {
    layout::Paper paper = layout::Paper::A4;
    double lineMm = kMediumLineMm;
    double speckMm2 = kDefaultSpeckMm2;
    bool operator==(const PaperSettings&) const = default;
};

// True when the settings can make a page: a line width in [kMinLineMm, kMaxLineMm] and a speck
// size in [0, kMaxSpeckMm2].
bool ValidPaperSettings(const PaperSettings& settings);

// The sizes of the page of a `pictureWidth` × `pictureHeight` picture (both positive).
struct PaperGeometry {
    // The sheet at 300 dpi, turned like the picture: a landscape picture lies on a landscape
    // sheet.
    std::int32_t sheetWidth = 0;
    std::int32_t sheetHeight = 0;
    // The page: the picture fitted on the sheet as a print fits it (PrintPageRect), at 300 dpi.
    std::int32_t pageWidth = 0;
    std::int32_t pageHeight = 0;
    // The working size and a working pixel's side on paper.
    std::int32_t workWidth = 0;
    std::int32_t workHeight = 0;
    double workPixelMm = 0.0;
    // Ink areas and paper holes of fewer working pixels than this are cleaned away.
    std::int64_t minAreaPixels = 0;
    bool operator==(const PaperGeometry&) const = default;
};
PaperGeometry PaperPageGeometry(std::int32_t pictureWidth, std::int32_t pictureHeight,
                                const PaperSettings& settings);

// Step 1: the picture (rows bottom-up, as held) at the working size, rows top first,
// 3 · workWidth bytes each, no padding. Throws std::bad_alloc.
std::vector<std::uint8_t> WorkingPicture(const picture::DibImage& picture,
                                         const PaperGeometry& geometry);

// Steps 2 and 3: the cleaned outlines of a working picture for `pattern`: one byte a pixel,
// 0 ink and 255 paper (other values for a pattern outside 0..127), rows top first. Throws
// std::bad_alloc.
std::vector<std::uint8_t> WorkingOutlines(const std::vector<std::uint8_t>& workingPicture,
                                          const PaperGeometry& geometry, std::int32_t pattern,
                                          ComponentLabeller& labeller);

// All four steps: the untoned page as one byte a pixel, pageWidth × pageHeight, rows top
// first. Throws std::bad_alloc.
std::vector<std::uint8_t> UntonedPaperPlane(const picture::DibImage& picture,
                                            const PaperSettings& settings, std::int32_t pattern);

}  // namespace orvane::engine
