// SPDX-License-Identifier: GPL-3.0-or-later
// The window's arithmetic: the fit of a picture into a pane, dialog units, nearest-neighbour
// scaling, the place of a picture on a printed page, the screen-size check and the file
// dialogs' patterns.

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
    const auto text = [](const PixelRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x).arg(r.y).arg(r.width).arg(r.height);
    };
    QCOMPARE(text(at), text(expected));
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
