// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/geometry.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>
#include <vector>

#include "concurrency/worker_pool.h"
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

PixelRect PlaceAtOwnResolution(std::int32_t sheetW, std::int32_t sheetH, double dpiX, double dpiY,
                               std::int32_t bw, std::int32_t bh, double pictureDpi) {
    const double width = std::round(bw * dpiX / pictureDpi);
    const double height = std::round(bh * dpiY / pictureDpi);
    if (width > sheetW || height > sheetH) {
        return PrintPageRect(sheetW, sheetH, bw, bh);
    }
    const auto w = static_cast<std::int32_t>(width);
    const auto h = static_cast<std::int32_t>(height);
    return {(sheetW - w) / 2, (sheetH - h) / 2, w, h};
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

PixelRect PlaceInForm(const PixelRect& atFormSize, FormPlace place, std::int32_t extraWidth,
                      std::int32_t extraHeight) {
    const std::int32_t dw = std::max(0, extraWidth);
    const std::int32_t dh = std::max(0, extraHeight);
    // Each pane's share of the width; an odd pixel stays unused at the right edge.
    const std::int32_t share = dw / 2;
    PixelRect placed = atFormSize;
    switch (place) {
        case FormPlace::PicturePane:
            placed.width += share;
            placed.height += dh;
            break;
        case FormPlace::PagePane:
            placed.x += share;
            placed.width += share;
            placed.height += dh;
            break;
        case FormPlace::PictureGuide:
            placed.x += share / 2;
            placed.y += dh / 2;
            break;
        case FormPlace::PageGuide:
            placed.x += share + share / 2;
            placed.y += dh / 2;
            break;
        case FormPlace::ControlRow:
            placed.x += share;
            placed.y += dh;
            break;
    }
    return placed;
}

namespace {

// How the picture's pixels along one side cover the destination's: for each destination pixel
// the first picture pixel it covers and the weight of each picture pixel it covers. In units
// where a picture pixel is `drawn` long and a destination pixel `count` long, a destination
// pixel is always `count` units long, so its weights add up to `count`.
struct Coverage {
    std::vector<std::int32_t> first;   // per destination pixel
    std::vector<std::int32_t> offset;  // per destination pixel, into weights; one more at the end
    std::vector<std::int64_t> weights;
};

Coverage CoverageOf(std::int32_t count, std::int32_t drawn) {
    Coverage coverage;
    coverage.first.resize(static_cast<std::size_t>(drawn));
    coverage.offset.resize(static_cast<std::size_t>(drawn) + 1);
    for (std::int32_t d = 0; d < drawn; ++d) {
        // The destination pixel spans [d·count, (d+1)·count); picture pixel s spans
        // [s·drawn, (s+1)·drawn). Products in 64 bits: both sides may be large.
        const std::int64_t begin = static_cast<std::int64_t>(d) * count;
        const std::int64_t end = begin + count;
        const std::int64_t firstPixel = begin / drawn;
        coverage.first[static_cast<std::size_t>(d)] = static_cast<std::int32_t>(firstPixel);
        coverage.offset[static_cast<std::size_t>(d)] =
            static_cast<std::int32_t>(coverage.weights.size());
        for (std::int64_t s = firstPixel; s * drawn < end && s < count; ++s) {
            const std::int64_t from = std::max(begin, s * drawn);
            const std::int64_t to = std::min(end, (s + 1) * drawn);
            coverage.weights.push_back(to - from);
        }
    }
    coverage.offset[static_cast<std::size_t>(drawn)] =
        static_cast<std::int32_t>(coverage.weights.size());
    return coverage;
}

}  // namespace

void ScaleAreaAverage(const std::uint8_t* bits, std::int32_t w, std::int32_t h,
                      std::int32_t drawWidth, std::int32_t drawHeight, std::uint32_t* destination,
                      std::size_t destinationStride) {
    if (bits == nullptr || w <= 0 || h <= 0 || drawWidth <= 0 || drawHeight <= 0) {
        return;
    }
    const std::size_t stride = static_cast<std::size_t>(picture::StrideFor(w));
    const Coverage across = CoverageOf(w, drawWidth);
    const Coverage down = CoverageOf(h, drawHeight);
    // Every destination pixel's weights add up to w across and h down: w·h in all, and a sum of
    // at most w·h·255, which 64 bits hold for any picture.
    const std::uint64_t total = static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h);
    const std::size_t columns = static_cast<std::size_t>(drawWidth);
    // Destination rows [firstRow, endRow), each from the picture rows it covers alone.
    const auto scaleRows = [&](std::int32_t firstRow, std::int32_t endRow) {
        std::vector<std::uint64_t> row(3 * columns);
        std::vector<std::uint64_t> sums(3 * columns);
        for (std::int32_t dy = firstRow; dy < endRow; ++dy) {
            std::fill(sums.begin(), sums.end(), 0);
            const std::size_t y = static_cast<std::size_t>(dy);
            const std::int32_t firstPictureRow = down.first[y];
            for (std::int32_t k = down.offset[y]; k < down.offset[y + 1]; ++k) {
                const std::int64_t pictureRow = firstPictureRow + (k - down.offset[y]);
                const std::uint64_t rowWeight =
                    static_cast<std::uint64_t>(down.weights[static_cast<std::size_t>(k)]);
                // Rows are stored bottom-up: picture row 0 (the top) is the last row in memory.
                const std::uint8_t* source =
                    bits + static_cast<std::size_t>(h - 1 - pictureRow) * stride;
                for (std::size_t dx = 0; dx < columns; ++dx) {
                    std::uint64_t b = 0;
                    std::uint64_t g = 0;
                    std::uint64_t r = 0;
                    const std::uint8_t* p = source + 3 * static_cast<std::size_t>(across.first[dx]);
                    for (std::int32_t j = across.offset[dx]; j < across.offset[dx + 1];
                         ++j, p += 3) {
                        const std::uint64_t weight =
                            static_cast<std::uint64_t>(across.weights[static_cast<std::size_t>(j)]);
                        b += weight * p[0];
                        g += weight * p[1];
                        r += weight * p[2];
                    }
                    row[3 * dx] = b;
                    row[3 * dx + 1] = g;
                    row[3 * dx + 2] = r;
                }
                for (std::size_t i = 0; i < sums.size(); ++i) {
                    sums[i] += rowWeight * row[i];
                }
            }
            std::uint32_t* out = destination + y * destinationStride;
            for (std::size_t dx = 0; dx < columns; ++dx) {
                auto mean = [total](std::uint64_t sum) {
                    return static_cast<std::uint32_t>((sum + total / 2) / total);
                };
                out[dx] = 0xFF000000u | (mean(sums[3 * dx + 2]) << 16) |
                          (mean(sums[3 * dx + 1]) << 8) | mean(sums[3 * dx]);
            }
        }
    };
    // A page for paper of 7 megapixels shrunk to a pane reads every one of its pixels: the rows
    // are shared among the processors, each band of destination rows on a thread of its own
    // (the bytes are the same however they are shared). A small picture is not worth a thread.
    constexpr std::int64_t kPixelsPerThread = 1 << 20;
    const std::int64_t pixels = static_cast<std::int64_t>(w) * h;
    const std::int32_t threads = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        std::min<std::int64_t>(pixels / kPixelsPerThread,
                               std::max(1U, concurrency::HardwareThreads())),
        1, drawHeight));
    std::vector<std::thread> helpers;
    const auto bandStart = [&](std::int32_t band) {
        return static_cast<std::int32_t>(static_cast<std::int64_t>(drawHeight) * band / threads);
    };
    for (std::int32_t band = 1; band < threads; ++band) {
        try {
            helpers.emplace_back(scaleRows, bandStart(band), bandStart(band + 1));
        } catch (const std::system_error&) {
            // No thread to be had: this thread scales the band itself.
            scaleRows(bandStart(band), bandStart(band + 1));
        }
    }
    scaleRows(0, bandStart(1));
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

}  // namespace orvane::ui
