// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sheets of paper and where a picture goes on one. Printing, PDF sheets and pages made for
// paper all place a picture with PrintPageRect, so that they cannot drift apart.

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvane::layout {

struct PixelRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const PixelRect&) const = default;
};

// Where a picture of bw × bh pixels goes on a printed page whose drawing area is W × H device
// units (origin 0, 0). A margin m = max(W, H) / 25 (integers, truncated) is kept in the
// limiting direction; the scales sx = (W − m) / bw and sy = (H − m) / bh are doubles. When sy
// > sx the width limits: the picture is W − m wide and bh·sx high; otherwise (equality too) it
// is H − m high and bw·sy wide; the other side truncates toward zero, so it never exceeds the
// area. The rectangle is centred on the whole area, the halves truncated. All four inputs must
// be positive.
PixelRect PrintPageRect(std::int32_t W, std::int32_t H, std::int32_t bw, std::int32_t bh);

// The sheets a page can be made for. B5 is the JIS B5 of Japanese stationery (182 × 257 mm).
enum class Paper { A4, Letter, B5, A3, A5 };

// A sheet's size in millimetres, portrait (width ≤ height).
struct PaperSize {
    double widthMm = 0.0;
    double heightMm = 0.0;
};
PaperSize SizeOf(Paper paper);

// The paper's name as the command line and the settings write it: "a4", "letter", "b5", "a3",
// "a5".
std::string_view NameOf(Paper paper);
// The paper of a name, in any case; nothing for an unknown name.
std::optional<Paper> PaperNamed(std::string_view name);

// Millimetres to PDF points (1/72 inch).
constexpr double PointsOf(double mm) {
    return mm * 72.0 / 25.4;
}

// How a sheet is turned. Auto turns it to landscape for a picture wider than tall, and keeps
// it portrait otherwise (a square picture too).
enum class Orientation { Auto, Portrait, Landscape };

// The orientation's name as the command line writes it: "auto", "portrait", "landscape".
std::string_view NameOf(Orientation orientation);
// The orientation of a name, in any case; nothing for an unknown name.
std::optional<Orientation> OrientationNamed(std::string_view name);

// A sheet as a PDF page describes it, in whole hundredths of a point (1/7200 inch): the
// precision to which PDF readers state a page's size, so that an A4 sheet is exactly the
// 595.28 × 841.89 points they report for A4. In these units a sheet is the drawing area of
// PrintPageRect, as a printer's page is in its dots.
inline constexpr std::int32_t kSheetUnitsPerPoint = 100;
struct Sheet {
    std::int32_t width = 0;
    std::int32_t height = 0;
    double widthPoints() const { return static_cast<double>(width) / kSheetUnitsPerPoint; }
    double heightPoints() const { return static_cast<double>(height) / kSheetUnitsPerPoint; }
    bool operator==(const Sheet&) const = default;
};

// The sheet of `paper` for a picture of bw × bh pixels (both positive), turned as
// `orientation` says: the paper's size rounded to hundredths of a point, its sides swapped for
// landscape.
Sheet SheetFor(Paper paper, Orientation orientation, std::int32_t bw, std::int32_t bh);

// Where a picture of bw × bh pixels goes on `sheet`, in the sheet's units from its top-left
// corner: PrintPageRect with the whole sheet as the drawing area, since a PDF page has no edge
// that cannot be printed.
PixelRect PlaceOnSheet(const Sheet& sheet, std::int32_t bw, std::int32_t bh);

}  // namespace orvane::layout
