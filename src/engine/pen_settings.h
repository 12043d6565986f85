// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a page made for paper is made with: the sheet, the width of its lines and the size of
// the specks it is cleaned of (pen/page_maker.h makes it).

#include "layout/paper.h"

namespace orvane::engine {

// The resolution of a page made for paper, dots per inch: the page is the print.
inline constexpr double kPenDotsPerInch = 300.0;

// The widths the window offers, in mm, and the default.
inline constexpr double kFineLineMm = 0.3;
inline constexpr double kMediumLineMm = 0.5;
inline constexpr double kBoldLineMm = 0.8;
// Line widths a page can be made with. Below the least, working pixels would be smaller than
// the page's own; above the most, a page holds little but blots.
inline constexpr double kMinLineMm = 0.2;
inline constexpr double kMaxLineMm = 3.0;

// The default speck size and the largest one accepted, in mm² on paper. The default cleans
// away what would print as a speck (an area under 0.34 mm² is under 12 pixels at 150 dpi) with
// room to spare, and keeps the short strokes of fine detail that fine lines draw.
inline constexpr double kDefaultSpeckMm2 = 0.5;
inline constexpr double kMaxSpeckMm2 = 100.0;

struct PenSettings {
    layout::Paper paper = layout::Paper::A4;
    double lineMm = kMediumLineMm;
    double speckMm2 = kDefaultSpeckMm2;
    // How the sheet is turned: Auto turns it like the picture; Portrait or Landscape make the
    // page for that sheet whatever the picture's shape (the converter's --orientation).
    layout::Orientation orientation = layout::Orientation::Auto;
    bool operator==(const PenSettings&) const = default;
};

// True when the settings can make a page: a line width in [kMinLineMm, kMaxLineMm] and a speck
// size in [0, kMaxSpeckMm2].
bool ValidPenSettings(const PenSettings& settings);

}  // namespace orvane::engine
