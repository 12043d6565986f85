// SPDX-License-Identifier: GPL-3.0-or-later
// Connected areas of ink and paper, and the cleaning of specks and pin holes: small pages
// drawn as text, and random pages against a plain flood fill.

#include "engine/pen/components.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace orvane::engine {
namespace {

// A page drawn as lines of text: '#' ink, anything else paper.
struct Drawn {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Row by row without gaps, width × height bytes, which is why the tests pass the width as the
    // row distance too.
    std::vector<std::uint8_t> bytes;
};

// Needs at least one line, and lines of equal length: the width comes from the first, and a
// shorter one later would shift every row after it.
Drawn draw(const std::vector<std::string>& lines) {
    Drawn page;
    page.height = static_cast<std::int32_t>(lines.size());
    page.width = static_cast<std::int32_t>(lines.front().size());
    for (const std::string& line : lines) {
        for (const char c : line) {
            page.bytes.push_back(c == '#' ? 0 : 255);
        }
    }
    return page;
}

// The way back from draw(), for comparing a page as text. Paper always comes out as '.', so an
// expected page must be written with '.' and no other paper character.
std::vector<std::string> lines(const Drawn& page) {
    std::vector<std::string> out;
    for (std::int32_t y = 0; y < page.height; ++y) {
        std::string line;
        for (std::int32_t x = 0; x < page.width; ++x) {
            // Asking IsInk rather than comparing with 0 makes the text follow the engine's own
            // division into ink and paper.
            line += IsInk(page.bytes[static_cast<std::size_t>(y * page.width + x)]) ? '#' : '.';
        }
        out.push_back(line);
    }
    return out;
}

// Labels run from 1 to count(). Sorting drops the order in which areas were numbered, so the
// result can be compared with a handwritten list or with floodSizes().
std::vector<std::int64_t> sortedSizes(const ComponentLabeller& labeller) {
    std::vector<std::int64_t> sizes;
    for (std::int32_t k = 1; k <= labeller.count(); ++k) {
        sizes.push_back(labeller.sizeOf(k));
    }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

// The two lists of a case together add up to the whole page: the ring closed through corners has
// 10 ink pixels, four paper corners of 1 and an inside of 6, which makes 5 × 4 = 20.
struct LabelCase {
    const char* what;
    std::vector<std::string> page;
    std::vector<std::int64_t> inkSizes;    // sorted
    std::vector<std::int64_t> paperSizes;  // sorted
};

TEST(InkComponents, inkJoinsThroughCornersAndPaperOnlyThroughSides) {
    const LabelCase cases[] = {
        {"a diagonal line is one line; the paper on either side stays apart",
         {"#..", ".#.", "..#"},
         {3},
         {3, 3}},
        {"the arms of a U meet only in its last row", {"#.#", "#.#", "###"}, {7}, {2}},
        {"a W: three arms joined late, the first label absorbed twice",
         {"#.#.#", "#.#.#", "#####"},
         {11},
         {2, 2}},
        {"the anti-diagonal joins through the north-east neighbour",
         {"..#", ".#.", "#.."},
         {3},
         {3, 3}},
        {"a ring closed only through a corner encloses its paper",
         {".###.", "#...#", "#...#", ".###."},
         {10},
         {1, 1, 1, 1, 6}},
        {"no ink at all", {"...", "..."}, {}, {6}},
        {"separate specks", {"#..#", "....", ".##."}, {1, 1, 2}, {8}},
    };
    // One labeller serves all cases and both sides, so anything left over from an earlier page
    // would show up in a later count.
    ComponentLabeller labeller;
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Drawn page = draw(c.page);
        labeller.label(page.bytes.data(), page.width, page.height, page.width, PageSide::Ink);
        EXPECT_EQ(sortedSizes(labeller), c.inkSizes);
        labeller.label(page.bytes.data(), page.width, page.height, page.width, PageSide::Paper);
        EXPECT_EQ(sortedSizes(labeller), c.paperSizes);
    }
}

// The areas of a plain flood fill, sorted by size, and the label each pixel gets.
std::vector<std::int64_t> floodSizes(const Drawn& page, PageSide side) {
    const bool ink = side == PageSide::Ink;
    std::vector<char> seen(page.bytes.size(), 0);
    std::vector<std::int64_t> sizes;
    // Each pixel not yet reached starts a new area, and the fill below marks all of that area, so
    // no area is counted twice.
    for (std::int32_t start = 0; start < page.width * page.height; ++start) {
        if (seen[static_cast<std::size_t>(start)] ||
            IsInk(page.bytes[static_cast<std::size_t>(start)]) != ink) {
            continue;
        }
        std::int64_t size = 0;
        std::vector<std::int32_t> todo{start};
        // Pixels are marked when they are put on the stack, not when they are taken off; otherwise
        // one with several neighbours in the area could be stacked and counted more than once.
        seen[static_cast<std::size_t>(start)] = 1;
        while (!todo.empty()) {
            const std::int32_t at = todo.back();
            todo.pop_back();
            ++size;
            // The index is split back into column and row: with width 4, index 6 is column 2 of
            // row 1.
            const std::int32_t x = at % page.width;
            const std::int32_t y = at / page.width;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    // Ink spreads to all eight neighbours. Paper skips the steps that change both
                    // column and row, which leaves four.
                    if ((dx == 0 && dy == 0) || (!ink && dx != 0 && dy != 0)) {
                        continue;
                    }
                    const std::int32_t nx = x + dx;
                    const std::int32_t ny = y + dy;
                    // This has to come before the index is formed: with width 4, column -1 of row
                    // 1 would give index 3, the last pixel of row 0.
                    if (nx < 0 || ny < 0 || nx >= page.width || ny >= page.height) {
                        continue;
                    }
                    const auto next = static_cast<std::size_t>(ny * page.width + nx);
                    if (!seen[next] && IsInk(page.bytes[next]) == ink) {
                        seen[next] = 1;
                        todo.push_back(static_cast<std::int32_t>(next));
                    }
                }
            }
        }
        sizes.push_back(size);
    }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

// Random pages with many areas that merge late (spirals, combs and noise all arise) give the
// areas of a flood fill, and every pixel of an area the same label; one labeller serves pages
// of every size in turn.
TEST(InkComponents, randomPagesGiveTheAreasOfAFloodFill) {
    // A fixed seed, so that a failing round can be repeated.
    std::mt19937 random(2024);
    ComponentLabeller labeller;
    for (int round = 0; round < 40; ++round) {
        Drawn page;
        page.width = 1 + static_cast<std::int32_t>(random() % 60);
        page.height = 1 + static_cast<std::int32_t>(random() % 40);
        // From 20 to 79 percent ink, which ranges from scattered specks to pages where the paper
        // is broken up.
        const unsigned inkPercent = 20 + random() % 60;
        for (std::int32_t i = 0; i < page.width * page.height; ++i) {
            // Ink and paper take varied bytes from 0..127 and 128..255. The checks below ask IsInk
            // about each byte, so they do not depend on which range it was drawn from.
            page.bytes.push_back(random() % 100 < inkPercent
                                     ? static_cast<std::uint8_t>(random() % 128)
                                     : static_cast<std::uint8_t>(128 + random() % 128));
        }
        for (const PageSide side : {PageSide::Ink, PageSide::Paper}) {
            SCOPED_TRACE(::testing::Message()
                         << "round " << round << ", " << (side == PageSide::Ink ? "ink" : "paper"));
            labeller.label(page.bytes.data(), page.width, page.height, page.width, side);
            // The assertion ends the test at the first wrong page, before the label checks can add
            // a failure for each pixel.
            ASSERT_EQ(sortedSizes(labeller), floodSizes(page, side));
            // Neighbours of the same side (through corners for ink) share their label.
            for (std::int32_t y = 0; y < page.height; ++y) {
                // Each pixel is paired with the one to its right, so the last column appears only
                // as a right-hand neighbour.
                for (std::int32_t x = 0; x + 1 < page.width; ++x) {
                    const bool a = IsInk(page.bytes[static_cast<std::size_t>(y * page.width + x)]);
                    const bool b =
                        IsInk(page.bytes[static_cast<std::size_t>(y * page.width + x + 1)]);
                    // Label 0 marks the pixels of the side that was not asked for.
                    ASSERT_EQ(labeller.at(x, y) != 0, a == (side == PageSide::Ink));
                    if (a == b && a == (side == PageSide::Ink)) {
                        ASSERT_EQ(labeller.at(x, y), labeller.at(x + 1, y));
                    }
                }
            }
        }
    }
}

TEST(InkComponents, labelsRowsThatLieApartInMemory) {
    // Two rows of a wider buffer: the bytes between them must not be read as pixels.
    const std::uint8_t buffer[2 * 6] = {0,   255, 0,   0, 0, 0,  //
                                        255, 0,   255, 0, 0, 0};
    ComponentLabeller labeller;
    // The ink at columns 0 and 2 of the first row meets the middle pixel of the second through
    // corners, giving one area.
    EXPECT_EQ(labeller.label(buffer, 3, 2, 6, PageSide::Ink), 1);
    // The size is what tells the distances apart: rows taken 3 bytes apart would read 0, 0, 0 as
    // the second row, still one area but of 5 pixels.
    EXPECT_EQ(labeller.sizeOf(1), 3);
}

// An area goes only when it is smaller than its limit: with minInk 3 the single pixels vanish and
// the area of 3 stays, and with minHole 2 a hole of 1 is filled while one of 2 stays. A limit of 0
// therefore leaves its side unchanged.
struct CleanCase {
    const char* what;
    std::int64_t minInk;
    std::int64_t minHole;
    std::vector<std::string> before;
    std::vector<std::string> after;
};

TEST(InkComponents, cleaningRemovesSpecksAndFillsPinHoles) {
    // In the case of the speck inside a hole, the speck of 1 is below 2; with it gone the 8 paper
    // pixels around it become a hole of 9, still below 10.
    const CleanCase cases[] = {
        {"specks below the size go, an area of the size stays",
         3,
         0,
         {"#.....", "...##.", "....#.", "#....."},
         {"......", "...##.", "....#.", "......"}},
        {"a diagonal pair is one speck of two pixels",
         3,
         0,
         {"#...", ".#..", "....", "...#"},
         {"....", "....", "....", "...."}},
        {"a pin hole inside a line is filled; the paper around it is not",
         0,
         2,
         {".....", ".###.", ".#.#.", ".###.", "....."},
         {".....", ".###.", ".###.", ".###.", "....."}},
        {"a hole of the size stays",
         0,
         2,
         {"......", ".####.", ".#..#.", ".####.", "......"},
         {"......", ".####.", ".#..#.", ".####.", "......"}},
        {"a speck inside a hole goes first, then the hole it leaves is filled",
         2,
         10,
         {"#####", "#...#", "#.#.#", "#...#", "#####"},
         {"#####", "#####", "#####", "#####", "#####"}},
        {"0 cleans nothing", 0, 0, {"#..", ".#.", "#.#"}, {"#..", ".#.", "#.#"}},
    };
    ComponentLabeller labeller;
    for (const CleanCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Not const, because CleanPage changes the bytes in place and the same page is then read
        // back as text.
        Drawn page = draw(c.before);
        // The labeller is handed in by the caller, so one object is reused across pages of
        // different sizes.
        CleanPage(page.bytes.data(), page.width, page.height, page.width, c.minInk, c.minHole,
                  labeller);
        EXPECT_EQ(lines(page), c.after);
    }
}

}  // namespace
}  // namespace orvane::engine
