// SPDX-License-Identifier: GPL-3.0-or-later
// The page made for paper: its sizes on each sheet, the outlines at the working size, and
// their enlargement to the print's resolution with smooth edges.

#include "engine/paper_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

#include "engine/ink_components.h"
#include "engine/outline_enlarger.h"
#include "engine/page_engine.h"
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
};

std::ostream& operator<<(std::ostream& os, const GeometryCase& c) {
    return os << layout::NameOf(c.paper) << " " << c.lineMm << " mm, " << c.pictureWidth << "x"
              << c.pictureHeight;
}

// The page is the picture fitted on the sheet as a print fits it, at 300 dpi: an A4 sheet is
// 2480 × 3508 dots with a margin of 140 in the limiting direction, turned like the picture. A
// working pixel is half the line width: 0.25 mm for 0.5 mm lines, so 3120 dots (264.2 mm)
// are 1057 working pixels.
TEST(PaperPage, pageAndWorkingSizesFollowTheSheetAndTheLineWidthOnly) {
    const GeometryCase cases[] = {
        {Paper::A4, 0.5, 4000, 3000, 3120, 2340, 1057, 792},
        {Paper::A4, 0.5, 2000, 1500, 3120, 2340, 1057, 792},
        {Paper::A4, 0.5, 400, 300, 3120, 2340, 1057, 792},
        {Paper::A4, 0.5, 3000, 4000, 2340, 3120, 792, 1057},
        {Paper::A4, 0.3, 4000, 3000, 3120, 2340, 1761, 1321},
        {Paper::A4, 0.8, 4000, 3000, 3120, 2340, 660, 495},
        // A picture narrower than the sheet fills its height but for the margin: 3368 dots.
        {Paper::A4, 0.5, 2000, 3000, 2245, 3368, 760, 1141},
        {Paper::Letter, 0.5, 4000, 3000, 3168, 2376, 1073, 805},
        {Paper::B5, 0.5, 4000, 3000, 2705, 2029, 916, 687},
        {Paper::A3, 0.5, 4000, 3000, 4413, 3310, 1495, 1121},
        // A square picture lies on a portrait sheet, limited by its width.
        {Paper::A4, 0.5, 500, 500, 2340, 2340, 792, 792},
        // A picture far longer than wide still has a page and a working size of one pixel.
        {Paper::A4, 0.5, 60000, 1, 3368, 1, 1141, 1},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c);
        PaperSettings settings;
        settings.paper = c.paper;
        settings.lineMm = c.lineMm;
        const PaperGeometry geometry = PaperPageGeometry(c.pictureWidth, c.pictureHeight, settings);
        EXPECT_EQ(geometry.pageWidth, c.pageWidth);
        EXPECT_EQ(geometry.pageHeight, c.pageHeight);
        EXPECT_EQ(geometry.workWidth, c.workWidth);
        EXPECT_EQ(geometry.workHeight, c.workHeight);
        EXPECT_DOUBLE_EQ(geometry.workPixelMm, c.lineMm / 2);
    }
}

TEST(PaperPage, cleaningSizeIsTheSpeckSizeInWorkingPixels) {
    PaperSettings settings;  // 0.5 mm lines: working pixels of 0.25 × 0.25 mm
    settings.speckMm2 = 1.0;
    EXPECT_EQ(PaperPageGeometry(400, 300, settings).minAreaPixels, 16);
    settings.speckMm2 = 0.2;  // 3.2 pixels: an area of 3 is cleaned away, one of 4 is not
    EXPECT_EQ(PaperPageGeometry(400, 300, settings).minAreaPixels, 4);
    settings.speckMm2 = 0.0;
    EXPECT_EQ(PaperPageGeometry(400, 300, settings).minAreaPixels, 0);
}

// The enlargement sets every edge 0.025 mm into the ink, except where a line one working pixel
// wide would come out thinner than 0.17 mm: fine lines keep that width instead.
TEST(PaperPage, edgesMoveIntoTheInkButNoLineBecomesTooThinToPrint) {
    struct Case {
        double lineMm;
        double shiftMm;  // on paper, negative into the ink
    };
    const Case cases[] = {
        {0.2, (0.17 - 0.1) / 2},
        {0.3, (0.17 - 0.15) / 2},
        {0.34, 0.0},
        {0.4, -0.015},
        {0.5, -0.025},
        {0.8, -0.025},
        {3.0, -0.025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lineMm << " mm");
        PaperSettings settings;
        settings.lineMm = c.lineMm;
        const PaperGeometry geometry = PaperPageGeometry(4000, 3000, settings);
        EXPECT_NEAR(geometry.edgeShift * geometry.workPixelMm, c.shiftMm, 1e-12);
        EXPECT_GE((1 + 2 * geometry.edgeShift) * geometry.workPixelMm, kFinestLineMm - 1e-12);
    }
}

TEST(PaperPage, settingsOutsideTheirRangesAreRefused) {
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
        PaperSettings settings;
        settings.lineMm = c.lineMm;
        settings.speckMm2 = c.speckMm2;
        EXPECT_EQ(ValidPaperSettings(settings), c.valid) << c.lineMm << " mm, " << c.speckMm2;
        // Sizes are made all the same, from the nearest settings in range.
        const PaperGeometry geometry = PaperPageGeometry(400, 300, settings);
        EXPECT_GE(geometry.workWidth, 1);
        EXPECT_LE(geometry.workWidth, geometry.pageWidth);
        EXPECT_GE(geometry.minAreaPixels, 0);
    }
}

// The large page of a small plane, all of it.
std::vector<std::uint8_t> enlarge(const std::vector<std::uint8_t>& plane, std::int32_t width,
                                  std::int32_t height, std::int32_t outWidth,
                                  std::int32_t outHeight, double widen = 0.0) {
    OutlineEnlarger enlarger(plane.data(), width, height, width, outWidth, outHeight, widen);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(outWidth) * outHeight);
    for (std::int32_t y = 0; y < outHeight; ++y) {
        enlarger.row(y, out.data() + static_cast<std::size_t>(y) * outWidth);
    }
    return out;
}

TEST(PaperPage, enlargingKeepsInkAndPaperAndTheWidthOfALine) {
    // A vertical line two pixels wide on a 12 × 10 plane, enlarged four times.
    std::vector<std::uint8_t> plane(12 * 10, 255);
    for (std::int32_t y = 0; y < 10; ++y) {
        plane[static_cast<std::size_t>(y * 12 + 5)] = 0;
        plane[static_cast<std::size_t>(y * 12 + 6)] = 0;
    }
    const std::vector<std::uint8_t> big = enlarge(plane, 12, 10, 48, 40);
    for (std::int32_t y = 0; y < 40; ++y) {
        int ink = 0;
        for (std::int32_t x = 0; x < 48; ++x) {
            const std::uint8_t v = big[static_cast<std::size_t>(y * 48 + x)];
            ink += IsInk(v) ? 1 : 0;
            if (x < 16 || x > 31) {
                ASSERT_EQ(v, 255) << x << ", " << y;  // paper far from the line stays white
            }
        }
        ASSERT_EQ(ink, 8) << y;  // 2 small pixels are 8 large ones
    }
    // Its inside is full ink.
    EXPECT_EQ(big[10 * 48 + 23], 0);

    // Widened by a quarter of a small pixel on each side, it is half a small pixel wider.
    const std::vector<std::uint8_t> wider = enlarge(plane, 12, 10, 48, 40, 0.25);
    for (std::int32_t y = 0; y < 40; ++y) {
        int ink = 0;
        for (std::int32_t x = 0; x < 48; ++x) {
            ink += IsInk(wider[static_cast<std::size_t>(y * 48 + x)]) ? 1 : 0;
        }
        ASSERT_EQ(ink, 10) << y;
    }
}

// A disc of radius 9 on a 30 × 30 plane, as the outline rule draws it with its steps, enlarged
// eight times. Where the circle runs steeply, its left edge moves across the rows a little at a
// time and stays near the true circle; enlarging the steps as blocks would hold it still for
// eight rows and then jump by eight pixels, up to four pixels off the circle.
TEST(PaperPage, enlargedEdgesAreSmoothNotBlocky) {
    constexpr std::int32_t kSize = 30;
    constexpr double kCentre = 15.0;
    constexpr double kRadius = 9.0;
    std::vector<std::uint8_t> plane(kSize * kSize);
    for (std::int32_t y = 0; y < kSize; ++y) {
        for (std::int32_t x = 0; x < kSize; ++x) {
            const double dx = x + 0.5 - kCentre;
            const double dy = y + 0.5 - kCentre;
            plane[static_cast<std::size_t>(y * kSize + x)] =
                dx * dx + dy * dy <= kRadius * kRadius ? 0 : 255;
        }
    }
    constexpr std::int32_t kScale = 8;
    constexpr std::int32_t kBig = kSize * kScale;
    const std::vector<std::uint8_t> big = enlarge(plane, kSize, kSize, kBig, kBig);
    int greys = 0;
    std::int32_t previous = -1;
    // Rows within 6 small pixels of the centre, where the circle is steeper than 45°.
    for (std::int32_t y = 9 * kScale; y < 21 * kScale; ++y) {
        std::int32_t edge = 0;
        while (!IsInk(big[static_cast<std::size_t>(y * kBig + edge)])) {
            ++edge;
        }
        const double dy = (y + 0.5) / kScale - kCentre;
        const double trueEdge = (kCentre - std::sqrt(kRadius * kRadius - dy * dy)) * kScale;
        EXPECT_NEAR(edge, trueEdge, 3.0) << "row " << y;
        if (previous >= 0) {
            EXPECT_LE(std::abs(edge - previous), 2) << "row " << y;
        }
        previous = edge;
        for (std::int32_t x = 0; x < kBig; ++x) {
            const std::uint8_t v = big[static_cast<std::size_t>(y * kBig + x)];
            greys += v != 0 && v != 255 ? 1 : 0;
        }
    }
    // The edges are anti-aliased: grey pixels where the rows cross them.
    EXPECT_GT(greys, 96);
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
// draws it, stays one line when enlarged: it must not fall apart into beads at the corners.
// With its edges set into the ink, as the page's thinner lines are, it stays whole once its
// corners are joined.
TEST(PaperPage, aDiagonalLineThroughCornersStaysWhole) {
    constexpr std::int32_t kSize = 20;
    std::vector<std::uint8_t> plane(kSize * kSize, 255);
    for (std::int32_t i = 3; i < 17; ++i) {
        plane[static_cast<std::size_t>(i * kSize + i)] = 0;
    }
    std::vector<std::uint8_t> joined = plane;
    JoinCornerTouches(joined.data(), kSize, kSize, kSize);
    PaperSettings settings;
    settings.lineMm = kMediumLineMm;
    const double intoInk = PaperPageGeometry(4000, 3000, settings).edgeShift;
    ASSERT_LT(intoInk, 0.0);
    for (const std::int32_t scale : {3, 4, 6}) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale);
        const std::int32_t big = kSize * scale;
        EXPECT_EQ(piecesOfInk(enlarge(plane, kSize, kSize, big, big), big, big), 1);
        if (scale == 3) {  // as the page of medium lines is enlarged on A4: 3120 / 1057
            EXPECT_GT(piecesOfInk(enlarge(plane, kSize, kSize, big, big, intoInk), big, big), 1);
        }
        EXPECT_EQ(piecesOfInk(enlarge(joined, kSize, kSize, big, big, intoInk), big, big), 1);
    }
}

TEST(PaperPage, aPlaneOfOneValueStaysThatValue) {
    for (const std::uint8_t value : {0, 255}) {
        for (const auto& [w, h] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{17, 9}}) {
            const std::vector<std::uint8_t> plane(static_cast<std::size_t>(w * h), value);
            const std::vector<std::uint8_t> big = enlarge(plane, w, h, 5 * w + 3, 4 * h + 1);
            for (const std::uint8_t v : big) {
                ASSERT_EQ(v, value) << w << "x" << h;
            }
        }
    }
}

// A picture with soft edges, as photographs have them, made at two resolutions: the page has
// the size of the fitted sheet either way, and the outlines of the two agree.
TEST(PaperPage, pagesOfOnePictureAtTwoResolutionsAgree) {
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
    const PaperSettings settings;
    const std::vector<std::uint8_t> a = UntonedPaperPlane(picture(1600, 1200), settings, 50);
    const std::vector<std::uint8_t> b = UntonedPaperPlane(picture(800, 600), settings, 50);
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
TEST(PaperPage, theMakerOfStreamedRowsMakesThePageOfThePicture) {
    const DibImage photo = MakePicture(640, 480, [](int x, int y) {
        const auto v = static_cast<std::uint8_t>(((x / 40 + y / 30) % 2) != 0 ? 60 : 210);
        return Bgr{v, static_cast<std::uint8_t>(x / 3), static_cast<std::uint8_t>(y / 2)};
    });
    PaperSettings settings;
    settings.lineMm = 0.8;
    PaperPageMaker maker(photo.width, photo.height, settings, /*keepColour=*/true);
    const PaperGeometry& geometry = maker.geometry();
    while (maker.needsPictureRow()) {
        maker.pushPictureRow(photo.pixel(0, photo.height - 1 - maker.nextPictureRow()));
    }
    const std::size_t stride = 3 * static_cast<std::size_t>(geometry.pageWidth);
    std::vector<std::uint8_t> rows(stride * geometry.pageHeight);
    for (const std::int32_t pattern : {50, 10}) {
        SCOPED_TRACE(pattern);
        maker.makeOutlines(pattern);
        const std::vector<std::uint8_t> untoned = UntonedPaperPlane(photo, settings, pattern);
        // In two bands, as two threads would make them.
        const PageTone plain = PageTone::Toned(0, false);
        maker.toneRows(plain, 0, 100, rows.data(), static_cast<std::ptrdiff_t>(stride));
        maker.toneRows(plain, 100, geometry.pageHeight, rows.data() + 100 * stride,
                       static_cast<std::ptrdiff_t>(stride));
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
    maker.toneRows(colour, 0, geometry.pageHeight, rows.data(),
                   static_cast<std::ptrdiff_t>(stride));
    const std::vector<std::uint8_t> untoned = UntonedPaperPlane(photo, settings, 10);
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
TEST(PaperPage, makePageMakesThePrintAndTonePageMakesItAgain) {
    const DibImage photo = MakePicture(300, 200, [](int x, int y) {
        const auto v = static_cast<std::uint8_t>(((x / 25 + y / 20) % 2) != 0 ? 50 : 220);
        return Bgr{v, static_cast<std::uint8_t>(x / 2), static_cast<std::uint8_t>(y)};
    });
    PaperSettings settings;
    settings.paper = Paper::A5;
    settings.lineMm = kBoldLineMm;
    PageValues values{40, 255, false};
    values.paper = settings;
    const PaperGeometry geometry = PaperPageGeometry(photo.width, photo.height, settings);
    const std::vector<std::uint8_t> untoned = UntonedPaperPlane(photo, settings, 40);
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
        RunOptions plain;
        plain.threads = threads;
        const Page again = MakePage(rows, values, plain);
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
    PaperReuse reuse;
    Page previous;
    RunOptions reusing;
    reusing.reuse = &reuse;
    reusing.recycle = &previous;
    reusing.keepEdges = true;
    reusing.keepPicture = true;
    const DibImage other = MakePicture(300, 200, [](int x, int) {
        return Bgr{static_cast<std::uint8_t>(x), 90, 160};
    });
    const PictureRows otherRows{other.bits.data(), other.width, other.height};
    PageValues bolder = values;
    bolder.paper->lineMm = 1.2;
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

}  // namespace
}  // namespace orvane::engine
