// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Measures of a coloring page as it comes out on paper: how many specks of ink it has, how
// wide its lines are, how much of it is ink, where its lines end short of another, how many
// dashes and areas to color it has, how well two pages agree, and how faithfully a page follows
// the edges of its photograph.
//
// Every measure is taken on the page at 150 dpi: the page at its own resolution (300 dpi for a
// page made for paper) shrunk by area averaging, by exactly half from 300 dpi, and thresholded:
// a pixel whose luma is below 128 is ink. So pages of any size are measured at the scale they
// have on paper.

#include <cstdint>
#include <vector>

#include "picture/dib.h"

namespace orvane::metrics {

// The resolution pages are measured at, and a page's own unless told, dots per inch.
inline constexpr double kMeasureDpi = 150.0;
inline constexpr double kPageDpi = 300.0;
// Ink areas of fewer pixels than this (at 150 dpi, about 0.34 mm²) count as specks.
inline constexpr std::int64_t kSpeckPixels = 12;
// The fitted page's pixel on paper, in mm (150 dpi), and an A4 sheet's area in mm².
inline constexpr double kFitPixelMm = 25.4 / kMeasureDpi;
inline constexpr double kSheetAreaMm2 = 210.0 * 297.0;
// Sizes of the measures, in mm on paper (mm² for areas): skeleton pieces of a line's end
// shorter than kSpurMm that touch a fork are thinning's own spurs, not ends; ends nearer the
// picture's edge than kEdgeMarginMm meet the edge; ink pieces whose skeleton is shorter than
// kDashMm are dashes; paper areas of at least kAreaMm2 are areas a child can color.
inline constexpr double kSpurMm = 1.5;
inline constexpr double kEdgeMarginMm = 3.0;
inline constexpr double kDashMm = 5.0;
inline constexpr double kAreaMm2 = 25.0;

// A page fitted for measuring: one byte a pixel, 1 for ink and 0 for paper, rows top first.
struct InkMap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> ink;
};

// The size at 150 dpi of a page of `width` × `height` pixels at `dpi` (positive): each side
// scaled by 150 / dpi, rounded, at least 1.
struct FitSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};
FitSize FittedSize(std::int32_t width, std::int32_t height, double dpi = kPageDpi);

// `page` (any size) resampled by area averaging to `size` and thresholded; or to its size at
// 150 dpi (FittedSize) when it has `dpi`. Throws std::bad_alloc.
InkMap FitPage(const picture::DibImage& page, FitSize size);
InkMap FitPage(const picture::DibImage& page, double dpi = kPageDpi);

struct PageMeasures {
    std::int64_t inkPixels = 0;
    std::int64_t specks = 0;          // 8-connected ink areas of fewer than kSpeckPixels pixels
    std::int64_t skeletonPixels = 0;  // ink pixels left by Zhang–Suen thinning
    double lineWidth = 0.0;           // inkPixels / skeletonPixels, 0 without ink
    double inkShare = 0.0;            // inkPixels / all pixels
    // Ends of lines: skeleton pixels with exactly one skeleton neighbour once thinning's spurs
    // are taken away, not within kEdgeMarginMm of the page's edge; and that count scaled to
    // the area of an A4 sheet.
    std::int64_t ends = 0;
    double endsPerSheet = 0.0;
    // 8-connected ink pieces whose skeleton is shorter than kDashMm, as counted and per sheet.
    std::int64_t dashes = 0;
    double dashesPerSheet = 0.0;
    // 4-connected paper areas of at least kAreaMm2.
    std::int64_t areas = 0;
};
PageMeasures Measure(const InkMap& map);

// Zhang–Suen thinning in place: ink (1) is peeled from the outside, in two alternating
// sub-steps, until every line is one pixel wide and 8-connected.
void ThinToSkeleton(InkMap& map);

// The line ends of a skeleton (1 a pixel, as ThinToSkeleton leaves it): spurs taken away as
// PageMeasures::ends says, then every pixel with exactly one neighbour, wherever it lies, 1 a
// pixel in the result.
std::vector<std::uint8_t> LineEnds(const InkMap& skeleton);

// Pixels that are ink on both maps divided by pixels that are ink on either (1 when neither
// has ink). The maps must have the same size.
double Agreement(const InkMap& a, const InkMap& b);

// A photograph in grey, 0 (black) to 1 (white), rows top first.
struct GreyMap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<double> grey;
};

// `photo` resampled by area averaging to `size` and turned grey with the weights of ITU-R
// BT.709 (0.2125 red, 0.7154 green, 0.0721 blue), as the image libraries' rgb2gray does.
// Throws std::bad_alloc.
GreyMap PhotoGrey(const picture::DibImage& photo, FitSize size);

// Canny's edges of a grey picture, as the image libraries' canny finds them: Gaussian smoothing
// of `sigma` pixels (its weights cut at 4 σ, the picture renormalised at its borders), Sobel
// gradients (mirrored at the borders), suppression of all but the largest gradients across
// an edge (interpolated between neighbours), then hysteresis: 8-connected pieces of gradients
// of at least `low` that hold one of at least `high`. The outermost pixels are never edges.
// 1 a pixel on an edge. Throws std::bad_alloc.
std::vector<std::uint8_t> CannyEdges(const GreyMap& picture, double sigma, double low, double high);

// How faithfully a page follows its photograph (both at the fitted size):
// recall, the share of the photograph's long strong edges (Canny σ 3 px, thresholds 0.08 and
// 0.2, 8-connected pieces of at least kLongEdgeMm) within kRecallMm of ink; precision, the
// share of the ink's skeleton within kPrecisionMm of an edge (Canny σ 1.5 px, thresholds 0.1
// and 0.2). 1 where there is nothing to find.
inline constexpr double kLongEdgeMm = 10.0;
inline constexpr double kRecallMm = 1.5;
inline constexpr double kPrecisionMm = 1.0;
struct Faithfulness {
    double recall = 1.0;
    double precision = 1.0;
    std::int64_t longEdgePixels = 0;
    std::int64_t skeletonPixels = 0;
};
Faithfulness MeasureFaithfulness(const InkMap& map, const GreyMap& photo);

// Squared Euclidean distances from each pixel's centre to the nearest pixel set in `set` (a
// large value where none is set), in pixels². Throws std::bad_alloc.
std::vector<double> SquaredDistances(const std::vector<std::uint8_t>& set, std::int32_t width,
                                     std::int32_t height);

}  // namespace orvane::metrics
