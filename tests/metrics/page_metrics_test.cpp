// SPDX-License-Identifier: GPL-3.0-or-later
// The measures of a page on small synthetic pages whose answers are known, and the tool that
// prints them, run as a child process on page files.

#include "metrics/page_metrics.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "picture/lossless_writers.h"
#include "support/test_support.h"

namespace orvane::metrics {
namespace {

using orvane::testing::Bgr;
using orvane::testing::MakePicture;
using picture::DibImage;

// A white page with black where `ink(x, y)` holds.
template <typename Ink>
DibImage page(std::int32_t width, std::int32_t height, Ink ink) {
    return MakePicture(width, height, [&](int x, int y) {
        return ink(x, y) ? Bgr{0, 0, 0} : Bgr{255, 255, 255};
    });
}

// Pages are measured at 150 dpi: a page made for paper (300 dpi) at half its size on both
// sides, whatever its shape, so that a square page is measured at the same scale as an A4 one.
TEST(PageMetrics, pagesAreMeasuredAt150Dpi) {
    struct Case {
        std::int32_t width, height;
        double dpi;
        std::int32_t fittedWidth, fittedHeight;
    };
    const Case cases[] = {
        {3508, 2480, 300, 1754, 1240},  // A4 landscape
        {2339, 2339, 300, 1170, 1170},  // a square picture on A4: 1169.5 rounded
        {2480, 3508, 300, 1240, 1754},  // upright
        {1754, 1240, 150, 1754, 1240},  // at 150 dpi already
        {451, 300, 75, 902, 600},       // enlarged
        {100000, 1, 300, 50000, 1},     // never less than a pixel
    };
    for (const Case& c : cases) {
        const FitSize size = FittedSize(c.width, c.height, c.dpi);
        EXPECT_EQ(size.width, c.fittedWidth) << c.width << "x" << c.height << " at " << c.dpi;
        EXPECT_EQ(size.height, c.fittedHeight) << c.width << "x" << c.height << " at " << c.dpi;
    }
    EXPECT_EQ(FittedSize(2339, 2339).width, 1170);  // 300 dpi unless told
}

TEST(PageMetrics, aBlankPageHasNothingToMeasure) {
    const PageMeasures m = Measure(FitPage(page(1754, 1240, [](int, int) { return false; }), 150));
    EXPECT_EQ(m.inkPixels, 0);
    EXPECT_EQ(m.specks, 0);
    EXPECT_EQ(m.lineWidth, 0.0);
    EXPECT_EQ(m.inkShare, 0.0);
}

// Specks are ink areas of fewer than 12 pixels, counted through corners.
TEST(PageMetrics, specksAreSmallInkAreasCountedThroughCorners) {
    const PageMeasures m = Measure(
        FitPage(page(1754, 1240,
                     [](int x, int y) {
                         return (x == 100 && y == 100) ||                              // one pixel
                                ((x == 300 || x == 301) && (y == 300 || y == 301)) ||  // 2 × 2
                                (x - 500 == y - 500 && x >= 500 && x < 511) ||  // a diagonal of 11
                                (x - 700 == y - 700 && x >= 700 &&
                                 x < 712) ||  // a diagonal of 12: no speck
                                (x >= 900 && x < 1400 && y >= 600 && y < 603);  // a line
                     }),
                150));
    EXPECT_EQ(m.specks, 3);
    EXPECT_EQ(m.inkPixels, 1 + 4 + 11 + 12 + 1500);
}

struct BarCase {
    std::int32_t pageWidth, pageHeight;
    double dpi;
    std::int32_t barWidth;
    double measured;
};

// A bar w pixels wide at 150 dpi measures w: the page at 150 dpi is thinned to its one-pixel
// skeleton, and the ink per skeleton pixel is the width. A page of another resolution is
// resized first, so a bar of 10 pixels on a page at 300 dpi measures 5.
TEST(PageMetrics, aBarMeasuresItsWidthOnThePageFittedToTheSheet) {
    const BarCase cases[] = {
        {1754, 1240, 150, 1, 1.0},  {1754, 1240, 150, 5, 5.0}, {1240, 1754, 150, 3, 3.0},
        {3508, 2480, 300, 10, 5.0}, {877, 620, 75, 2, 4.0},    {2400, 2400, 300, 10, 5.0},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pageWidth << "x" << c.pageHeight << " at " << c.dpi
                                          << ", bar " << c.barWidth);
        // An upright bar 80 % of the page high, and a level one 60 % of the page wide.
        const std::int32_t x0 = c.pageWidth / 8 * 2;  // even: a halved bar keeps its width
        const std::int32_t y0 = c.pageHeight / 2;
        const PageMeasures m = Measure(FitPage(
            page(c.pageWidth, c.pageHeight,
                 [&](int x, int y) {
                     const bool upright = x >= x0 && x < x0 + c.barWidth &&
                                          y >= c.pageHeight / 10 && y < c.pageHeight * 9 / 10;
                     const bool level = y >= y0 && y < y0 + c.barWidth &&
                                        x > x0 + c.barWidth + 20 && x < c.pageWidth * 9 / 10;
                     return upright || level;
                 }),
            c.dpi));
        EXPECT_NEAR(m.lineWidth, c.measured, 0.05 * c.measured);
        EXPECT_EQ(m.specks, 0);
    }
}

TEST(PageMetrics, thinningLeavesLinesOnePixelWideAndWhole) {
    InkMap map;
    map.width = 40;
    map.height = 30;
    map.ink.assign(40 * 30, 0);
    // A filled rectangle 20 × 9 and a ring around it.
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool block = x >= 10 && x < 30 && y >= 10 && y < 19;
            const bool ring =
                (x >= 3 && x < 37 && y >= 3 && y < 27) && !(x >= 6 && x < 34 && y >= 6 && y < 24);
            map.ink[static_cast<std::size_t>(y * 40 + x)] = block || ring ? 1 : 0;
        }
    }
    ThinToSkeleton(map);
    // Every skeleton pixel of the block lies on its middle row; the ring stays a closed loop
    // through the middle of its band.
    for (int x = 15; x < 25; ++x) {
        for (int y = 10; y < 19; ++y) {
            EXPECT_EQ(map.ink[static_cast<std::size_t>(y * 40 + x)], y == 14 ? 1 : 0)
                << x << "," << y;
        }
    }
    for (int x = 8; x < 32; ++x) {
        EXPECT_EQ(map.ink[static_cast<std::size_t>(4 * 40 + x)], 1) << x;
        EXPECT_EQ(map.ink[static_cast<std::size_t>(25 * 40 + x)], 1) << x;
    }
}

TEST(PageMetrics, agreementIsInkOnBothOverInkOnEither) {
    const auto bar = [](int from, int to) {
        return page(1754, 1240, [=](int x, int y) { return x >= from && x < to && y > 100; });
    };
    const InkMap a = FitPage(bar(100, 200), 150);
    EXPECT_DOUBLE_EQ(Agreement(a, a), 1.0);
    EXPECT_DOUBLE_EQ(Agreement(a, FitPage(bar(200, 300), 150)), 0.0);
    EXPECT_NEAR(Agreement(a, FitPage(bar(150, 250), 150)), 1.0 / 3.0, 1e-9);
    const InkMap blank = FitPage(bar(0, 0), 150);
    EXPECT_DOUBLE_EQ(Agreement(blank, blank), 1.0);
    // A page at twice the size, fitted to the first page's size, agrees with it.
    const DibImage large =
        page(3508, 2480, [](int x, int y) { return x >= 200 && x < 400 && y > 201; });
    EXPECT_GT(Agreement(a, FitPage(large, {a.width, a.height})), 0.99);
}

// A closed ring has no end; an open bar has two, but not within 3 mm (17.7 pixels) of the
// edge; a thick bar's corner spurs are thinning's own; a short bar is a dash and a ring
// around 25 mm² or more of paper is an area. Per sheet scales by the A4 area: a page a
// quarter of the sheet has four times the ends per sheet.
TEST(PageMetrics, endsDashesAndAreasOfLines) {
    const auto ring = [](int x, int y, int cx, int cy, int r) {
        const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d2 >= r * r && d2 < (r + 3) * (r + 3);
    };
    const PageMeasures m = Measure(FitPage(
        page(1754, 1240,
             [&](int x, int y) {
                 return ring(x, y, 300, 300, 60) ||                        // an area of 11,300 px
                        (y >= 600 && y < 603 && x >= 200 && x < 800) ||    // open: 2 ends
                        (y >= 800 && y < 820 && x >= 200 && x < 800) ||    // thick: 2 ends, spurs
                        (y >= 1000 && y < 1003 && x >= 200 && x < 220) ||  // a dash: 2 ends
                        (x >= 5 && x < 8 && y >= 200 && y < 400) ||        // at the edge: no end
                        ring(x, y, 1400, 300, 10);                         // small: no area
             }),
        150));
    EXPECT_EQ(m.ends, 6);
    EXPECT_NEAR(m.endsPerSheet, 6.0 * 1754 * 1240 / (297 * 210 / kFitPixelMm / kFitPixelMm), 0.05);
    EXPECT_EQ(m.dashes, 1);
    EXPECT_EQ(m.areas, 2);  // inside the large ring, and the paper around everything
    const PageMeasures quarter = Measure(FitPage(
        page(1754, 310, [](int x, int y) { return y >= 100 && y < 103 && x >= 200 && x < 800; }),
        150));
    EXPECT_EQ(quarter.ends, 2);
    EXPECT_NEAR(quarter.endsPerSheet, 2.0 * 1240 / 310, 0.05);
}

GreyMap greyOf(std::int32_t width, std::int32_t height,
               const std::function<double(int, int)>& value) {
    GreyMap map{width, height, std::vector<double>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            map.grey[static_cast<std::size_t>(y) * width + x] = value(x, y);
        }
    }
    return map;
}

// Canny finds a step of 0.5 beside the column where it lies, and a step of 0.02 not at all; the
// outermost pixels are never edges.
TEST(PageMetrics, cannyFindsAStepWhereItLies) {
    for (const double sigma : {1.5, 3.0}) {
        const std::vector<std::uint8_t> edges = CannyEdges(
            greyOf(100, 60, [](int x, int) { return x < 50 ? 0.2 : 0.7; }), sigma, 0.1, 0.2);
        // The two columns beside the step, one or both on every inner row, nothing else.
        for (int y = 1; y < 59; ++y) {
            int on = 0;
            for (int x = 0; x < 100; ++x) {
                if (edges[static_cast<std::size_t>(y) * 100 + x] != 0) {
                    EXPECT_TRUE(x == 49 || x == 50) << sigma << " " << x << "," << y;
                    ++on;
                }
            }
            EXPECT_GE(on, 1) << sigma << " row " << y;
        }
        EXPECT_EQ(edges[49], 0);  // the first row
        const std::vector<std::uint8_t> faint = CannyEdges(
            greyOf(100, 60, [](int x, int) { return x < 50 ? 0.5 : 0.52; }), sigma, 0.1, 0.2);
        EXPECT_EQ(std::count(faint.begin(), faint.end(), 1), 0);
    }
}

// A page with a line on the photograph's step finds it and draws nothing else; a line 2 mm
// away from it misses it and is drawn where there is no edge.
TEST(PageMetrics, recallAndPrecisionFollowThePhotographsEdges) {
    const GreyMap photo = greyOf(400, 300, [](int x, int) { return x < 200 ? 0.1 : 0.9; });
    const auto lineAt = [](int column) {
        InkMap map{400, 300, std::vector<std::uint8_t>(400 * 300)};
        for (int y = 0; y < 300; ++y) {
            for (int x = column - 1; x <= column + 1; ++x) {
                map.ink[static_cast<std::size_t>(y) * 400 + x] = 1;
            }
        }
        return map;
    };
    const Faithfulness on = MeasureFaithfulness(lineAt(200), photo);
    EXPECT_DOUBLE_EQ(on.recall, 1.0);
    EXPECT_DOUBLE_EQ(on.precision, 1.0);
    const Faithfulness off = MeasureFaithfulness(lineAt(212), photo);  // 2 mm to the right
    EXPECT_DOUBLE_EQ(off.recall, 0.0);
    EXPECT_DOUBLE_EQ(off.precision, 0.0);
    const Faithfulness blank =
        MeasureFaithfulness(InkMap{400, 300, std::vector<std::uint8_t>(400 * 300)}, photo);
    EXPECT_DOUBLE_EQ(blank.recall, 0.0);
    EXPECT_DOUBLE_EQ(blank.precision, 1.0);  // no ink, none drawn wrong
}

// ---- the tool -------------------------------------------------------------------------------

struct ToolRun {
    int status = -1;
    std::string output;  // standard output and error together
};

ToolRun runTool(const std::string& arguments) {
    ToolRun run;
    const std::string command = std::string(ORVANE_PAGE_METRICS_PATH) + " " + arguments + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        run.output += buffer;
    }
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// The value after `name ` on its own line of the output, or nothing.
std::string valueOf(const ToolRun& run, const std::string& name) {
    const std::string key = name + " ";
    for (std::size_t at = 0; at < run.output.size();) {
        const std::size_t end = run.output.find('\n', at);
        const std::string line = run.output.substr(at, end - at);
        if (line.starts_with(key)) {
            return line.substr(key.size());
        }
        at = end == std::string::npos ? end : end + 1;
    }
    return "";
}

TEST(PageMetricsTool, printsEveryMeasureOfAPageAndTheAgreementOfTwo) {
    const orvane::testing::TempDir dir;
    const DibImage one = page(1754, 1240, [](int x, int y) {
        return (x == 10 && y == 10) || (x >= 300 && x < 305 && y >= 100 && y < 1100);
    });
    const DibImage two =
        page(877, 620, [](int x, int y) { return x >= 150 && x < 153 && y >= 50; });
    ASSERT_TRUE(
        picture::WriteBmpFile(dir / "one.bmp", one.bits.data(), one.width, one.height).ok());
    ASSERT_TRUE(
        picture::WritePngFile(dir / "two.png", two.bits.data(), two.width, two.height).ok());

    // A page at 300 dpi unless told: measured at half its size.
    const ToolRun halved = runTool((dir / "one.bmp").string());
    EXPECT_EQ(halved.status, 0) << halved.output;
    EXPECT_EQ(valueOf(halved, "size"), "877 620");
    // The bar's 5 pixels become 2 or 3 (a column half ink lies at the threshold).
    EXPECT_NEAR(std::stod(valueOf(halved, "line-width")), 2.5, 0.55);

    const ToolRun single = runTool("--dpi 150 " + (dir / "one.bmp").string());
    EXPECT_EQ(single.status, 0) << single.output;
    EXPECT_EQ(valueOf(single, "size"), "1754 1240");
    EXPECT_EQ(valueOf(single, "specks"), "1");
    EXPECT_NEAR(std::stod(valueOf(single, "line-width")), 5.0, 0.05);
    EXPECT_EQ(valueOf(single, "ink-share"), "0.0023");  // 5001 of 1754 × 1240
    EXPECT_EQ(valueOf(single, "agreement"), "");
    EXPECT_EQ(valueOf(single, "ends"), "2");  // the bar's; the dot has no neighbour
    EXPECT_EQ(valueOf(single, "dashes"), "1");
    EXPECT_EQ(valueOf(single, "areas"), "1");
    EXPECT_EQ(valueOf(single, "recall"), "");

    // With its photograph: a step where the bar lies, from top to bottom, where the bar runs
    // from row 100 to 1100 only: the rows within 1.5 mm of it, 1017 of the 1238 inner rows.
    const DibImage photo = MakePicture(1754, 1240, [](int x, int) {
        return x < 302 ? Bgr{30, 30, 30} : Bgr{220, 220, 220};
    });
    ASSERT_TRUE(
        picture::WriteBmpFile(dir / "photo.bmp", photo.bits.data(), photo.width, photo.height)
            .ok());
    const ToolRun withPhoto = runTool("--dpi 150 --photo " + (dir / "photo.bmp").string() + " " +
                                      (dir / "one.bmp").string());
    EXPECT_EQ(withPhoto.status, 0) << withPhoto.output;
    EXPECT_NEAR(std::stod(valueOf(withPhoto, "recall")), 1017.0 / 1238.0, 0.005);
    EXPECT_NE(valueOf(withPhoto, "precision"), "");

    // The second page (a PNG file), enlarged to the first's size, has its bar at x 300 to 305 from
    // y 100 on: 5000 pixels on both of 6841 on either.
    const ToolRun pair =
        runTool("--dpi 150 " + (dir / "one.bmp").string() + " " + (dir / "two.png").string());
    EXPECT_EQ(pair.status, 0) << pair.output;
    EXPECT_EQ(valueOf(pair, "agreement"), "0.7309");
}

TEST(PageMetricsTool, refusesBadUseWithStatus2AndUnreadablePagesWith1) {
    const orvane::testing::TempDir dir;
    for (const std::string& arguments :
         {std::string(), std::string("a b c"), std::string("--x"), std::string("--dpi 0 a.png"),
          std::string("--dpi 300x a.png"), std::string("--dpi nan a.png")}) {
        EXPECT_EQ(runTool(arguments).status, 2) << arguments;
    }
    const ToolRun missing = runTool((dir / "gone.jpg").string());
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("gone.jpg"), std::string::npos) << missing.output;
    orvane::testing::WriteBytes(dir / "text.bmp", {'B', 'M', 'x'});
    EXPECT_EQ(runTool((dir / "text.bmp").string()).status, 1);
    orvane::testing::WriteBytes(dir / "notes.txt", {'B', 'M', 'x'});
    const ToolRun unnamed = runTool((dir / "notes.txt").string());
    EXPECT_EQ(unnamed.status, 1);
    EXPECT_NE(unnamed.output.find("not the name of a picture file"), std::string::npos);
    EXPECT_EQ(runTool("--help").status, 0);
}

}  // namespace
}  // namespace orvane::metrics
