// SPDX-License-Identifier: GPL-3.0-or-later
// The outlines of a page for paper: lines on the picture's edges, and their closing (gaps
// bridged in a line's direction, texture and short open lines taken away, lines that run to the
// picture's edge kept, and weak edges merged).

#include "engine/pen/closing.h"
#include "engine/pen/edges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "engine/pen/components.h"

namespace orvane::engine {
namespace {

constexpr std::int32_t kWidth = 120;
constexpr std::int32_t kHeight = 80;
// Working pixels of 0.6 mm: bridges reach 6.7 pixels, then 16.7.
const ClosingSizes kSizes = ClosingSizesFor(0.6);

// An outline plane (0 ink, 255 paper) with ink where `ink(x, y)` holds.
std::vector<std::uint8_t> outlinesOf(const std::function<bool(int, int)>& ink) {
    std::vector<std::uint8_t> plane(static_cast<std::size_t>(kWidth) * kHeight, 255);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (ink(x, y)) {
                plane[static_cast<std::size_t>(y) * kWidth + x] = 0;
            }
        }
    }
    return plane;
}

// A working picture, grey `inside` within the box [x0, x1) × [y0, y1) and `outside` around it.
std::vector<std::uint8_t> pictureOf(int x0, int y0, int x1, int y1, std::uint8_t inside,
                                    std::uint8_t outside) {
    std::vector<std::uint8_t> picture(3 * static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
            for (int c = 0; c < 3; ++c) {
                picture[(static_cast<std::size_t>(y) * kWidth + x) * 3 + c] = in ? inside : outside;
            }
        }
    }
    return picture;
}

std::vector<std::uint8_t> close(const std::vector<std::uint8_t>& outlines,
                                const std::vector<std::uint8_t>& picture, int pattern = 50) {
    std::vector<std::uint8_t> lines(outlines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i] = outlines[i] < 128 ? 1 : 0;
    }
    ComponentLabeller labeller;
    CloseCentreLines(lines, kWidth, kHeight, picture.data(), pattern, kSizes, labeller);
    return lines;
}

// The closed outlines of a working picture at pattern 50, 1 on a line and 0 elsewhere.
std::vector<std::uint8_t> closedLinesOf(const std::vector<std::uint8_t>& picture) {
    ComponentLabeller labeller;
    std::vector<std::uint8_t> lines =
        ClosedOutlines(picture.data(), kWidth, kHeight, 50, kSizes, labeller);
    for (std::uint8_t& value : lines) {
        value = value == 0 ? 1 : 0;
    }
    return lines;
}

std::int64_t count(const std::vector<std::uint8_t>& lines) {
    std::int64_t n = 0;
    for (const std::uint8_t v : lines) {
        n += v;
    }
    return n;
}

// Lines with one 8-neighbour only, away from the picture's edge.
std::int64_t endsOf(const std::vector<std::uint8_t>& lines) {
    std::int64_t ends = 0;
    for (int y = 1; y + 1 < kHeight; ++y) {
        for (int x = 1; x + 1 < kWidth; ++x) {
            if (lines[static_cast<std::size_t>(y) * kWidth + x] == 0) {
                continue;
            }
            int around = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    around += (dx != 0 || dy != 0) &&
                                      lines[static_cast<std::size_t>(y + dy) * kWidth + x + dx]
                                  ? 1
                                  : 0;
                }
            }
            ends += around == 1 ? 1 : 0;
        }
    }
    return ends;
}

// Paper areas (4-connected) of the lines.
std::int32_t areasOf(const std::vector<std::uint8_t>& lines) {
    std::vector<std::uint8_t> plane(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        plane[i] = lines[i] != 0 ? 0 : 255;
    }
    ComponentLabeller labeller;
    return labeller.label(plane.data(), kWidth, kHeight, kWidth, PageSide::Paper);
}

// The outline of the box [30, 90) × [20, 60), one pixel wide, with a gap of `gap` pixels in its
// top side; the picture has a strong step there.
bool boxOutline(int x, int y, int gap) {
    const bool side = (x == 30 || x == 89) && y >= 20 && y < 60;
    const bool level = (y == 20 || y == 59) && x >= 30 && x < 90;
    const bool inGap = y == 20 && x >= 58 && x < 58 + gap;
    return (side || level) && !inGap;
}

TEST(ClosedOutlines, aGapWithinReachIsBridgedAndTheBoxEnclosesItsArea) {
    const std::vector<std::uint8_t> picture = pictureOf(30, 20, 90, 60, 40, 220);
    for (const int gap : {1, 3, 6}) {
        SCOPED_TRACE(gap);
        const std::vector<std::uint8_t> lines =
            close(outlinesOf([gap](int x, int y) { return boxOutline(x, y, gap); }), picture);
        EXPECT_EQ(endsOf(lines), 0);
        EXPECT_EQ(areasOf(lines), 2);  // inside and outside
        // The bridge runs along the row of the side it closes.
        for (int x = 58; x < 58 + gap; ++x) {
            EXPECT_EQ(lines[static_cast<std::size_t>(20) * kWidth + x], 1) << x;
        }
    }
}

TEST(ClosedOutlines, dashesGoAndLongLinesToTheEdgeStay) {
    const std::vector<std::uint8_t> picture = pictureOf(0, 40, kWidth, kHeight, 40, 220);
    const std::vector<std::uint8_t> lines =
        close(outlinesOf([](int x, int y) {
                  const bool dash = y == 10 && x >= 20 && x < 24;  // 2.4 mm, far from everything
                  const bool acrossThePicture = y == 40;           // the step from edge to edge
                  return dash || acrossThePicture;
              }),
              picture);
    for (int x = 20; x < 24; ++x) {
        EXPECT_EQ(lines[static_cast<std::size_t>(10) * kWidth + x], 0) << x;
    }
    for (int x = 0; x < kWidth; ++x) {
        EXPECT_EQ(lines[static_cast<std::size_t>(40) * kWidth + x], 1) << x;
    }
    EXPECT_EQ(count(lines), kWidth);
}

// A short open line hanging on a closed outline goes; a long one along a strong edge stays.
TEST(ClosedOutlines, shortOpenLinesGoLongOnesStay) {
    std::vector<std::uint8_t> picture = pictureOf(30, 20, 90, 60, 40, 220);
    // A second step inside the box along the row 40, from the left side to x 80.
    for (int y = 40; y < 60; ++y) {
        for (int x = 31; x < 81; ++x) {
            for (int c = 0; c < 3; ++c) {
                picture[(static_cast<std::size_t>(y) * kWidth + x) * 3 + c] = 140;
            }
        }
    }
    const std::vector<std::uint8_t> lines =
        close(outlinesOf([](int x, int y) {
                  const bool spur = x == 60 && y > 20 && y < 27;   // 3.6 mm down from the top side
                  const bool ledge = y == 40 && x > 30 && x < 81;  // 30 mm from the left side
                  return boxOutline(x, y, 0) || spur || ledge;
              }),
              picture);
    for (int y = 22; y < 27; ++y) {
        EXPECT_EQ(lines[static_cast<std::size_t>(y) * kWidth + 60], 0) << y;
    }
    // The ledge ends 8 pixels short of the right side: its end is bridged across.
    for (int x = 31; x < 89; ++x) {
        EXPECT_EQ(lines[static_cast<std::size_t>(40) * kWidth + x], 1) << x;
    }
    EXPECT_EQ(endsOf(lines), 0);
    EXPECT_EQ(areasOf(lines), 3);
}

// The same ring over a strong step stays and over a faint one goes; the faint one stays at a
// pattern that keeps weaker edges only if the threshold is below it.
TEST(ClosedOutlines, runsAlongWeakEdgesMergeTheirAreas) {
    const auto ring = outlinesOf([](int x, int y) { return boxOutline(x, y, 0); });
    EXPECT_EQ(areasOf(close(ring, pictureOf(30, 20, 90, 60, 40, 220))), 2);
    EXPECT_EQ(count(close(ring, pictureOf(30, 20, 90, 60, 200, 210))), 0);
    EXPECT_GT(WeakEdgeThreshold(0), WeakEdgeThreshold(25));
    EXPECT_GT(WeakEdgeThreshold(25), WeakEdgeThreshold(50));
    // Between the two thresholds: kept at 50, merged away at 0.
    const auto step = static_cast<std::uint8_t>(210 - 2 * WeakEdgeThreshold(50));
    EXPECT_EQ(areasOf(close(ring, pictureOf(30, 20, 90, 60, step, 210), 50)), 2);
    EXPECT_EQ(count(close(ring, pictureOf(30, 20, 90, 60, step, 210), 0)), 0);
}

// A box edge drawn where the picture steps: every line pixel within half a pixel of the step
// (between columns 29 and 30, rows 19 and 20, ...), none on the dark side further in. A bar six
// pixels wide is drawn as its two sides, not as one line down its middle.
TEST(EdgeLines, lieOnTheStepsOfThePicture) {
    const std::vector<std::uint8_t> box =
        EdgeCentreLines(pictureOf(30, 20, 90, 60, 60, 200).data(), kWidth, kHeight, 50);
    std::int64_t onStep = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (box[static_cast<std::size_t>(y) * kWidth + x] == 0) {
                continue;
            }
            const bool nearSide = (x == 29 || x == 30 || x == 89 || x == 90) && y >= 18 && y <= 61;
            const bool nearLevel = (y == 19 || y == 20 || y == 59 || y == 60) && x >= 28 && x <= 91;
            EXPECT_TRUE(nearSide || nearLevel) << x << ", " << y;
            onStep += nearSide || nearLevel ? 1 : 0;
        }
    }
    EXPECT_GE(onStep, 2 * (60 + 40) - 8);

    const std::vector<std::uint8_t> bar =
        EdgeCentreLines(pictureOf(57, 0, 63, kHeight, 60, 200).data(), kWidth, kHeight, 50);
    for (int y = 5; y < kHeight - 5; ++y) {
        std::vector<int> columns;
        for (int x = 0; x < kWidth; ++x) {
            if (bar[static_cast<std::size_t>(y) * kWidth + x] != 0) {
                columns.push_back(x);
            }
        }
        ASSERT_EQ(columns.size(), 2u) << y;
        EXPECT_TRUE(columns[0] == 56 || columns[0] == 57) << y;
        EXPECT_TRUE(columns[1] == 62 || columns[1] == 63) << y;
    }
}

// A step that falls within a pixel (its pixels of 60 and 200 grey, the one it crosses mixed
// by the share on either side) is placed where it is, not at the middle of the pixel that
// carries its line: within a tenth of a pixel, where the pixels' centres would be up to half a
// pixel off.
TEST(EdgeLines, theirOffsetsPlaceALineWhereItsStepIs) {
    for (const double step : {59.0, 59.25, 59.5, 59.75, 60.4}) {
        SCOPED_TRACE(step);
        std::vector<std::uint8_t> picture(3 * static_cast<std::size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const double bright = std::clamp(x + 1 - step, 0.0, 1.0);
                const auto v = static_cast<std::uint8_t>(std::lround(60 + 140 * bright));
                for (int c = 0; c < 3; ++c) {
                    picture[(static_cast<std::size_t>(y) * kWidth + x) * 3 + c] = v;
                }
            }
        }
        LineOffsets offsets;
        const std::vector<std::uint8_t> lines =
            EdgeCentreLines(picture.data(), kWidth, kHeight, 50, &offsets);
        ASSERT_EQ(offsets.x.size(), lines.size());
        double worst = 0;
        for (int y = 5; y < kHeight - 5; ++y) {
            int found = 0;
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
                if (lines[i] != 0) {
                    ++found;
                    worst = std::max(worst, std::abs(x + 0.5 + offsets.x[i] - step));
                    EXPECT_NEAR(offsets.y[i], 0.0, 1e-3);
                }
            }
            EXPECT_EQ(found, 1) << y;
        }
        EXPECT_LE(worst, 0.1);
    }
}

// A step is drawn if its contrast reaches the pattern's strong edge and not if it stays under
// the weak one; a lower pattern asks for more contrast.
TEST(EdgeLines, thePatternSetsHowStrongAnEdgeMustBe) {
    const auto linesOf = [](std::uint8_t inside, int pattern) {
        return count(EdgeCentreLines(pictureOf(30, 20, 90, 60, inside, 200).data(), kWidth, kHeight,
                                     pattern));
    };
    EXPECT_GT(EdgeThresholdsFor(0).strong, EdgeThresholdsFor(25).strong);
    EXPECT_GT(EdgeThresholdsFor(25).weak, EdgeThresholdsFor(50).weak);
    EXPECT_LT(EdgeThresholdsFor(50).weak, EdgeThresholdsFor(50).strong);
    EXPECT_GT(linesOf(60, 50), 150);   // a step of 140 grey levels
    EXPECT_EQ(linesOf(190, 50), 0);    // of 10
    EXPECT_GT(linesOf(150, 50), 150);  // of 50: found at 50 ...
    EXPECT_EQ(linesOf(150, 0), 0);     // ... and not at 0
}

// A step of 140 grey levels drawn as a ramp over `ramp` pixels from column 60 on: a sharp one
// becomes a line down the ramp, a soft one (a background out of focus) none, though its slope
// is over the strong edge's gradient.
TEST(EdgeLines, softEdgesGiveNoLines) {
    const auto linesOfRamp = [](int ramp) {
        std::vector<std::uint8_t> picture(3 * static_cast<std::size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const double t = std::clamp((x - 60 + 0.5) / ramp, 0.0, 1.0);
                const auto v = static_cast<std::uint8_t>(std::lround(60 + 140 * t));
                for (int c = 0; c < 3; ++c) {
                    picture[(static_cast<std::size_t>(y) * kWidth + x) * 3 + c] = v;
                }
            }
        }
        return count(EdgeCentreLines(picture.data(), kWidth, kHeight, 50));
    };
    EXPECT_GT(140.0 / 8, EdgeThresholdsFor(50).strong);
    EXPECT_GE(linesOfRamp(1), kHeight - 4);
    EXPECT_GE(linesOfRamp(3), kHeight - 4);
    EXPECT_EQ(linesOfRamp(8), 0);
}

// Areas of one brightness and different colours (red on green, blue on a dark yellow, each
// pair within a grey level of the other) are parted by a line on their boundary,
// closed round the box, as a step of brightness would be.
TEST(EdgeLines, colourBoundariesOfEqualBrightnessAreDrawn) {
    struct Colours {
        std::uint8_t inside[3], outside[3];  // blue, green, red
    };
    const Colours pairs[] = {
        {{40, 40, 200}, {40, 121, 40}},
        {{230, 60, 40}, {0, 75, 100}},
    };
    const auto luma = [](const std::uint8_t* c) {
        return 0.114 * c[0] + 0.587 * c[1] + 0.299 * c[2];
    };
    for (const Colours& colours : pairs) {
        SCOPED_TRACE(::testing::Message()
                     << "red " << int{colours.inside[2]} << " on " << int{colours.outside[2]});
        ASSERT_NEAR(luma(colours.inside), luma(colours.outside), 1.0);
        std::vector<std::uint8_t> picture(3 * static_cast<std::size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool in = x >= 30 && x < 90 && y >= 20 && y < 60;
                std::copy_n(in ? colours.inside : colours.outside, 3,
                            picture.begin() + 3 * (static_cast<std::ptrdiff_t>(y) * kWidth + x));
            }
        }
        const std::vector<std::uint8_t> lines =
            EdgeCentreLines(picture.data(), kWidth, kHeight, 50);
        std::int64_t onStep = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool nearSide =
                    (x == 29 || x == 30 || x == 89 || x == 90) && y >= 18 && y <= 61;
                const bool nearLevel =
                    (y == 19 || y == 20 || y == 59 || y == 60) && x >= 28 && x <= 91;
                if (lines[static_cast<std::size_t>(y) * kWidth + x] != 0) {
                    EXPECT_TRUE(nearSide || nearLevel) << x << ", " << y;
                    onStep += nearSide || nearLevel ? 1 : 0;
                }
            }
        }
        EXPECT_GE(onStep, 2 * (60 + 40) - 8);

        const std::vector<std::uint8_t> closed = closedLinesOf(picture);
        EXPECT_EQ(endsOf(closed), 0);
        EXPECT_EQ(areasOf(closed), 2);
    }
}

// A field of dark grains, each a working pixel across and some touching, gives no strokes at
// all (no dashes and no little rings), while a box drawn through the field still closes.
TEST(ClosedOutlines, textureGivesNoStrokesAndOutlinesThroughItClose) {
    std::vector<std::uint8_t> picture = pictureOf(30, 20, 90, 60, 90, 200);
    std::mt19937 random(7);
    for (int grain = 0; grain < 400; ++grain) {
        const int gx = static_cast<int>(random() % (kWidth - 2));
        const int gy = static_cast<int>(random() % (kHeight - 2));
        for (int y = gy; y < gy + 1; ++y) {
            for (int x = gx; x < gx + 1; ++x) {
                for (int c = 0; c < 3; ++c) {
                    std::uint8_t& v = picture[(static_cast<std::size_t>(y) * kWidth + x) * 3 + c];
                    v = static_cast<std::uint8_t>(v - 60);
                }
            }
        }
    }
    const std::vector<std::uint8_t> lines = closedLinesOf(picture);
    EXPECT_EQ(endsOf(lines), 0);
    EXPECT_EQ(areasOf(lines), 2);
}

}  // namespace
}  // namespace orvane::engine
