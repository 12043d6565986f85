// SPDX-License-Identifier: GPL-3.0-or-later
// The window's arithmetic: the fit of a picture into a pane, dialog units, the form in a larger
// window, nearest-neighbour and area-averaged scaling, the place of a picture on a printed page
// (fitted, or at its own resolution), the screen-size check and the file dialogs' patterns.

#include <QRegularExpression>
#include <QTest>
#include <array>
#include <cmath>
#include <vector>

#include "picture/dib.h"
#include "picture/picture_format.h"
#include "ui/geometry.h"
#include "ui/qt_host.h"

using namespace orvane::ui;

Q_DECLARE_METATYPE(orvane::ui::PixelRect)
Q_DECLARE_METATYPE(std::vector<int>)

class GeometryTest : public QObject {
    Q_OBJECT
private slots:
    void fitsPictureIntoPane_data();
    void fitsPictureIntoPane();
    void convertsDialogUnits_data();
    void convertsDialogUnits();
    void averagesLetterWidthsLikeDialogFonts_data();
    void averagesLetterWidthsLikeDialogFonts();
    void scalesNearestNeighbourFromBottomUpRows_data();
    void scalesNearestNeighbourFromBottomUpRows();
    void scalingLargePictureSmallVisitsOnlyDestination();
    void areaAveragingWeighsWhatEachPixelCovers_data();
    void areaAveragingWeighsWhatEachPixelCovers();
    void areaAveragingMatchesALiteralMean();
    void formGrowsIntoThePanesOnly_data();
    void formGrowsIntoThePanesOnly();
    void placesPageForPaperAtItsOwnResolution_data();
    void placesPageForPaperAtItsOwnResolution();
    void placesPictureOnPrintedPage_data();
    void placesPictureOnPrintedPage();
    void shrinksWindowToFitScreen_data();
    void shrinksWindowToFitScreen();
    void scaledRectanglesStayInside();
    void findsScreensTooSmall_data();
    void findsScreensTooSmall();
    void fileFiltersMatchAnyCaseOfExtension_data();
    void fileFiltersMatchAnyCaseOfExtension();
    void pictureFilterListsEveryFamilysExtensions();
};

void GeometryTest::fitsPictureIntoPane_data() {
    QTest::addColumn<double>("paneW");
    QTest::addColumn<double>("paneH");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("drawW");
    QTest::addColumn<int>("drawH");
    QTest::newRow("wide fills the width") << 400.0 << 360.0 << 800 << 200 << 0.5 << 400 << 100;
    QTest::newRow("tall fills the height") << 400.0 << 360.0 << 100 << 720 << 0.5 << 50 << 360;
    QTest::newRow("same shape is fitted by width")
        << 300.0 << 200.0 << 3 << 2 << 100.0 << 300 << 200;
    QTest::newRow("small picture is enlarged") << 410.0 << 370.0 << 41 << 37 << 10.0 << 410 << 370;
    // 161 · (409 / 161) is 408.99999999999994 in doubles: truncation, not rounding.
    QTest::newRow("sizes truncate toward zero")
        << 409.0 << 368.0 << 161 << 100 << 409.0 / 161.0 << 408 << 254;
    QTest::newRow("height truncates too")
        << 409.0 << 368.0 << 100 << 172 << 368.0 / 172.0 << 213 << 367;
}

void GeometryTest::fitsPictureIntoPane() {
    QFETCH(double, paneW);
    QFETCH(double, paneH);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(double, scale);
    QFETCH(int, drawW);
    QFETCH(int, drawH);
    const Fit fit = FitPicture(paneW, paneH, w, h);
    QCOMPARE(fit.fitScale, scale);
    QCOMPARE(fit.drawWidth, drawW);
    QCOMPARE(fit.drawHeight, drawH);
}

void GeometryTest::convertsDialogUnits_data() {
    QTest::addColumn<int>("baseX");
    QTest::addColumn<int>("baseY");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QRect>("pixels");
    // The form: 525 · 7 / 4 = 918.75 and 294 · 13 / 8 = 477.75 round up.
    QTest::newRow("form") << 7 << 13 << 0 << 0 << 525 << 294 << QRect(0, 0, 919, 478);
    // Each field on its own: 7 · 7 / 4 = 12.25 and 255 · 7 / 4 = 446.25 round down.
    QTest::newRow("left pane") << 7 << 13 << 7 << 7 << 255 << 230 << QRect(12, 11, 446, 374);
    // Exactly half a pixel rounds away from zero.
    QTest::newRow("halves round up") << 6 << 12 << 1 << 1 << 3 << 5 << QRect(2, 2, 5, 8);
    QTest::newRow("negative halves round down")
        << 6 << 12 << -1 << -1 << 0 << 0 << QRect(-2, -2, 0, 0);
}

void GeometryTest::convertsDialogUnits() {
    QFETCH(int, baseX);
    QFETCH(int, baseY);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QRect, pixels);
    const PixelRect r = DluRectToPixels(x, y, w, h, DialogBaseUnits{baseX, baseY});
    QCOMPARE(QRect(r.x, r.y, r.width, r.height), pixels);
}

void GeometryTest::averagesLetterWidthsLikeDialogFonts_data() {
    QTest::addColumn<int>("advance");
    QTest::addColumn<int>("average");
    QTest::newRow("exact 7") << 364 << 7;
    QTest::newRow("6.5 rounds up") << 338 << 7;
    QTest::newRow("6.49 rounds down") << 337 << 6;
    QTest::newRow("exact 6") << 312 << 6;
}

void GeometryTest::averagesLetterWidthsLikeDialogFonts() {
    QFETCH(int, advance);
    QFETCH(int, average);
    const DialogBaseUnits units = BaseUnitsFor(advance, 15);
    QCOMPARE(units.x, average);
    QCOMPARE(units.y, 15);
}

namespace {

// A rectangle as "x,y wxh", so that a failed comparison shows both in full.
QString RectText(const PixelRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x).arg(r.y).arg(r.width).arg(r.height);
}

// A 3 × 2 picture, rows bottom-up with three fill bytes each. Picture pixels, top row first:
//   A B C
//   D E F
// with A = (1, 2, 3) as (B, G, R), B = (4, 5, 6), ..., F = (16, 17, 18).
std::vector<std::uint8_t> SmallPicture() {
    return {
        10, 11, 12, 13, 14, 15, 16, 17, 18, 0xEE, 0xEE, 0xEE,  // bottom row: D E F
        1,  2,  3,  4,  5,  6,  7,  8,  9,  0xEE, 0xEE, 0xEE,  // top row: A B C
    };
}

constexpr std::uint32_t Px(int firstByte) {
    // 0xFFRRGGBB of the pixel whose blue byte is firstByte.
    return 0xFF000000u | static_cast<std::uint32_t>(firstByte + 2) << 16 |
           static_cast<std::uint32_t>(firstByte + 1) << 8 | static_cast<std::uint32_t>(firstByte);
}

}  // namespace

void GeometryTest::scalesNearestNeighbourFromBottomUpRows_data() {
    QTest::addColumn<int>("drawW");
    QTest::addColumn<int>("drawH");
    QTest::addColumn<std::vector<std::uint32_t>>("expected");
    constexpr std::uint32_t A = Px(1), B = Px(4), C = Px(7), D = Px(10), E = Px(13), F = Px(16);
    QTest::newRow("same size") << 3 << 2 << std::vector<std::uint32_t>{A, B, C, D, E, F};
    QTest::newRow("doubled") << 6 << 4
                             << std::vector<std::uint32_t>{A, A, B, B, C, C, A, A, B, B, C, C,
                                                           D, D, E, E, F, F, D, D, E, E, F, F};
    // Columns 0·3/2 = 0 and 1·3/2 = 1: the first of each pair, truncated.
    QTest::newRow("halved width") << 2 << 2 << std::vector<std::uint32_t>{A, B, D, E};
    QTest::newRow("one pixel") << 1 << 1 << std::vector<std::uint32_t>{A};
    QTest::newRow("uneven up") << 4 << 3
                               << std::vector<std::uint32_t>{A, A, B, C, A, A, B, C, D, D, E, F};
}

void GeometryTest::scalesNearestNeighbourFromBottomUpRows() {
    QFETCH(int, drawW);
    QFETCH(int, drawH);
    QFETCH(std::vector<std::uint32_t>, expected);
    const std::vector<std::uint8_t> bits = SmallPicture();
    // One spare pixel a row shows that the destination stride is honoured.
    const std::size_t stride = static_cast<std::size_t>(drawW) + 1;
    std::vector<std::uint32_t> out(stride * static_cast<std::size_t>(drawH), 0x12345678u);
    ScaleNearest(bits.data(), 3, 2, drawW, drawH, out.data(), stride);
    std::vector<std::uint32_t> drawn;
    for (int y = 0; y < drawH; ++y) {
        for (int x = 0; x < drawW; ++x) {
            drawn.push_back(
                out[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)]);
        }
        QCOMPARE(out[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(drawW)],
                 0x12345678u);
    }
    QCOMPARE(drawn, expected);
}

void GeometryTest::scalingLargePictureSmallVisitsOnlyDestination() {
    // A picture 70 000 pixels wide: the column offsets need 64-bit products, and the corner
    // pixels must come from the picture's corners.
    const int w = 70000;
    const int h = 3;
    const std::size_t stride = static_cast<std::size_t>(orvane::picture::StrideFor(w));
    std::vector<std::uint8_t> bits(stride * h, 0);
    bits[(h - 1) * stride + 0] = 0x11;                                    // top-left, blue
    bits[(h - 1) * stride + 3 * static_cast<std::size_t>(w - 1)] = 0x22;  // top-right, blue
    std::vector<std::uint32_t> out(7 * 3);
    ScaleNearest(bits.data(), w, h, 7, 3, out.data(), 7);
    QCOMPARE(out[0], 0xFF000011u);
    // Column 6 takes source column 6 · 70000 / 7 = 60000; the right-most source column shows
    // only when drawn at full width. The row below the top is black.
    QCOMPARE(out[6], 0xFF000000u);
    QCOMPARE(out[7], 0xFF000000u);
    std::vector<std::uint32_t> full(static_cast<std::size_t>(w));
    ScaleNearest(bits.data(), w, h, w, 1, full.data(), static_cast<std::size_t>(w));
    QCOMPARE(full.back(), 0xFF000022u);
}

namespace {

// A picture of w × h pixels of one grey each, top row first, as bottom-up BGR rows.
std::vector<std::uint8_t> GreyPicture(int w, int h, const std::vector<int>& greys) {
    const std::size_t stride = static_cast<std::size_t>(orvane::picture::StrideFor(w));
    std::vector<std::uint8_t> bits(stride * static_cast<std::size_t>(h), 0xEE);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = bits.data() + static_cast<std::size_t>(h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            const auto grey = static_cast<std::uint8_t>(greys[static_cast<std::size_t>(y * w + x)]);
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = grey;
        }
    }
    return bits;
}

// The grey of each drawn pixel, top row first.
std::vector<int> GreysOf(const std::vector<std::uint32_t>& drawn) {
    std::vector<int> greys;
    for (const std::uint32_t pixel : drawn) {
        greys.push_back(static_cast<int>(pixel & 0xFF));
    }
    return greys;
}

}  // namespace

void GeometryTest::areaAveragingWeighsWhatEachPixelCovers_data() {
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<std::vector<int>>("greys");
    QTest::addColumn<int>("drawW");
    QTest::addColumn<int>("drawH");
    QTest::addColumn<std::vector<int>>("expected");
    QTest::newRow("same size") << 2 << 1 << std::vector<int>{10, 200} << 2 << 1
                               << std::vector<int>{10, 200};
    QTest::newRow("four into one")
        << 2 << 2 << std::vector<int>{0, 100, 200, 100} << 1 << 1 << std::vector<int>{100};
    // A one-pixel line across four columns, drawn a quarter as wide: a grey line, where
    // nearest neighbour keeps it whole in one column of four and drops it in the others.
    QTest::newRow("thin line stays a grey line")
        << 4 << 2 << std::vector<int>{255, 0, 255, 255, 255, 0, 255, 255} << 1 << 2
        << std::vector<int>{191, 191};
    // Three into two: the middle pixel is shared half and half. (0·2 + 90·1) / 3 = 30,
    // (90·1 + 180·2) / 3 = 150.
    QTest::newRow("shared pixel") << 3 << 1 << std::vector<int>{0, 90, 180} << 2 << 1
                                  << std::vector<int>{30, 150};
    // Halves round up: (0 + 1) / 2 = 0.5.
    QTest::newRow("halves round up")
        << 2 << 1 << std::vector<int>{0, 1} << 1 << 1 << std::vector<int>{1};
    QTest::newRow("enlarged keeps the values")
        << 1 << 1 << std::vector<int>{77} << 3 << 2 << std::vector<int>{77, 77, 77, 77, 77, 77};
    // Two into three: the middle destination pixel covers half of each.
    QTest::newRow("enlarged across an edge")
        << 2 << 1 << std::vector<int>{0, 200} << 3 << 1 << std::vector<int>{0, 100, 200};
}

void GeometryTest::areaAveragingWeighsWhatEachPixelCovers() {
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(std::vector<int>, greys);
    QFETCH(int, drawW);
    QFETCH(int, drawH);
    QFETCH(std::vector<int>, expected);
    const std::vector<std::uint8_t> bits = GreyPicture(w, h, greys);
    const std::size_t stride = static_cast<std::size_t>(drawW) + 1;
    std::vector<std::uint32_t> out(stride * static_cast<std::size_t>(drawH), 0x12345678u);
    ScaleAreaAverage(bits.data(), w, h, drawW, drawH, out.data(), stride);
    std::vector<std::uint32_t> drawn;
    for (int y = 0; y < drawH; ++y) {
        for (int x = 0; x < drawW; ++x) {
            drawn.push_back(
                out[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)]);
        }
        // The stride is honoured: the spare pixel of each row stays.
        QCOMPARE(out[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(drawW)],
                 0x12345678u);
    }
    QCOMPARE(GreysOf(drawn), expected);
    for (const std::uint32_t pixel : drawn) {
        QCOMPARE(pixel >> 24, 0xFFu);
    }
}

void GeometryTest::areaAveragingMatchesALiteralMean() {
    // Random colour pictures of awkward sizes, shrunk and enlarged by awkward factors, against
    // the mean taken literally: each destination pixel's rectangle in picture coordinates,
    // each picture pixel weighted by the area of it inside.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>(seed >> 24);
    };
    const int sizes[][4] = {{7, 5, 3, 2},  {13, 11, 5, 7}, {9, 9, 4, 4}, {5, 3, 8, 7},
                            {31, 2, 7, 1}, {1, 17, 1, 5},  {6, 4, 6, 4}};
    for (const auto& size : sizes) {
        const int w = size[0];
        const int h = size[1];
        const int drawW = size[2];
        const int drawH = size[3];
        const std::size_t stride = static_cast<std::size_t>(orvane::picture::StrideFor(w));
        std::vector<std::uint8_t> bits(stride * static_cast<std::size_t>(h));
        for (std::uint8_t& byte : bits) {
            byte = static_cast<std::uint8_t>(next());
        }
        std::vector<std::uint32_t> out(static_cast<std::size_t>(drawW * drawH));
        ScaleAreaAverage(bits.data(), w, h, drawW, drawH, out.data(),
                         static_cast<std::size_t>(drawW));
        for (int dy = 0; dy < drawH; ++dy) {
            for (int dx = 0; dx < drawW; ++dx) {
                const double x0 = static_cast<double>(dx) * w / drawW;
                const double x1 = static_cast<double>(dx + 1) * w / drawW;
                const double y0 = static_cast<double>(dy) * h / drawH;
                const double y1 = static_cast<double>(dy + 1) * h / drawH;
                double sum[3] = {0, 0, 0};
                for (int y = 0; y < h; ++y) {
                    const double down =
                        std::max(0.0, std::min(y1, y + 1.0) - std::max(y0, 1.0 * y));
                    for (int x = 0; x < w; ++x) {
                        const double across =
                            std::max(0.0, std::min(x1, x + 1.0) - std::max(x0, 1.0 * x));
                        const std::uint8_t* p =
                            bits.data() + static_cast<std::size_t>(h - 1 - y) * stride + 3 * x;
                        for (int c = 0; c < 3; ++c) {
                            sum[c] += across * down * p[c];
                        }
                    }
                }
                const double area = (x1 - x0) * (y1 - y0);
                const std::uint32_t pixel = out[static_cast<std::size_t>(dy * drawW + dx)];
                const int drawn[3] = {static_cast<int>(pixel & 0xFF),
                                      static_cast<int>((pixel >> 8) & 0xFF),
                                      static_cast<int>((pixel >> 16) & 0xFF)};
                for (int c = 0; c < 3; ++c) {
                    const double mean = sum[c] / area;
                    QVERIFY2(std::abs(drawn[c] - mean) <= 0.5 + 1e-9,
                             qPrintable(QStringLiteral("%1x%2 to %3x%4 at %5,%6: %7 for %8")
                                            .arg(w)
                                            .arg(h)
                                            .arg(drawW)
                                            .arg(drawH)
                                            .arg(dx)
                                            .arg(dy)
                                            .arg(drawn[c])
                                            .arg(mean)));
                }
            }
        }
    }
}

void GeometryTest::formGrowsIntoThePanesOnly_data() {
    QTest::addColumn<int>("place");
    QTest::addColumn<PixelRect>("atFormSize");
    QTest::addColumn<int>("extraW");
    QTest::addColumn<int>("extraH");
    QTest::addColumn<PixelRect>("expected");
    const auto row = [](const char* name, FormPlace place, PixelRect at, int dw, int dh,
                        PixelRect expected) {
        QTest::newRow(name) << static_cast<int>(place) << at << dw << dh << expected;
    };
    const PixelRect left{12, 11, 446, 374};
    const PixelRect right{460, 11, 446, 374};
    const PixelRect slider{12, 413, 201, 50};
    const PixelRect guide{82, 80, 317, 237};
    row("form size: left pane", FormPlace::PicturePane, left, 0, 0, left);
    row("form size: control", FormPlace::ControlRow, slider, 0, 0, slider);
    row("smaller than the form: as at its size", FormPlace::PagePane, right, -40, -10, right);
    row("left pane takes half the width, all the height", FormPlace::PicturePane, left, 200, 90,
        PixelRect{12, 11, 546, 464});
    row("right pane moves by the left pane's growth", FormPlace::PagePane, right, 200, 90,
        PixelRect{560, 11, 546, 464});
    // The odd pixel goes to neither pane: both stay the same size.
    row("odd width: left pane", FormPlace::PicturePane, left, 201, 0, PixelRect{12, 11, 546, 374});
    row("odd width: right pane", FormPlace::PagePane, right, 201, 0, PixelRect{560, 11, 546, 374});
    row("a control keeps its size, below the panes, centred", FormPlace::ControlRow, slider, 200,
        90, PixelRect{112, 503, 201, 50});
    row("left guide stays in the middle of its pane", FormPlace::PictureGuide, guide, 200, 90,
        PixelRect{132, 125, 317, 237});
    row("right guide stays in the middle of its pane", FormPlace::PageGuide, guide, 200, 90,
        PixelRect{232, 125, 317, 237});
}

void GeometryTest::formGrowsIntoThePanesOnly() {
    QFETCH(int, place);
    QFETCH(PixelRect, atFormSize);
    QFETCH(int, extraW);
    QFETCH(int, extraH);
    QFETCH(PixelRect, expected);
    const PixelRect placed = PlaceInForm(atFormSize, static_cast<FormPlace>(place), extraW, extraH);
    QCOMPARE(RectText(placed), RectText(expected));
}

void GeometryTest::placesPageForPaperAtItsOwnResolution_data() {
    QTest::addColumn<int>("sheetW");
    QTest::addColumn<int>("sheetH");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("bw");
    QTest::addColumn<int>("bh");
    QTest::addColumn<PixelRect>("expected");
    // The page of a 4:3 photograph for an A4 sheet at 300 dpi (3508 × 2480 turned) is 3120 ×
    // 2340, where PrintPageRect puts it. At 1200 dpi it is four times as large, on the same
    // sheet.
    QTest::newRow("A4 landscape at 300 dpi")
        << 3508 << 2480 << 300.0 << 3120 << 2340 << PrintPageRect(3508, 2480, 4000, 3000);
    QTest::newRow("A4 landscape at 1200 dpi")
        << 14032 << 9921 << 1200.0 << 3120 << 2340 << PixelRect{776, 280, 12480, 9360};
    QTest::newRow("A4 portrait at 600 dpi")
        << 4961 << 7016 << 600.0 << 2340 << 3120 << PixelRect{140, 388, 4680, 6240};
    // A printer of 360 dpi: 2340 · 1.2 = 2808 dots.
    QTest::newRow("360 dpi") << 2977 << 4210 << 360.0 << 2340 << 3120
                             << PixelRect{84, 233, 2808, 3744};
    // A page made for A3 on an A4 sheet: fitted as any picture, margin and all.
    QTest::newRow("larger than the sheet")
        << 4961 << 7016 << 600.0 << 3368 << 4736 << PrintPageRect(4961, 7016, 3368, 4736);
}

void GeometryTest::placesPageForPaperAtItsOwnResolution() {
    QFETCH(int, sheetW);
    QFETCH(int, sheetH);
    QFETCH(double, dpi);
    QFETCH(int, bw);
    QFETCH(int, bh);
    QFETCH(PixelRect, expected);
    const PixelRect at = PlaceAtOwnResolution(sheetW, sheetH, dpi, dpi, bw, bh, 300.0);
    QCOMPARE(RectText(at), RectText(expected));
}

void GeometryTest::placesPictureOnPrintedPage_data() {
    QTest::addColumn<int>("W");
    QTest::addColumn<int>("H");
    QTest::addColumn<int>("bw");
    QTest::addColumn<int>("bh");
    QTest::addColumn<PixelRect>("expected");
    // m = 48; sx = 802/700 < sy = 2.56: the width limits, 515.57 and 342.5 truncate.
    QTest::newRow("landscape picture, portrait sheet")
        << 850 << 1200 << 700 << 450 << PixelRect{24, 342, 802, 515};
    QTest::newRow("portrait picture, landscape sheet")
        << 1200 << 850 << 450 << 700 << PixelRect{342, 24, 515, 802};
    QTest::newRow("square on square, equal scales")
        << 1000 << 1000 << 300 << 300 << PixelRect{20, 20, 960, 960};
    // Taller than the sheet: the height limits, equal space left and right.
    QTest::newRow("portrait picture, portrait sheet")
        << 850 << 1200 << 300 << 600 << PixelRect{137, 24, 576, 1152};
    QTest::newRow("square picture, portrait sheet")
        << 850 << 1200 << 100 << 100 << PixelRect{24, 199, 802, 802};
    QTest::newRow("one pixel") << 850 << 1200 << 1 << 1 << PixelRect{24, 199, 802, 802};
    QTest::newRow("very wide") << 850 << 1200 << 4000 << 100 << PixelRect{24, 590, 802, 20};
    QTest::newRow("so wide its height truncates to nothing")
        << 850 << 1200 << 2000 << 1 << PixelRect{24, 600, 802, 0};
    // sx = sy = 96/47 exactly, but 47·(96/47) is just under 96: the height branch gives
    // 95 × 96, the width branch would give 96 × 95.
    QTest::newRow("equal scales take the height branch")
        << 100 << 100 << 47 << 47 << PixelRect{2, 2, 95, 96};
    // 1249 / 25 = 49.96: the margin truncates to 49, from the larger side.
    QTest::newRow("margin truncates")
        << 1249 << 1800 << 640 << 480 << PixelRect{36, 459, 1177, 882};
    QTest::newRow("A4 at 600 dpi")
        << 4958 << 7016 << 3000 << 4000 << PixelRect{140, 389, 4678, 6237};
    // PDF sheets in hundredths of a point, with a 3:4 photograph: Letter is the one whose
    // proportions let the height limit.
    QTest::newRow("A4 PDF sheet") << 59528 << 84189 << 3000 << 4000
                                  << PixelRect{1683, 4654, 56161, 74881};
    QTest::newRow("A4 PDF sheet, landscape")
        << 84189 << 59528 << 4000 << 3000 << PixelRect{4654, 1683, 74881, 56161};
    QTest::newRow("Letter PDF sheet")
        << 61200 << 79200 << 3000 << 4000 << PixelRect{2088, 1584, 57024, 76032};
    QTest::newRow("B5 PDF sheet") << 51591 << 72850 << 3000 << 4000
                                  << PixelRect{1457, 3974, 48677, 64902};
    QTest::newRow("A3 PDF sheet") << 84189 << 119055 << 3000 << 4000
                                  << PixelRect{2381, 6576, 79427, 105902};
    QTest::newRow("A5 PDF sheet") << 41953 << 59528 << 3000 << 4000
                                  << PixelRect{1190, 3383, 39572, 52762};
}

void GeometryTest::placesPictureOnPrintedPage() {
    QFETCH(int, W);
    QFETCH(int, H);
    QFETCH(int, bw);
    QFETCH(int, bh);
    QFETCH(PixelRect, expected);
    const PixelRect at = PrintPageRect(W, H, bw, bh);
    QCOMPARE(RectText(at), RectText(expected));
}

void GeometryTest::shrinksWindowToFitScreen_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("roomWidth");
    QTest::addColumn<int>("roomHeight");
    QTest::addColumn<double>("scale");
    // The enlarged view in the form's font is 991 x 795; a 1024 x 768 screen with a panel of
    // 28 pixels and a title bar of 30 leaves 1024 x 710.
    QTest::newRow("enlarged view on 1024 x 768") << 991 << 795 << 1024 << 710 << 710.0 / 795.0;
    QTest::newRow("limited by the width") << 991 << 795 << 800 << 1000 << 800.0 / 991.0;
    QTest::newRow("fits: kept") << 991 << 795 << 1920 << 1050 << 1.0;
    QTest::newRow("exactly fits") << 991 << 795 << 991 << 795 << 1.0;
    QTest::newRow("room unknown") << 991 << 795 << 0 << 0 << 1.0;
}

void GeometryTest::shrinksWindowToFitScreen() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, roomWidth);
    QFETCH(int, roomHeight);
    QFETCH(double, scale);
    const double found = ShrinkToFit(width, height, roomWidth, roomHeight);
    QCOMPARE(found, scale);
    const PixelRect shrunk = ScaleRect({0, 0, width, height}, found);
    if (roomWidth > 0) {
        QVERIFY(shrunk.width <= roomWidth && shrunk.height <= roomHeight);
    }
}

void GeometryTest::scaledRectanglesStayInside() {
    // The enlarged view's frame and margins at a scale that leaves fractions everywhere: the
    // frame stays inside the window, its margins as they were in proportion.
    const PixelRect window{0, 0, 991, 795};
    const PixelRect frame{12, 11, 966, 772};
    for (const double scale : {1.0, 0.893, 0.75, 0.5, 0.3333}) {
        const PixelRect w = ScaleRect(window, scale);
        const PixelRect f = ScaleRect(frame, scale);
        QVERIFY(f.x + f.width <= w.width && f.y + f.height <= w.height);
        QVERIFY(std::abs(f.x - 12 * scale) < 1.0 && std::abs(f.width - 966 * scale) < 1.0);
    }
    QCOMPARE(ScaleRect(frame, 1.0), frame);
}

void GeometryTest::findsScreensTooSmall_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("tooSmall");
    QTest::newRow("exactly 1024 x 768") << 1024 << 768 << false;
    QTest::newRow("one column short") << 1023 << 768 << true;
    QTest::newRow("one row short") << 1024 << 767 << true;
    QTest::newRow("large") << 1920 << 1080 << false;
}

void GeometryTest::findsScreensTooSmall() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, tooSmall);
    QCOMPARE(ScreenTooSmall(width, height), tooSmall);
}

void GeometryTest::fileFiltersMatchAnyCaseOfExtension_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");
    const int picture = static_cast<int>(FileKind::Picture);
    const int adj = static_cast<int>(FileKind::Adjustment);
    const QString pictures = QStringLiteral(
        "画像ファイル(*.jpg;*.bmp;*.jpeg;*.jpe;*.jfif;*.png;*.webp;*.tif;*.tiff;*.heic;*.heif;"
        "*.avif)");
    const QString adjs = QStringLiteral("調整ファイル(*.adj)");
    QTest::newRow("jpg") << picture << pictures << "cat.jpg" << true;
    QTest::newRow("JPG") << picture << pictures << "CAT.JPG" << true;
    QTest::newRow("Bmp") << picture << pictures << "dog.Bmp" << true;
    QTest::newRow("jpeg") << picture << pictures << "cat.jpeg" << true;
    QTest::newRow("Jfif") << picture << pictures << "cat.Jfif" << true;
    QTest::newRow("png") << picture << pictures << "cat.png" << true;
    QTest::newRow("WebP") << picture << pictures << "cat.WebP" << true;
    QTest::newRow("TIF") << picture << pictures << "SCAN.TIF" << true;
    QTest::newRow("tiff") << picture << pictures << "scan.tiff" << true;
    QTest::newRow("HEIC") << picture << pictures << "IMG_0412.HEIC" << true;
    QTest::newRow("heif") << picture << pictures << "a.heif" << true;
    QTest::newRow("avif") << picture << pictures << "a.avif" << true;
    QTest::newRow("gif") << picture << pictures << "cat.gif" << false;
    QTest::newRow("a longer extension") << picture << pictures << "cat.pngx" << false;
    QTest::newRow("adj") << adj << adjs << "cat.adj" << true;
    QTest::newRow("ADJ") << adj << adjs << "CAT.ADJ" << true;
    QTest::newRow("adj is not a picture") << picture << pictures << "cat.adj" << false;
}

void GeometryTest::fileFiltersMatchAnyCaseOfExtension() {
    QFETCH(int, kind);
    QFETCH(QString, label);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    const QString filter = FileFilter(static_cast<FileKind>(kind));
    // What the dialog shows is the text before the pattern list.
    QVERIFY(filter.startsWith(label + QLatin1Char(' ')));
    const QString patterns = filter.mid(label.size() + 2).chopped(1);
    bool matched = false;
    for (const QString& pattern : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        matched = matched || QRegularExpression::fromWildcard(pattern).match(name).hasMatch();
    }
    QCOMPARE(matched, matches);
}

void GeometryTest::pictureFilterListsEveryFamilysExtensions() {
    // The label is a translated text of its own; what it lists is the table of formats'.
    const QString filter = FileFilter(FileKind::Picture);
    const QString label = filter.left(filter.indexOf(QLatin1Char(' ')));
    const qsizetype open = label.indexOf(QLatin1Char('('));
    QStringList listed = label.mid(open + 1, label.size() - open - 2).split(QLatin1Char(';'));
    QStringList table;
    for (const orvane::picture::PictureFormatInfo& format : orvane::picture::PictureFormats()) {
        for (const std::string_view extension : format.extensions) {
            table << QStringLiteral("*.") +
                         QString::fromLatin1(extension.data(),
                                             static_cast<qsizetype>(extension.size()));
        }
    }
    listed.sort();
    table.sort();
    QCOMPARE(listed, table);
    QCOMPARE(filter.count(QStringLiteral("*.")), 2 * table.size());
}

QTEST_GUILESS_MAIN(GeometryTest)
#include "geometry_test.moc"
