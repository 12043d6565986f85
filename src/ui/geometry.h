// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's geometry as plain arithmetic, without Qt: dialog units, the fit of a picture
// into a pane, and the nearest-neighbour scaling that draws a picture at its fitted size.

#include <cstddef>
#include <cstdint>

#include "layout/paper.h"

namespace orvane::ui {

// How a picture of w × h pixels fits a pane of paneW × paneH pixels with its aspect kept.
struct Fit {
    double fitScale = 0.0;
    std::int32_t drawWidth = 0;
    std::int32_t drawHeight = 0;
};

// ratio = (w·H) / h / W in doubles; the picture fills the pane's width when ratio ≥ 1 (wide,
// or exactly the pane's shape) and its height otherwise. Both sizes truncate toward zero, so a
// drawn picture never exceeds the pane. Pictures smaller than the pane are enlarged.
// w and h must be positive.
Fit FitPicture(double paneW, double paneH, std::int32_t w, std::int32_t h);

// The base units of a dialog font: the average width of the 52 letters A–Z a–z, rounded to
// the nearest pixel, and the character height.
struct DialogBaseUnits {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// From the summed advance of the 52 letters and the font's height: the average is taken as
// (sum / 26 + 1) / 2 in integers, which rounds half a pixel up.
DialogBaseUnits BaseUnitsFor(std::int32_t advanceOf52Letters, std::int32_t charHeight);

// value · numerator / denominator, rounded half away from zero, in 64 bits.
std::int32_t MulDivRound(std::int32_t value, std::int32_t numerator, std::int32_t denominator);

// Dialog units to pixels: a horizontal unit is a quarter of the average character width, a
// vertical unit an eighth of the character height.
inline std::int32_t DluToPixelsX(std::int32_t dlu, DialogBaseUnits units) {
    return MulDivRound(dlu, units.x, 4);
}
inline std::int32_t DluToPixelsY(std::int32_t dlu, DialogBaseUnits units) {
    return MulDivRound(dlu, units.y, 8);
}

using layout::PixelRect;

// A control's position and size in dialog units to pixels; each of the four is converted on
// its own, as a dialog template's controls are.
PixelRect DluRectToPixels(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                          DialogBaseUnits units);

// Where a picture goes on a printed page: the same placement as a PDF sheet (layout/paper.h).
using layout::PrintPageRect;

// Where a picture made for paper at `pictureDpi` dots per inch goes on a sheet of sheetW ×
// sheetH device units at dpiX × dpiY: at its own size on paper (bw · dpiX / pictureDpi wide,
// rounded), centred on the whole sheet as the page was laid out on its sheet, when that fits
// on the sheet; otherwise (a page made for a larger sheet) fitted as PrintPageRect fits a
// picture on the whole sheet. All inputs must be positive.
PixelRect PlaceAtOwnResolution(std::int32_t sheetW, std::int32_t sheetH, double dpiX, double dpiY,
                               std::int32_t bw, std::int32_t bh, double pictureDpi);

// The scale at which a window of width × height pixels fits into a room of roomWidth ×
// roomHeight (the screen's free area less the window's frame) with its proportions kept: the
// smaller of the two ratios, never above 1 (a window that fits keeps its size), and 1 when the
// room is unknown (either side not positive).
double ShrinkToFit(std::int32_t width, std::int32_t height, std::int32_t roomWidth,
                   std::int32_t roomHeight);

// A rectangle with each of its four numbers multiplied by `scale` and truncated toward zero, so
// that a scaled rectangle never reaches past the scaled one it lay inside.
PixelRect ScaleRect(const PixelRect& rect, double scale);

// Whether a screen is too small for the main window (narrower than 1024 or lower than 768).
inline bool ScreenTooSmall(std::int32_t width, std::int32_t height) {
    return width < 1024 || height < 768;
}

// Where a control of the form goes when the window gives the form more room than its own size:
// the two panes share the extra width equally and take all the extra height (the picture pane
// stays at the left edge, the page pane moves right by its share), each guide text keeps its
// place in the middle of its pane, and the row of sliders, buttons and the progress bar keeps
// its size and its order below the panes, moved down by the extra height and right by half the
// extra width (so that it stays centred under the gap between the panes). At the form's own
// size (or smaller) every control is where the form places it.
enum class FormPlace { PicturePane, PagePane, PictureGuide, PageGuide, ControlRow };
PixelRect PlaceInForm(const PixelRect& atFormSize, FormPlace place, std::int32_t extraWidth,
                      std::int32_t extraHeight);

// Draws a 24-bit picture (BGR, rows bottom-up, StrideFor(w) bytes a row) at drawWidth ×
// drawHeight into `destination`: drawHeight rows top-down of 32-bit pixels 0xFFRRGGBB, the
// rows `destinationStride` pixels apart. Nearest neighbour, colour on colour: destination
// column dx takes source column dx·w / drawWidth, row dy takes picture row dy·h / drawHeight
// (top first), both truncated. Only destination pixels are visited, so a large picture drawn
// small costs as little as a small one.
void ScaleNearest(const std::uint8_t* bits, std::int32_t w, std::int32_t h, std::int32_t drawWidth,
                  std::int32_t drawHeight, std::uint32_t* destination,
                  std::size_t destinationStride);

// Draws the picture as ScaleNearest does, but by area averaging: each destination pixel is the
// mean of the part of the picture it covers, every picture pixel weighted by the share of it
// that lies inside, rounded to the nearest value. A page made for paper is shown so, shrunk as
// it looks printed smaller: a line thinner than a destination pixel stays a grey line where
// nearest neighbour would keep only some of its pixels. The weights are whole numbers (picture
// pixels measured in destination units and the other way round), so the result is exact.
void ScaleAreaAverage(const std::uint8_t* bits, std::int32_t w, std::int32_t h,
                      std::int32_t drawWidth, std::int32_t drawHeight, std::uint32_t* destination,
                      std::size_t destinationStride);

}  // namespace orvane::ui
