// SPDX-License-Identifier: GPL-3.0-or-later
// Sheets of paper: their sizes and names, and the placement of a picture on one.

#include "layout/paper.h"

#include <gtest/gtest.h>

#include <cmath>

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
        // A PDF sheet is exactly the size readers report, to the hundredth of a point.
        const Sheet portrait = SheetFor(sheet.paper, Orientation::Portrait, 1, 1);
        EXPECT_EQ(portrait.width, std::lround(sheet.widthPt * 100));
        EXPECT_EQ(portrait.height, std::lround(sheet.heightPt * 100));
        EXPECT_EQ(portrait.widthPoints(), sheet.widthPt);
        EXPECT_EQ(portrait.heightPoints(), sheet.heightPt);
    }
}

TEST(Paper, namesAreReadInAnyCaseAndUnknownOnesRefused) {
    EXPECT_EQ(PaperNamed("A4"), Paper::A4);
    EXPECT_EQ(PaperNamed("Letter"), Paper::Letter);
    for (std::string_view unknown : {"", "a", "a44", "legal", "b4", " a4"}) {
        EXPECT_EQ(PaperNamed(unknown), std::nullopt) << unknown;
    }
    for (Orientation orientation :
         {Orientation::Auto, Orientation::Portrait, Orientation::Landscape}) {
        EXPECT_EQ(OrientationNamed(NameOf(orientation)), orientation);
    }
    EXPECT_EQ(OrientationNamed("Landscape"), Orientation::Landscape);
    for (std::string_view unknown : {"", "land", "portraits", "horizontal", "a4"}) {
        EXPECT_EQ(OrientationNamed(unknown), std::nullopt) << unknown;
    }
}

struct TurnCase {
    Orientation orientation;
    std::int32_t bw;
    std::int32_t bh;
    bool landscape;
};

// Auto turns the sheet for a picture wider than tall only; a fixed orientation holds for
// every picture.
TEST(Paper, turnsTheSheetForTheOrientationAndThePicture) {
    const TurnCase cases[] = {
        {Orientation::Auto, 4000, 3000, true},      {Orientation::Auto, 3000, 4000, false},
        {Orientation::Auto, 3000, 3000, false},     {Orientation::Auto, 2, 1, true},
        {Orientation::Portrait, 4000, 3000, false}, {Orientation::Portrait, 3000, 4000, false},
        {Orientation::Landscape, 3000, 4000, true}, {Orientation::Landscape, 4000, 3000, true},
        {Orientation::Landscape, 3000, 3000, true},
    };
    for (const TurnCase& turn : cases) {
        SCOPED_TRACE(std::string(NameOf(turn.orientation)) + " " + std::to_string(turn.bw) + "x" +
                     std::to_string(turn.bh));
        const Sheet sheet = SheetFor(Paper::A4, turn.orientation, turn.bw, turn.bh);
        EXPECT_EQ(sheet, turn.landscape ? (Sheet{84189, 59528}) : (Sheet{59528, 84189}));
    }
}

// An A4 sheet at 300 dpi (2480 × 3508 dots): the margin is 3508 / 25 = 140 dots, taken from
// the side that limits the picture; the picture is centred.
TEST(Paper, placesAPictureOnASheetLikeAPrint) {
    EXPECT_EQ(PrintPageRect(2480, 3508, 4000, 3000), (PixelRect{70, 876, 2340, 1755}));
    EXPECT_EQ(PrintPageRect(2480, 3508, 3000, 4000), (PixelRect{70, 194, 2340, 3120}));
    EXPECT_EQ(PrintPageRect(3508, 2480, 4000, 3000), (PixelRect{194, 70, 3120, 2340}));
}

// On a PDF sheet the whole sheet is the drawing area, in hundredths of a point. A landscape
// A4 sheet for a 4:3 photograph: the margin is 84189 / 25 = 3367 units (33.67 pt); the height
// limits, 561.61 pt high and 748.81 pt wide, centred.
TEST(Paper, placesAPictureOnAPdfSheetLikeAPrint) {
    const Sheet sheet = SheetFor(Paper::A4, Orientation::Auto, 4000, 3000);
    EXPECT_EQ(PlaceOnSheet(sheet, 4000, 3000), (PixelRect{4654, 1683, 74881, 56161}));
    EXPECT_EQ(PlaceOnSheet(sheet, 4000, 3000), PrintPageRect(84189, 59528, 4000, 3000));
}

}  // namespace
}  // namespace orvane::layout
