// SPDX-License-Identifier: GPL-3.0-or-later
// The page made for paper: its sizes on each sheet, the outlines at the working size, and
// their strokes of the line width at the print's resolution.

#include "engine/pen/page_maker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/page_engine.h"
#include "engine/page_helpers.h"
#include "engine/pen/components.h"
#include "engine/pen/stroke_raster.h"
#include "engine/resample.h"
#include "support/test_support.h"

namespace orvane::engine {
namespace {

using layout::Paper;
using orvane::testing::Bgr;
using orvane::testing::MakePicture;
using picture::DibImage;

struct GeometryCase {
    Paper paper;
    double lineMm;
    std::int32_t pictureWidth, pictureHeight;
    std::int32_t pageWidth, pageHeight;
    std::int32_t workWidth, workHeight;
    layout::Orientation orientation = layout::Orientation::Auto;
};

std::ostream& operator<<(std::ostream& os, const GeometryCase& c) {
    return os << layout::NameOf(c.paper) << " " << c.lineMm << " mm, " << c.pictureWidth << "x"
              << c.pictureHeight << ", " << layout::NameOf(c.orientation);
}

// The page is the picture fitted on the sheet as a print fits it, at 300 dpi: an A4 sheet is
// 2480 × 3508 dots with a margin of 140 in the limiting direction, turned like the picture. A
// working pixel is 0.6 mm for lines up to 1.2 mm and half the line width beyond, so 3120 dots
// (264.2 mm) are 440 working pixels for every width the window offers.
TEST(PenPage, pageAndWorkingSizesFollowTheSheetAndTheLineWidthOnly) {
    const GeometryCase cases[] = {
        {Paper::A4, 0.5, 4000, 3000, 3120, 2340, 440, 330},
        {Paper::A4, 0.5, 2000, 1500, 3120, 2340, 440, 330},
        {Paper::A4, 0.5, 400, 300, 3120, 2340, 440, 330},
        {Paper::A4, 0.5, 3000, 4000, 2340, 3120, 330, 440},
        {Paper::A4, 0.3, 4000, 3000, 3120, 2340, 440, 330},
        {Paper::A4, 0.8, 4000, 3000, 3120, 2340, 440, 330},
        {Paper::A4, 1.6, 4000, 3000, 3120, 2340, 330, 248},
        // A picture narrower than the sheet fills its height but for the margin: 3368 dots.
        {Paper::A4, 0.5, 2000, 3000, 2245, 3368, 317, 475},
        {Paper::Letter, 0.5, 4000, 3000, 3168, 2376, 447, 335},
        {Paper::B5, 0.5, 4000, 3000, 2705, 2029, 382, 286},
        {Paper::A3, 0.5, 4000, 3000, 4413, 3310, 623, 467},
        // A square picture lies on a portrait sheet, limited by its width.
        {Paper::A4, 0.5, 500, 500, 2340, 2340, 330, 330},
        // A picture far longer than wide still has a page and a working size of one pixel.
        {Paper::A4, 0.5, 60000, 1, 3368, 1, 475, 1},
        // A sheet turned against the picture: the page is made for that sheet, the picture
        // fitted on it at 300 dpi, so that its lines print at their width.
        {Paper::A4, 0.5, 4000, 3000, 2340, 1755, 330, 248, layout::Orientation::Portrait},
        {Paper::A4, 0.5, 3000, 4000, 1755, 2340, 248, 330, layout::Orientation::Landscape},
        {Paper::A4, 0.5, 3000, 4000, 2340, 3120, 330, 440, layout::Orientation::Portrait},
        {Paper::A4, 0.5, 4000, 3000, 3120, 2340, 440, 330, layout::Orientation::Landscape},
        {Paper::A4, 0.5, 500, 500, 2340, 2340, 330, 330, layout::Orientation::Landscape},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c);
        PenSettings settings;
        settings.paper = c.paper;
        settings.lineMm = c.lineMm;
        settings.orientation = c.orientation;
        const PenGeometry geometry = PenGeometryOf(c.pictureWidth, c.pictureHeight, settings);
        EXPECT_EQ(geometry.pageWidth, c.pageWidth);
        EXPECT_EQ(geometry.pageHeight, c.pageHeight);
        EXPECT_EQ(geometry.workWidth, c.workWidth);
        EXPECT_EQ(geometry.workHeight, c.workHeight);
        EXPECT_DOUBLE_EQ(geometry.workPixelMm, std::max(0.6, c.lineMm / 2));
        EXPECT_DOUBLE_EQ(geometry.lineWidth, c.lineMm * 300 / 25.4);
    }
}

// Ink areas under the speck size are cleaned away at the working size, and centre lines too
// short for their stroke to cover the speck size: a line of n points covers (n − 1) working
// pixels' length and a disc of the line width at its ends. A point alone, a dot, never stays.
TEST(PenPage, cleaningSizesAreTheSpeckSizeOnPaper) {
    struct Case {
        double lineMm;
        double speckMm2;
        std::int64_t minAreaPixels;  // working pixels of 0.6 × 0.6 mm = 0.36 mm²
        std::int64_t minCentrePixels;  // 1 + ⌈(speck − π · line² / 4) / (0.6 · line)⌉, ≥ 2
    };
    const Case cases[] = {
        {0.5, 0.5, 2, 3},  // (0.5 − 0.196) / 0.3 = 1.01
        {0.5, 1.0, 3, 4},  // 2.78 working pixels; (1 − 0.196) / 0.3 = 2.68
        {0.3, 0.5, 2, 4},  // (0.5 − 0.071) / 0.18 = 2.38
        {0.8, 0.5, 2, 2},  // a dot of 0.8 mm would cover 0.503 mm²
        {0.5, 0.0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lineMm << " mm, " << c.speckMm2 << " mm²");
        PenSettings settings;
        settings.lineMm = c.lineMm;
        settings.speckMm2 = c.speckMm2;
        const PenGeometry geometry = PenGeometryOf(400, 300, settings);
        EXPECT_EQ(geometry.minAreaPixels, c.minAreaPixels);
        EXPECT_EQ(geometry.minCentrePixels, c.minCentrePixels);
    }
}

TEST(PenPage, settingsOutsideTheirRangesAreRefused) {
    struct Case {
        double lineMm;
        double speckMm2;
        bool valid;
    };
    const Case cases[] = {
        {0.5, 1.0, true},   {kMinLineMm, 0.0, true}, {kMaxLineMm, kMaxSpeckMm2, true},
        {0.0, 1.0, false},  {-0.5, 1.0, false},      {0.19, 1.0, false},
        {3.01, 1.0, false}, {1e300, 1.0, false},     {std::nan(""), 1.0, false},
        {0.5, -1.0, false}, {0.5, 100.5, false},     {0.5, std::nan(""), false},
    };
    for (const Case& c : cases) {
        PenSettings settings;
        settings.lineMm = c.lineMm;
        settings.speckMm2 = c.speckMm2;
        EXPECT_EQ(ValidPenSettings(settings), c.valid) << c.lineMm << " mm, " << c.speckMm2;
        // Sizes are made all the same, from the nearest settings in range.
        const PenGeometry geometry = PenGeometryOf(400, 300, settings);
        EXPECT_GE(geometry.workWidth, 1);
        EXPECT_LE(geometry.workWidth, geometry.pageWidth);
        EXPECT_GE(geometry.minAreaPixels, 0);
        EXPECT_GE(geometry.minCentrePixels, 2);
        EXPECT_GT(geometry.lineWidth, 0.0);
    }
}

// Outlines drawn as "#" on a plane, as the outline rule draws them at the working size.
std::vector<std::uint8_t> planeOf(const std::vector<std::string>& rows) {
    std::vector<std::uint8_t> plane;
    for (const std::string& row : rows) {
        for (const char c : row) {
            plane.push_back(c == '#' ? 0 : 255);
        }
    }
    return plane;
}

// The large page of the strokes of a small plane, all of it.
std::vector<std::uint8_t> stroke(const std::vector<std::uint8_t>& plane, std::int32_t width,
                                 std::int32_t height, std::int32_t outWidth, std::int32_t outHeight,
                                 double lineWidth, std::int64_t minCentrePixels = 1) {
    ComponentLabeller labeller;
    const OutlineStrokes strokes(plane.data(), width, height, width, outWidth, outHeight, lineWidth,
                                 minCentrePixels, labeller);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(outWidth) * outHeight);
    // Rows in an order of their own: each is drawn by itself.
    for (std::int32_t y = outHeight - 1; y >= 0; --y) {
        strokes.row(y, out.data() + static_cast<std::size_t>(y) * outWidth);
    }
    return out;
}

// A vertical line one, two or four working pixels wide, enlarged eight times, becomes one
// stroke six page pixels wide down the middle of the line: the width chosen, whatever width the
// rule drew. Its edges are anti-aliased and the paper away from it stays white.
TEST(PenPage, strokesHaveTheLineWidthWhateverTheOutlinesWidth) {
    struct Case {
        std::vector<std::string> plane;  // 12 × 10
        double centre;                   // the line's middle, in working pixels
        double offBy;                    // how far the stroke may lie from it, in page pixels
    };
    // A line of four pixels has no middle pixel: its centre line runs beside the middle.
    const std::string one = "....#.......", two = "....##......", four = "....####....";
    const Case cases[] = {
        {std::vector<std::string>(10, one), 4.5, 0.5},
        {std::vector<std::string>(10, two), 5.0, 0.5},
        {std::vector<std::string>(10, four), 6.0, 4.0},
    };
    constexpr std::int32_t kScale = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plane[0]);
        const std::vector<std::uint8_t> big =
            stroke(planeOf(c.plane), 12, 10, 12 * kScale, 10 * kScale, 6.0);
        // Rows away from the line's ends, which the thinning shortens.
        for (std::int32_t y = 3 * kScale; y < 7 * kScale; ++y) {
            const std::uint8_t* row = big.data() + static_cast<std::size_t>(y * 12 * kScale);
            int ink = 0;
            double sum = 0;
            for (std::int32_t x = 0; x < 12 * kScale; ++x) {
                ink += IsInk(row[x]) ? 1 : 0;
                sum += IsInk(row[x]) ? x + 0.5 : 0;
            }
            ASSERT_EQ(ink, 6) << y;
            const double middle = sum / ink;
            EXPECT_NEAR(middle, c.centre * kScale, c.offBy) << y;
            for (std::int32_t x = 0; x < 12 * kScale; ++x) {
                const double off = std::abs(x + 0.5 - middle);
                if (off > 4.0) {
                    ASSERT_EQ(row[x], 255) << x << ", " << y;
                } else if (off < 2.0) {
                    ASSERT_EQ(row[x], 0) << x << ", " << y;
                }
            }
        }
    }
    // A diagonal line keeps the width across it: 6 · √2 = 8.5 pixels along a row.
    std::vector<std::string> diagonal(12, std::string(12, '.'));
    for (int i = 0; i < 12; ++i) {
        diagonal[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = '#';
    }
    const std::vector<std::uint8_t> big =
        stroke(planeOf(diagonal), 12, 12, 12 * kScale, 12 * kScale, 6.0);
    int greys = 0;
    for (std::int32_t y = 3 * kScale; y < 9 * kScale; ++y) {
        int ink = 0;
        for (std::int32_t x = 0; x < 12 * kScale; ++x) {
            const std::uint8_t v = big[static_cast<std::size_t>(y * 12 * kScale + x)];
            ink += IsInk(v) ? 1 : 0;
            greys += v != 0 && v != 255 ? 1 : 0;
        }
        EXPECT_NEAR(ink, 8.5, 1.0) << y;
    }
    EXPECT_GT(greys, 6 * kScale);  // grey pixels where the rows cross the edges
}

// The strokes handed out as polylines, as a vector drawing would write them: a T is three open
// polylines from its fork, a ring one closed polyline, a point alone a dot; together they hold
// every stroke, and each point lies where the page is inked, enlarged with the page.
TEST(PenPage, strokesAreHandedOutAsPolylinesOfTheLineWidth) {
    const std::vector<std::string> rows = {
        "..............",  //
        ".#######......",  // the T's bar, x 1 to 7
        "....#.....###.",  // its stem, x 4; a ring at x 10 to 12
        "....#.....#.#.",  //
        "....#.....###.",  //
        "....#.........",  //
        "..........#...",  // a dot
        "..............",
    };
    constexpr std::int32_t kWidth = 14, kHeight = 8, kScale = 8;
    const std::vector<std::uint8_t> plane = planeOf(rows);
    ComponentLabeller labeller;
    const CentreLines lines = CentreLinesOf(plane.data(), kWidth, kHeight, kWidth, kWidth * kScale,
                                            kHeight * kScale, 1, labeller);
    const OutlineStrokes strokes(lines, kWidth * kScale, kHeight * kScale, 5.0);
    const PageStrokes polylines = lines.polylines(5.0);
    EXPECT_EQ(polylines.lineWidth, 5.0);
    const std::vector<std::uint8_t> page =
        stroke(plane, kWidth, kHeight, kWidth * kScale, kHeight * kScale, 5.0);
    int open = 0, closed = 0, dots = 0;
    std::size_t segments = 0;
    for (const Polyline& line : polylines.lines) {
        ASSERT_FALSE(line.points.empty());
        if (line.points.size() == 1) {
            ++dots;
            segments += 1;
            EXPECT_NEAR(line.points[0].x, 10.5 * kScale, 1.0);
            EXPECT_NEAR(line.points[0].y, 6.5 * kScale, 1.0);
        } else if (line.closed) {
            ++closed;
            segments += line.points.size();
            EXPECT_EQ(line.points.size(), 8u);
        } else {
            ++open;
            segments += line.points.size() - 1;
        }
        for (const PagePoint& p : line.points) {
            const auto x = static_cast<std::int32_t>(p.x), y = static_cast<std::int32_t>(p.y);
            EXPECT_TRUE(IsInk(page[static_cast<std::size_t>(y) * kWidth * kScale + x]))
                << p.x << ", " << p.y;
        }
    }
    EXPECT_EQ(open, 3);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(dots, 1);
    EXPECT_EQ(segments, strokes.strokes());
    // The three arms of the T share its fork, the stem's top at (4.5, 1.5) working pixels.
    int atFork = 0;
    for (const Polyline& line : polylines.lines) {
        for (const PagePoint* end : {&line.points.front(), &line.points.back()}) {
            atFork +=
                std::abs(end->x - 4.5f * kScale) < 1.0f && std::abs(end->y - 1.5f * kScale) < 4.0f
                    ? 1
                    : 0;
        }
    }
    EXPECT_EQ(atFork, 3);
}

// The strokes for vector output are the centre lines' runs: every join of two points lies in
// exactly one polyline, as two points next to each other in it (or its last and first, when
// it is closed), and a ring of ink comes out as one closed polyline.
TEST(PenPage, centreLinesComeOutAsPolylinesThatHoldEveryJoinOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> plane;
        std::size_t closed;  // closed polylines among them
    };
    const Case cases[] = {
        {"a line", {"..........", "..#######.", ".........."}, 0},
        {"a fork",
         {"....#.....", "....#.....", "....#.....", "#########.", "....#.....", "....#....."},
         0},
        {"a ring",
         {"..........", "..#####...", "..#...#...", "..#...#...", "..#####...", ".........."},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto width = static_cast<std::int32_t>(c.plane[0].size());
        const auto height = static_cast<std::int32_t>(c.plane.size());
        ComponentLabeller labeller;
        const std::vector<std::uint8_t> plane = planeOf(c.plane);
        const CentreLines lines =
            CentreLinesOf(plane.data(), width, height, width, 4 * width, 4 * height, 1, labeller);
        ASSERT_FALSE(lines.joinA.empty());
        using Join = std::pair<std::pair<float, float>, std::pair<float, float>>;
        const auto joinOf = [](PagePoint a, PagePoint b) {
            const std::pair<float, float> p{a.x, a.y}, q{b.x, b.y};
            return p < q ? Join{p, q} : Join{q, p};
        };
        std::vector<Join> joins;
        for (std::size_t j = 0; j < lines.joinA.size(); ++j) {
            joins.push_back(joinOf({lines.pointX[lines.joinA[j]], lines.pointY[lines.joinA[j]]},
                                   {lines.pointX[lines.joinB[j]], lines.pointY[lines.joinB[j]]}));
        }
        const PageStrokes strokes = lines.polylines(3.5);
        EXPECT_EQ(strokes.lineWidth, 3.5);
        std::vector<Join> drawn;
        std::size_t closed = 0;
        for (const Polyline& line : strokes.lines) {
            ASSERT_GE(line.points.size(), 2u);
            for (std::size_t i = 1; i < line.points.size(); ++i) {
                drawn.push_back(joinOf(line.points[i - 1], line.points[i]));
            }
            if (line.closed) {
                ++closed;
                drawn.push_back(joinOf(line.points.back(), line.points.front()));
            }
        }
        std::sort(joins.begin(), joins.end());
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, joins);
        EXPECT_EQ(closed, c.closed);
    }
}

// A line that the working pixels drew as a staircase, one pixel wide and falling a pixel every
// four, runs straight on the page: the middle of its stroke in every page column lies within
// a page pixel of one straight line. Drawn as blocks, or through the middles of the steps, it
// would be up to three page pixels (3/8 of a step) off.
TEST(PenPage, aStaircaseIsDrawnAsAStraightLine) {
    constexpr std::int32_t kWidth = 48, kHeight = 16, kScale = 8;
    std::vector<std::string> rows(kHeight, std::string(kWidth, '.'));
    for (std::int32_t x = 0; x < kWidth; ++x) {
        rows[static_cast<std::size_t>(2 + x / 4)][static_cast<std::size_t>(x)] = '#';
    }
    const std::int32_t bigWidth = kWidth * kScale;
    const std::vector<std::uint8_t> big =
        stroke(planeOf(rows), kWidth, kHeight, bigWidth, kHeight * kScale, 5.0);
    // The middle of the stroke in each column away from the ends, and the straight line that
    // fits them best.
    std::vector<double> xs;
    std::vector<double> ys;
    for (std::int32_t x = 8 * kScale; x < 40 * kScale; ++x) {
        double sum = 0, ink = 0;
        for (std::int32_t y = 0; y < kHeight * kScale; ++y) {
            const double v = 1.0 - big[static_cast<std::size_t>(y * bigWidth + x)] / 255.0;
            sum += v * (y + 0.5);
            ink += v;
        }
        ASSERT_GT(ink, 3.0) << x;
        xs.push_back(x + 0.5);
        ys.push_back(sum / ink);
    }
    const auto n = static_cast<double>(xs.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        sx += xs[i];
        sy += ys[i];
        sxx += xs[i] * xs[i];
        sxy += xs[i] * ys[i];
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double offset = (sy - slope * sx) / n;
    EXPECT_NEAR(slope, 0.25, 0.01);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        EXPECT_NEAR(ys[i], slope * xs[i] + offset, 1.0) << "column " << xs[i];
    }
}

// Pieces of a page's ink connected through sides: a chain of pixels touching only at corners
// is not whole.
std::int32_t piecesOfInk(const std::vector<std::uint8_t>& page, std::int32_t width,
                         std::int32_t height) {
    ComponentLabeller labeller;
    std::vector<std::uint8_t> inverted(page.size());
    for (std::size_t i = 0; i < page.size(); ++i) {
        inverted[i] = IsInk(page[i]) ? 255 : 0;
    }
    return labeller.label(inverted.data(), width, height, width, PageSide::Paper);
}

// A line one pixel wide running diagonally through pixel corners, as the outline rule often
// draws it, stays one line on the page, even with the finest strokes.
TEST(PenPage, aDiagonalLineThroughCornersStaysWhole) {
    constexpr std::int32_t kSize = 20;
    std::vector<std::uint8_t> plane(kSize * kSize, 255);
    for (std::int32_t i = 3; i < 17; ++i) {
        plane[static_cast<std::size_t>(i * kSize + i)] = 0;
    }
    for (const std::int32_t scale : {3, 4, 7}) {
        for (const double width : {2.4, 3.5}) {  // 0.2 mm, the finest line, is 2.4 pixels
            SCOPED_TRACE(::testing::Message() << "scale " << scale << ", width " << width);
            const std::int32_t big = kSize * scale;
            EXPECT_EQ(piecesOfInk(stroke(plane, kSize, kSize, big, big, width), big, big), 1);
        }
    }
}

// Paper stays paper; a centre line shorter than the least length is left out, one as long is
// drawn, and a point alone is a round dot of the line width.
TEST(PenPage, shortCentreLinesAreLeftOutAndAPointIsADot) {
    const std::vector<std::uint8_t> paper(17 * 9, 255);
    for (const std::uint8_t v : stroke(paper, 17, 9, 90, 47, 4.0)) {
        ASSERT_EQ(v, 255);
    }
    // A dash of three pixels: too short for a least length of four, drawn for three.
    const std::vector<std::uint8_t> dash = planeOf({".....", ".###.", "....."});
    const auto inkOf = [](const std::vector<std::uint8_t>& page) {
        std::int64_t ink = 0;
        for (const std::uint8_t v : page) {
            ink += IsInk(v) ? 1 : 0;
        }
        return ink;
    };
    EXPECT_EQ(inkOf(stroke(dash, 5, 3, 50, 30, 4.0, 4)), 0);
    // Three points, each at the middle of the ink around it (2, 2.5 and 3 working pixels
    // across), so ten page pixels from end to end; a stroke 4 wide: 10 × 4 and two half discs.
    EXPECT_NEAR(static_cast<double>(inkOf(stroke(dash, 5, 3, 50, 30, 4.0, 3))),
                10 * 4 + std::numbers::pi * 4, 6.0);
    // A point alone: a disc of diameter 10 around the pixel's middle.
    const std::vector<std::uint8_t> dot =
        stroke(planeOf({"...", ".#.", "..."}), 3, 3, 30, 30, 10.0);
    EXPECT_NEAR(static_cast<double>(inkOf(dot)), std::numbers::pi * 25, 8.0);
    EXPECT_EQ(dot[15 * 30 + 15], 0);
    EXPECT_EQ(dot[15 * 30 + 9], 255);
    EXPECT_EQ(dot[9 * 30 + 15], 255);
}

// A picture with soft edges, as photographs have them, made at two resolutions: the page has
// the size of the fitted sheet either way, and the outlines of the two agree.
TEST(PenPage, pagesOfOnePictureAtTwoResolutionsAgree) {
    const auto scene = [](double u, double v) {
        // A dark disc and a dark bar on a light ground with a gentle gradient.
        const double du = u - 0.35, dv = v - 0.5;
        const bool disc = du * du + dv * dv < 0.04;
        const bool bar = u > 0.7 && u < 0.78 && v > 0.2 && v < 0.8;
        return disc || bar ? 40.0 : 200.0 + 30.0 * u;
    };
    // Each pixel the mean of 4 × 4 samples of the scene.
    const auto picture = [&](std::int32_t width, std::int32_t height) {
        return MakePicture(width, height, [&](int x, int y) {
            double sum = 0;
            for (int i = 0; i < 16; ++i) {
                sum += scene((x + (i % 4 + 0.5) / 4) / width, (y + (i / 4 + 0.5) / 4) / height);
            }
            const auto g = static_cast<std::uint8_t>(sum / 16);
            return Bgr{g, g, g};
        });
    };
    const PenSettings settings;
    const std::vector<std::uint8_t> a = UntonedPenPlane(picture(1600, 1200), settings, 50);
    const std::vector<std::uint8_t> b = UntonedPenPlane(picture(800, 600), settings, 50);
    ASSERT_EQ(a.size(), 3120u * 2340u);
    ASSERT_EQ(b.size(), a.size());
    std::int64_t inkA = 0, inkB = 0, both = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        inkA += IsInk(a[i]);
        inkB += IsInk(b[i]);
        both += IsInk(a[i]) && IsInk(b[i]);
    }
    // The outlines of the disc and the bar: closed loops about 0.5 mm (6 dots) wide, some
    // 700 mm long in all.
    EXPECT_GT(inkA, 20000);
    EXPECT_LT(inkA, 100000);
    EXPECT_GT(static_cast<double>(both) / static_cast<double>(inkA + inkB - both), 0.8);
}

// The page maker takes the picture's rows as a decoder gives them, keeps its working picture
// for another pattern, and makes the same page as the whole-picture functions: untoned, toned,
// and blended with the picture at the page's size.
TEST(PenPage, theMakerOfStreamedRowsMakesThePageOfThePicture) {
    const DibImage photo = MakePicture(640, 480, [](int x, int y) {
        const auto v = static_cast<std::uint8_t>(((x / 40 + y / 30) % 2) != 0 ? 60 : 210);
        return Bgr{v, static_cast<std::uint8_t>(x / 3), static_cast<std::uint8_t>(y / 2)};
    });
    PenSettings settings;
    settings.lineMm = 0.8;
    PenPageMaker maker(photo.width, photo.height, settings, /*keepColour=*/true);
    const PenGeometry& geometry = maker.geometry();
    while (maker.needsPictureRow()) {
        maker.pushPictureRow(photo.pixel(0, photo.height - 1 - maker.nextPictureRow()));
    }
    const std::size_t stride = 3 * static_cast<std::size_t>(geometry.pageWidth);
    std::vector<std::uint8_t> rows(stride * geometry.pageHeight);
    for (const std::int32_t pattern : {50, 10}) {
        SCOPED_TRACE(pattern);
        maker.makeOutlines(pattern);
        const std::vector<std::uint8_t> untoned = UntonedPenPlane(photo, settings, pattern);
        // In two bands, as two threads would make them.
        const PageTone plain = PageTone::Toned(0, false);
        maker.toneRows(plain, 0, 100, rows.data(), static_cast<std::ptrdiff_t>(stride), nullptr, 0,
                       Kernel::Best());
        maker.toneRows(plain, 100, geometry.pageHeight, rows.data() + 100 * stride,
                       static_cast<std::ptrdiff_t>(stride), nullptr, 0, Kernel::Best());
        for (std::size_t i = 0; i < untoned.size(); ++i) {
            ASSERT_EQ(rows[3 * i], untoned[i]) << i;
            ASSERT_EQ(rows[3 * i + 2], untoned[i]) << i;
        }
    }
    const DibImage resampled =
        ResamplePicture(photo, geometry.pageWidth, geometry.pageHeight, ResampleFilter::Lanczos3);
    const std::shared_ptr<const picture::PixelBlock> kept = maker.pictureAtPageSize();
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->size(), resampled.bits.size());
    EXPECT_EQ(0, std::memcmp(kept->data(), resampled.bits.data(), resampled.bits.size()));

    const PageTone colour = PageTone::Toned(55, true);
    maker.toneRows(colour, 0, geometry.pageHeight, rows.data(), static_cast<std::ptrdiff_t>(stride),
                   nullptr, 0, Kernel::Best());
    const std::vector<std::uint8_t> untoned = UntonedPenPlane(photo, settings, 10);
    for (const std::int32_t y : {0, geometry.pageHeight / 2, geometry.pageHeight - 1}) {
        for (std::int32_t x = 0; x < geometry.pageWidth; x += 7) {
            const std::uint8_t v = untoned[static_cast<std::size_t>(y) * geometry.pageWidth + x];
            for (int c = 0; c < 3; ++c) {
                ASSERT_EQ(rows[static_cast<std::size_t>(y) * stride + 3 * x + c],
                          colour.blendRow(v)[resampled.pixel(x, resampled.height - 1 - y)[c]])
                    << x << ", " << y;
            }
        }
    }
}

// The engine's whole-picture form of the page for paper: the page of the maker, in a pixel
// block of the print's size, the same on any number of threads, with the progress of any
// page; its edge values and the picture at its size let TonePage make it again for another
// tone or colour.
TEST(PenPage, makePageMakesThePrintAndTonePageMakesItAgain) {
    const DibImage photo = MakePicture(300, 200, [](int x, int y) {
        const auto v = static_cast<std::uint8_t>(((x / 25 + y / 20) % 2) != 0 ? 50 : 220);
        return Bgr{v, static_cast<std::uint8_t>(x / 2), static_cast<std::uint8_t>(y)};
    });
    PenSettings settings;
    settings.paper = Paper::A5;
    settings.lineMm = kBoldLineMm;
    PageValues values{40, 255, false};
    values.pen = settings;
    const PenGeometry geometry = PenGeometryOf(photo.width, photo.height, settings);
    const std::vector<std::uint8_t> untoned = UntonedPenPlane(photo, settings, 40);
    const PictureRows rows{photo.bits.data(), photo.width, photo.height};

    RunOptions options;
    options.keepEdges = true;
    options.keepPicture = true;
    std::vector<std::int32_t> reports;
    const Page page =
        MakePage(rows, values, options, [&](std::int32_t p) { reports.push_back(p); });
    EXPECT_EQ(reports, (std::vector<std::int32_t>{1, 10, 30, 50, 70, 100}));
    ASSERT_EQ(page.width, geometry.pageWidth);
    ASSERT_EQ(page.height, geometry.pageHeight);
    EXPECT_EQ(PageSizeOf(photo.width, photo.height, values),
              (PageSize{geometry.pageWidth, geometry.pageHeight}));
    const std::size_t stride = picture::StrideFor(page.width);
    ASSERT_EQ(page.rows.size(), stride * static_cast<std::size_t>(page.height));
    for (std::int32_t y = 0; y < page.height; ++y) {
        const std::size_t memoryRow = static_cast<std::size_t>(page.height - 1 - y);
        for (std::int32_t x = 0; x < page.width; ++x) {
            const std::uint8_t v = untoned[static_cast<std::size_t>(y) * page.width + x];
            ASSERT_EQ(page.rows.data()[memoryRow * stride + 3 * x + 1], v) << x << ", " << y;
            ASSERT_EQ(page.edges.data()[memoryRow * page.width + x], v) << x << ", " << y;
        }
        for (std::size_t fill = 3 * page.width; fill < stride; ++fill) {
            ASSERT_EQ(page.rows.data()[memoryRow * stride + fill], 0);
        }
    }
    const DibImage resampled =
        ResamplePicture(photo, page.width, page.height, ResampleFilter::Lanczos3);
    ASSERT_NE(page.picture, nullptr);
    ASSERT_EQ(page.picture->size(), resampled.bits.size());
    EXPECT_EQ(0, std::memcmp(page.picture->data(), resampled.bits.data(), resampled.bits.size()));

    for (const std::int32_t threads : {1, 3}) {
        SCOPED_TRACE(threads);
        const Page again = MakePage(rows, values, test::OnThreads(threads));
        ASSERT_EQ(again.rows.size(), page.rows.size());
        EXPECT_EQ(0, std::memcmp(again.rows.data(), page.rows.data(), page.rows.size()));
        EXPECT_EQ(again.edges.size(), 0u);
        EXPECT_EQ(again.picture, nullptr);
    }

    PageValues toned = values;
    toned.lineTone = 120;
    toned.colorize = true;
    const Page colour = MakePage(rows, toned);

    // What is kept of the picture for its next page gives the same pages, with the progress of
    // any page; other settings, or another picture, make it afresh. Each page is written into
    // the blocks of the one before, which hold other bytes, or another size.
    PictureKeep keep;
    Page previous;
    RunOptions reusing;
    reusing.keep = &keep;
    reusing.recycle = &previous;
    reusing.keepEdges = true;
    reusing.keepPicture = true;
    const DibImage other = MakePicture(300, 200, [](int x, int) {
        return Bgr{static_cast<std::uint8_t>(x), 90, 160};
    });
    const PictureRows otherRows{other.bits.data(), other.width, other.height};
    PageValues bolder = values;
    bolder.pen->lineMm = 1.2;
    struct Step {
        PictureRows picture;
        PageValues values;
    };
    for (const Step& step : {Step{rows, values}, Step{rows, toned}, Step{rows, bolder},
                             Step{rows, values}, Step{otherRows, values}, Step{rows, toned}}) {
        reports.clear();
        RunOptions keeping;
        keeping.keepEdges = true;
        keeping.keepPicture = true;
        Page reused = MakePage(step.picture, step.values, reusing,
                               [&](std::int32_t p) { reports.push_back(p); });
        const Page fresh = MakePage(step.picture, step.values, keeping);
        EXPECT_EQ(reports, (std::vector<std::int32_t>{1, 10, 30, 50, 70, 100}));
        EXPECT_FALSE(previous.rows || previous.edges) << "the earlier page's blocks are taken";
        ASSERT_EQ(reused.rows.size(), fresh.rows.size());
        EXPECT_EQ(0, std::memcmp(reused.rows.data(), fresh.rows.data(), fresh.rows.size()));
        ASSERT_EQ(reused.edges.size(), fresh.edges.size());
        EXPECT_EQ(0, std::memcmp(reused.edges.data(), fresh.edges.data(), fresh.edges.size()));
        ASSERT_EQ(reused.picture->size(), fresh.picture->size());
        EXPECT_EQ(
            0, std::memcmp(reused.picture->data(), fresh.picture->data(), fresh.picture->size()));
        previous = std::move(reused);
    }
    std::vector<std::uint8_t> retoned(page.rows.data(), page.rows.data() + page.rows.size());
    TonePage({page.picture->data(), page.width, page.height}, toned, page.edges.data(),
             retoned.data());
    EXPECT_EQ(0, std::memcmp(retoned.data(), colour.rows.data(), retoned.size()));
}

// What is kept of a picture belongs to its rows, not to where they lie: another picture of
// the same size read into the same memory (a picture opened after another, or the same file
// changed and opened again) makes its own page.
TEST(PenPage, whatIsKeptOfAPictureIsNotTakenForAnotherInTheSameMemory) {
    const auto stripes = [](int period) {
        return MakePicture(240, 160, [period](int x, int y) {
            const auto v = static_cast<std::uint8_t>(((x / period + y / 16) % 2) != 0 ? 40 : 230);
            return Bgr{v, v, static_cast<std::uint8_t>(255 - v)};
        });
    };
    const DibImage first = stripes(20);
    const DibImage second = stripes(7);
    PageValues values{50, 255, false};
    values.pen = PenSettings{};
    picture::PixelBlock memory = first.bits.Clone();
    const PictureRows rows{memory.data(), first.width, first.height};

    PictureKeep keep;
    RunOptions keeping;
    keeping.keep = &keep;
    const Page ofFirst = MakePage(rows, values, keeping);
    std::memcpy(memory.data(), second.bits.data(), memory.size());
    const Page ofSecond = MakePage(rows, values, keeping);
    const Page fresh = MakePage(test::RowsOf(second), values);
    ASSERT_EQ(ofSecond.rows.size(), fresh.rows.size());
    EXPECT_NE(0, std::memcmp(ofFirst.rows.data(), fresh.rows.data(), fresh.rows.size()))
        << "the two pictures have different pages";
    EXPECT_EQ(0, std::memcmp(ofSecond.rows.data(), fresh.rows.data(), fresh.rows.size()));
}

// The lines of a page for vector output: the default page has none; the page made for paper
// has the strokes it draws, of its line width, each on ink of the page and together covering
// all of its ink; what was kept of the picture for a page gives the same lines.
TEST(PenPage, itsStrokesForVectorOutputAreTheLinesItDraws) {
    const DibImage photo = MakePicture(300, 200, [](int x, int y) {
        // Squares light and dark in every channel: the page for paper finds edges of brightness.
        const auto v = static_cast<std::uint8_t>(((x / 25 + y / 20) % 2) != 0 ? 50 : 220);
        return Bgr{v, static_cast<std::uint8_t>(v / 2 + x / 4), static_cast<std::uint8_t>(v)};
    });
    const PictureRows rows = test::RowsOf(photo);
    EXPECT_TRUE(MakePageStrokes(rows, {}).lines.empty());

    PenSettings settings;
    settings.paper = Paper::A5;
    PageValues values{40, 255, false};
    values.pen = settings;
    const PenGeometry geometry = PenGeometryOf(photo.width, photo.height, settings);
    const PageStrokes strokes = MakePageStrokes(rows, values);
    EXPECT_EQ(strokes.lineWidth, geometry.lineWidth);
    ASSERT_FALSE(strokes.lines.empty());

    const std::vector<std::uint8_t> page = UntonedPenPlane(photo, settings, 40);
    const auto at = [&](float x, float y) {
        return page[static_cast<std::size_t>(y) * geometry.pageWidth + static_cast<std::size_t>(x)];
    };
    struct Segment {
        PagePoint a, b;
    };
    std::vector<Segment> segments;
    for (const Polyline& line : strokes.lines) {
        for (std::size_t i = 0; i < line.points.size(); ++i) {
            ASSERT_TRUE(IsInk(at(line.points[i].x, line.points[i].y)));
            if (i > 0) {
                segments.push_back({line.points[i - 1], line.points[i]});
            }
        }
        if (line.closed) {
            segments.push_back({line.points.back(), line.points.front()});
        }
    }
    // Every 7th pixel of ink lies within the line's half width (and the half pixel of its
    // anti-aliased edge) of a segment.
    const double reach = strokes.lineWidth / 2 + 0.5;
    std::size_t checked = 0;
    for (std::size_t i = 0; i < page.size(); i += 7) {
        if (!IsInk(page[i])) {
            continue;
        }
        const double px = static_cast<double>(i % geometry.pageWidth) + 0.5;
        const double py = static_cast<double>(i / geometry.pageWidth) + 0.5;
        double nearest = 1e30;
        for (const Segment& s : segments) {
            const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
            const double length2 = dx * dx + dy * dy;
            const double t =
                length2 > 0
                    ? std::clamp(((px - s.a.x) * dx + (py - s.a.y) * dy) / length2, 0.0, 1.0)
                    : 0.0;
            const double ex = px - s.a.x - t * dx, ey = py - s.a.y - t * dy;
            nearest = std::min(nearest, ex * ex + ey * ey);
        }
        ASSERT_LE(std::sqrt(nearest), reach) << px << ", " << py;
        ++checked;
    }
    EXPECT_GT(checked, 100u);

    PictureKeep keep;
    RunOptions keeping;
    keeping.keep = &keep;
    MakePage(rows, values, keeping);
    const PageStrokes again = MakePageStrokes(rows, values, keeping);
    ASSERT_EQ(again.lines.size(), strokes.lines.size());
    for (std::size_t i = 0; i < again.lines.size(); ++i) {
        ASSERT_EQ(again.lines[i].points, strokes.lines[i].points);
        ASSERT_EQ(again.lines[i].closed, strokes.lines[i].closed);
    }
}

}  // namespace
}  // namespace orvane::engine
