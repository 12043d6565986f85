// SPDX-License-Identifier: GPL-3.0-or-later
// Sheets of paper: their sizes and names, and the placement of a picture on one.

#include "layout/paper.h"

#include <gtest/gtest.h>

namespace orvane::layout {
namespace {

struct SheetCase {
    std::string_view name;
    Paper paper;
    double widthPt;
    double heightPt;
};

// The sizes PDF readers report for each sheet, in points, to a hundredth.
TEST(Paper, sizesAndNamesOfEverySheet) {
    const SheetCase cases[] = {
        {"a4", Paper::A4, 595.28, 841.89}, {"letter", Paper::Letter, 612.0, 792.0},
        {"b5", Paper::B5, 515.91, 728.50}, {"a3", Paper::A3, 841.89, 1190.55},
        {"a5", Paper::A5, 419.53, 595.28},
    };
    for (const SheetCase& sheet : cases) {
        SCOPED_TRACE(std::string(sheet.name));
        EXPECT_EQ(NameOf(sheet.paper), sheet.name);
        EXPECT_EQ(PaperNamed(sheet.name), sheet.paper);
        const PaperSize size = SizeOf(sheet.paper);
        EXPECT_NEAR(PointsOf(size.widthMm), sheet.widthPt, 0.005);
        EXPECT_NEAR(PointsOf(size.heightMm), sheet.heightPt, 0.005);
    }
}

TEST(Paper, namesAreReadInAnyCaseAndUnknownOnesRefused) {
    EXPECT_EQ(PaperNamed("A4"), Paper::A4);
    EXPECT_EQ(PaperNamed("Letter"), Paper::Letter);
    for (std::string_view unknown : {"", "a", "a44", "legal", "b4", " a4"}) {
        EXPECT_EQ(PaperNamed(unknown), std::nullopt) << unknown;
    }
}

// An A4 sheet at 300 dpi (2480 × 3508 dots): the margin is 3508 / 25 = 140 dots, taken from
// the side that limits the picture; the picture is centred.
TEST(Paper, placesAPictureOnASheetLikeAPrint) {
    EXPECT_EQ(PrintPageRect(2480, 3508, 4000, 3000), (PixelRect{70, 876, 2340, 1755}));
    EXPECT_EQ(PrintPageRect(2480, 3508, 3000, 4000), (PixelRect{70, 194, 2340, 3120}));
    EXPECT_EQ(PrintPageRect(3508, 2480, 4000, 3000), (PixelRect{194, 70, 3120, 2340}));
}

}  // namespace
}  // namespace orvane::layout
