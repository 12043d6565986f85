// SPDX-License-Identifier: GPL-3.0-or-later
// The measures of a page on small synthetic pages whose answers are known, and the tool that
// prints them, run as a child process on page files.

#include "metrics/page_metrics.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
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

TEST(PageMetrics, pagesAreFittedToTheLongerSideOfAnA4SheetAt150Dpi) {
    EXPECT_EQ(FittedSize(3120, 2340).width, 1754);
    EXPECT_EQ(FittedSize(3120, 2340).height, 1316);  // 1315.5 rounded
    EXPECT_EQ(FittedSize(2340, 3120).width, 1316);
    EXPECT_EQ(FittedSize(2340, 3120).height, 1754);
    EXPECT_EQ(FittedSize(451, 300).height, 1167);
    EXPECT_EQ(FittedSize(100000, 1).height, 1);
}

TEST(PageMetrics, aBlankPageHasNothingToMeasure) {
    const PageMeasures m = Measure(FitPage(page(1754, 1240, [](int, int) { return false; })));
    EXPECT_EQ(m.inkPixels, 0);
    EXPECT_EQ(m.specks, 0);
    EXPECT_EQ(m.lineWidth, 0.0);
    EXPECT_EQ(m.inkShare, 0.0);
}

// Specks are ink areas of fewer than 12 pixels, counted through corners.
TEST(PageMetrics, specksAreSmallInkAreasCountedThroughCorners) {
    const PageMeasures m = Measure(FitPage(page(1754, 1240, [](int x, int y) {
        return (x == 100 && y == 100) ||                              // one pixel
               ((x == 300 || x == 301) && (y == 300 || y == 301)) ||  // 2 × 2
               (x - 500 == y - 500 && x >= 500 && x < 511) ||         // a diagonal of 11
               (x - 700 == y - 700 && x >= 700 && x < 712) ||         // a diagonal of 12: no speck
               (x >= 900 && x < 1400 && y >= 600 && y < 603);         // a line
    })));
    EXPECT_EQ(m.specks, 3);
    EXPECT_EQ(m.inkPixels, 1 + 4 + 11 + 12 + 1500);
}

struct BarCase {
    std::int32_t pageWidth, pageHeight, barWidth;
    double measured;
};

// A bar w pixels wide at 150 dpi measures w: the fitted page is thinned to its one-pixel
// skeleton, and the ink per skeleton pixel is the width. A page of another size is fitted
// first, so a bar of 10 pixels on a page of twice the size measures 5 too.
TEST(PageMetrics, aBarMeasuresItsWidthOnThePageFittedToTheSheet) {
    const BarCase cases[] = {
        {1754, 1240, 1, 1.0},  {1754, 1240, 5, 5.0}, {1240, 1754, 3, 3.0},
        {3508, 2480, 10, 5.0}, {877, 620, 2, 4.0},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.pageWidth << "x" << c.pageHeight << ", bar " << c.barWidth);
        // An upright bar 80 % of the page high, and a level one 60 % of the page wide.
        const std::int32_t x0 = c.pageWidth / 8 * 2;  // even: a halved bar keeps its width
        const std::int32_t y0 = c.pageHeight / 2;
        const PageMeasures m = Measure(FitPage(page(c.pageWidth, c.pageHeight, [&](int x, int y) {
            const bool upright = x >= x0 && x < x0 + c.barWidth && y >= c.pageHeight / 10 &&
                                 y < c.pageHeight * 9 / 10;
            const bool level = y >= y0 && y < y0 + c.barWidth && x > x0 + c.barWidth + 20 &&
                               x < c.pageWidth * 9 / 10;
            return upright || level;
        })));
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
    const InkMap a = FitPage(bar(100, 200));
    EXPECT_DOUBLE_EQ(Agreement(a, a), 1.0);
    EXPECT_DOUBLE_EQ(Agreement(a, FitPage(bar(200, 300))), 0.0);
    EXPECT_NEAR(Agreement(a, FitPage(bar(150, 250))), 1.0 / 3.0, 1e-9);
    const InkMap blank = FitPage(bar(0, 0));
    EXPECT_DOUBLE_EQ(Agreement(blank, blank), 1.0);
    // A page at twice the size, fitted to the first page's size, agrees with it.
    const DibImage large =
        page(3508, 2480, [](int x, int y) { return x >= 200 && x < 400 && y > 201; });
    EXPECT_GT(Agreement(a, FitPage(large, {a.width, a.height})), 0.99);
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

    const ToolRun single = runTool((dir / "one.bmp").string());
    EXPECT_EQ(single.status, 0) << single.output;
    EXPECT_EQ(valueOf(single, "size"), "1754 1240");
    EXPECT_EQ(valueOf(single, "specks"), "1");
    EXPECT_NEAR(std::stod(valueOf(single, "line-width")), 5.0, 0.05);
    EXPECT_EQ(valueOf(single, "ink-share"), "0.0023");  // 5001 of 1754 × 1240
    EXPECT_EQ(valueOf(single, "agreement"), "");

    // The second page (a PNG file), enlarged to the first's size, has its bar at x 300 to 305 from
    // y 100 on: 5000 pixels on both of 6841 on either.
    const ToolRun pair = runTool((dir / "one.bmp").string() + " " + (dir / "two.png").string());
    EXPECT_EQ(pair.status, 0) << pair.output;
    EXPECT_EQ(valueOf(pair, "agreement"), "0.7309");
}

TEST(PageMetricsTool, refusesBadUseWithStatus2AndUnreadablePagesWith1) {
    const orvane::testing::TempDir dir;
    for (const std::string& arguments : {std::string(), std::string("a b c"), std::string("--x")}) {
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
