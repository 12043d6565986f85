// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/paper.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orvane::layout {

// Fits a picture onto a sheet of paper and turns papers and orientations into their names and
// back. SheetFor takes a paper's portrait size from a fixed table, converts it to sheet units and
// swaps the sides for landscape; PlaceOnSheet then hands that sheet to PrintPageRect, which does
// the arithmetic. For a 3000 × 2000 picture on portrait A4, 59528 × 84189 units, the margin is
// 3367 and the width limits: the picture is 56161 × 37440 at (1683, 23374).
PixelRect PrintPageRect(std::int32_t W, std::int32_t H, std::int32_t bw, std::int32_t bh) {
    const std::int32_t m = std::max(W, H) / 25;
    const double sx = static_cast<double>(W - m) / bw;
    const double sy = static_cast<double>(H - m) / bh;
    PixelRect rect;
    if (sy > sx) {
        rect.width = W - m;
        rect.height = static_cast<std::int32_t>(bh * sx);
    } else {
        rect.height = H - m;
        rect.width = static_cast<std::int32_t>(bw * sy);
    }
    rect.x = (W - rect.width) / 2;
    rect.y = (H - rect.height) / 2;
    return rect;
}

namespace {

struct PaperEntry {
    Paper paper;
    std::string_view name;
    PaperSize size;
};

// Names must be lower case, because sameName lowers only the name it is asked about. Sizes must be
// portrait, because SheetFor swaps them for landscape.
constexpr std::array<PaperEntry, 5> kPapers{{
    {Paper::A4, "a4", {210.0, 297.0}},
    {Paper::Letter, "letter", {215.9, 279.4}},
    {Paper::B5, "b5", {182.0, 257.0}},
    {Paper::A3, "a3", {297.0, 420.0}},
    {Paper::A5, "a5", {148.0, 210.0}},
}};

// Whether `name` is `lowerName` in any case (ASCII letters only).
bool sameName(std::string_view name, std::string_view lowerName) {
    // The lengths are compared first, since std::equal reads as many characters of lowerName as
    // name has.
    return name.size() == lowerName.size() &&
           std::equal(name.begin(), name.end(), lowerName.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

struct OrientationEntry {
    Orientation orientation;
    std::string_view name;
};

constexpr std::array<OrientationEntry, 3> kOrientations{{
    {Orientation::Auto, "auto"},
    {Orientation::Portrait, "portrait"},
    {Orientation::Landscape, "landscape"},
}};

std::int32_t sheetUnitsOf(double mm) {
    // 210 mm is 595.2756 points, which rounds to 59528 units.
    return static_cast<std::int32_t>(std::lround(PointsOf(mm) * kSheetUnitsPerPoint));
}

const PaperEntry& entryOf(Paper paper) {
    // The found entry is dereferenced directly, so every Paper value needs its row in kPapers.
    return *std::find_if(kPapers.begin(), kPapers.end(),
                         [paper](const PaperEntry& entry) { return entry.paper == paper; });
}

}  // namespace

PaperSize SizeOf(Paper paper) {
    return entryOf(paper).size;
}

std::string_view NameOf(Paper paper) {
    return entryOf(paper).name;
}

std::optional<Paper> PaperNamed(std::string_view name) {
    for (const PaperEntry& entry : kPapers) {
        if (sameName(name, entry.name)) {
            return entry.paper;
        }
    }
    return std::nullopt;
}

std::string_view NameOf(Orientation orientation) {
    for (const OrientationEntry& entry : kOrientations) {
        if (entry.orientation == orientation) {
            return entry.name;
        }
    }
    // A value outside the table gives an empty view.
    return {};
}

std::optional<Orientation> OrientationNamed(std::string_view name) {
    for (const OrientationEntry& entry : kOrientations) {
        if (sameName(name, entry.name)) {
            return entry.orientation;
        }
    }
    return std::nullopt;
}

Sheet SheetFor(Paper paper, Orientation orientation, std::int32_t bw, std::int32_t bh) {
    const PaperSize size = SizeOf(paper);
    const Sheet portrait{sheetUnitsOf(size.widthMm), sheetUnitsOf(size.heightMm)};
    const bool landscape =
        orientation == Orientation::Landscape || (orientation == Orientation::Auto && bw > bh);
    // The sides are swapped after rounding, so both orientations have exactly the same two
    // lengths.
    return landscape ? Sheet{portrait.height, portrait.width} : portrait;
}

PixelRect PlaceOnSheet(const Sheet& sheet, std::int32_t bw, std::int32_t bh) {
    return PrintPageRect(sheet.width, sheet.height, bw, bh);
}

}  // namespace orvane::layout
