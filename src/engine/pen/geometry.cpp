// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pen/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "layout/paper.h"

namespace orvane::engine {

namespace {

constexpr double kMmPerInch = 25.4;

std::int32_t dotsOf(double mm) {
    return static_cast<std::int32_t>(std::lround(mm * kPenDotsPerInch / kMmPerInch));
}

}  // namespace

bool ValidPenSettings(const PenSettings& settings) {
    return settings.lineMm >= kMinLineMm && settings.lineMm <= kMaxLineMm &&
           settings.speckMm2 >= 0.0 && settings.speckMm2 <= kMaxSpeckMm2;
}

PenGeometry PenGeometryOf(std::int32_t pictureWidth, std::int32_t pictureHeight,
                          const PenSettings& settings) {
    PenGeometry geometry;
    const layout::PaperSize sheet = layout::SizeOf(settings.paper);
    geometry.sheetWidth = dotsOf(sheet.widthMm);
    geometry.sheetHeight = dotsOf(sheet.heightMm);
    const bool landscape = settings.orientation == layout::Orientation::Auto
                               ? pictureWidth > pictureHeight
                               : settings.orientation == layout::Orientation::Landscape;
    if (landscape) {
        std::swap(geometry.sheetWidth, geometry.sheetHeight);
    }
    const layout::PixelRect fitted = layout::PrintPageRect(
        geometry.sheetWidth, geometry.sheetHeight, pictureWidth, pictureHeight);
    // A picture far longer than wide is fitted to a page one dot across, not none.
    geometry.pageWidth = std::max(fitted.width, 1);
    geometry.pageHeight = std::max(fitted.height, 1);

    // Settings out of their ranges (which callers refuse) are taken as the nearest in range,
    // so that no size is ever computed from a width of zero or a number that is none.
    const double lineMm = std::isnan(settings.lineMm)
                              ? kMediumLineMm
                              : std::clamp(settings.lineMm, kMinLineMm, kMaxLineMm);
    const double speckMm2 = std::isnan(settings.speckMm2)
                                ? kDefaultSpeckMm2
                                : std::clamp(settings.speckMm2, 0.0, kMaxSpeckMm2);
    geometry.workPixelMm = std::max(kFinestWorkPixelMm, kWorkingPixelPerLine * lineMm);
    const double workPerDot = kMmPerInch / kPenDotsPerInch / geometry.workPixelMm;
    geometry.workWidth = std::max<std::int32_t>(
        1, static_cast<std::int32_t>(std::lround(geometry.pageWidth * workPerDot)));
    geometry.workHeight = std::max<std::int32_t>(
        1, static_cast<std::int32_t>(std::lround(geometry.pageHeight * workPerDot)));
    geometry.minAreaPixels = static_cast<std::int64_t>(
        std::ceil(speckMm2 / (geometry.workPixelMm * geometry.workPixelMm)));
    geometry.lineWidth = lineMm * kPenDotsPerInch / kMmPerInch;
    // A centre line of n points strokes (n − 1) working pixels' length and a round end at
    // each end, a disc of the line width together. A point alone is never drawn: a round dot
    // is a speck on a page to color, whatever its size.
    const double ends = std::numbers::pi * lineMm * lineMm / 4;
    geometry.minCentrePixels =
        1 + static_cast<std::int64_t>(
                std::max(1.0, std::ceil((speckMm2 - ends) / (geometry.workPixelMm * lineMm))));
    return geometry;
}

}  // namespace orvane::engine
