// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/geometry.h"

#include <algorithm>
#include <vector>

#include "picture/dib.h"

namespace orvane::ui {

Fit FitPicture(double paneW, double paneH, std::int32_t w, std::int32_t h) {
    Fit fit;
    const double pictureW = w;
    const double pictureH = h;
    const double ratio = (pictureW * paneH) / pictureH / paneW;
    fit.fitScale = ratio >= 1.0 ? paneW / pictureW : paneH / pictureH;
    // The conversions truncate toward zero: the drawn size never rounds up past the pane.
    fit.drawWidth = static_cast<std::int32_t>(pictureW * fit.fitScale);
    fit.drawHeight = static_cast<std::int32_t>(pictureH * fit.fitScale);
    return fit;
}

DialogBaseUnits BaseUnitsFor(std::int32_t advanceOf52Letters, std::int32_t charHeight) {
    return {(advanceOf52Letters / 26 + 1) / 2, charHeight};
}

std::int32_t MulDivRound(std::int32_t value, std::int32_t numerator, std::int32_t denominator) {
    // The product in 64 bits cannot overflow; the rounding works on magnitudes so that a
    // half rounds away from zero on either side.
    const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const std::int64_t magnitude = product < 0 ? -product : product;
    const std::int64_t divisor = denominator < 0 ? -std::int64_t{denominator} : denominator;
    const std::int64_t rounded = (magnitude + divisor / 2) / divisor;
    return static_cast<std::int32_t>(negative ? -rounded : rounded);
}

PixelRect DluRectToPixels(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                          DialogBaseUnits units) {
    return {DluToPixelsX(x, units), DluToPixelsY(y, units), DluToPixelsX(width, units),
            DluToPixelsY(height, units)};
}

double ShrinkToFit(std::int32_t width, std::int32_t height, std::int32_t roomWidth,
                   std::int32_t roomHeight) {
    if (width <= 0 || height <= 0 || roomWidth <= 0 || roomHeight <= 0) {
        return 1.0;
    }
    const double across = static_cast<double>(roomWidth) / width;
    const double down = static_cast<double>(roomHeight) / height;
    return std::min({1.0, across, down});
}

PixelRect ScaleRect(const PixelRect& rect, double scale) {
    auto scaled = [scale](std::int32_t value) { return static_cast<std::int32_t>(value * scale); };
    return {scaled(rect.x), scaled(rect.y), scaled(rect.width), scaled(rect.height)};
}

void ScaleNearest(const std::uint8_t* bits, std::int32_t w, std::int32_t h, std::int32_t drawWidth,
                  std::int32_t drawHeight, std::uint32_t* destination,
                  std::size_t destinationStride) {
    if (bits == nullptr || w <= 0 || h <= 0 || drawWidth <= 0 || drawHeight <= 0) {
        return;
    }
    const std::size_t stride = static_cast<std::size_t>(picture::StrideFor(w));
    // Byte offset of each destination column's source pixel, computed once for all rows.
    // Products in 64 bits: dx·w overflows 32 bits for wide pictures drawn large.
    std::vector<std::size_t> columnOffset(static_cast<std::size_t>(drawWidth));
    for (std::int32_t dx = 0; dx < drawWidth; ++dx) {
        columnOffset[static_cast<std::size_t>(dx)] =
            3 * static_cast<std::size_t>(static_cast<std::int64_t>(dx) * w / drawWidth);
    }
    for (std::int32_t dy = 0; dy < drawHeight; ++dy) {
        const std::int64_t pictureRow = static_cast<std::int64_t>(dy) * h / drawHeight;
        // Rows are stored bottom-up: picture row 0 (the top) is the last row in memory.
        const std::uint8_t* row = bits + static_cast<std::size_t>(h - 1 - pictureRow) * stride;
        std::uint32_t* out = destination + static_cast<std::size_t>(dy) * destinationStride;
        for (std::int32_t dx = 0; dx < drawWidth; ++dx) {
            const std::uint8_t* p = row + columnOffset[static_cast<std::size_t>(dx)];
            out[dx] = 0xFF000000u | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) |
                      std::uint32_t{p[0]};
        }
    }
}

}  // namespace orvane::ui
