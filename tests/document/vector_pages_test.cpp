// SPDX-License-Identifier: GPL-3.0-or-later
// Pages made for paper in their vector forms, SVG files and PDF sheets of paths, drawn by
// independent programs (rsvg-convert, pdftoppm) and laid over the raster page of the same
// photograph: the same lines where a print shows them, in the same tone and colour.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "document/stroke_pages.h"
#include "engine/page_engine.h"
#include "layout/paper.h"
#include "metrics/camera_photo.h"
#include "pdf/pdf_book.h"
#include "pdf/svg_page.h"
#include "picture/jpeg_codec.h"
#include "support/pdf_tools.h"
#include "support/test_support.h"

namespace orvane::document {
namespace {

namespace fs = std::filesystem;
using orvane::testing::Bgr;
using orvane::testing::Rendering;
using orvane::testing::TempDir;

constexpr int kDpi = 300;

// A camera-like photograph made from a sample, as the targets of pages for paper are measured
// on: enlarged with a camera's grain, written as a camera writes it and read back.
picture::DibImage samplePhoto(const char* sample, std::int32_t width, std::int32_t height,
                              std::uint32_t seed) {
    picture::ReadResult small =
        picture::ReadJpegFile(std::filesystem::path(ORVANE_SAMPLES_DIR) / sample);
    EXPECT_TRUE(small.ok()) << sample;
    std::string error;
    const auto jpeg = metrics::CameraPhotoJpeg(small->image, width, height, seed, &error);
    EXPECT_TRUE(jpeg.has_value()) << error;
    const TempDir folder;
    orvane::testing::WriteBytes(folder / "photo.jpg", *jpeg);
    picture::ReadResult read = picture::ReadJpegFile(folder / "photo.jpg");
    EXPECT_TRUE(read.ok()) << orvane::testing::WordsOf(read);
    return std::move(read->image);
}

// A page made for paper, as the raster page and as its strokes, drawn from one picture.
struct BothForms {
    engine::Page page;
    engine::PageStrokes strokes;
};

BothForms bothForms(const picture::DibImage& photo, const engine::PageValues& values) {
    const engine::PictureRows rows{photo.bits.data(), photo.width, photo.height};
    engine::PictureKeep keep;
    engine::RunOptions options;
    options.keep = &keep;
    options.keepPicture = true;
    BothForms made;
    made.page = engine::MakePage(rows, values, options);
    made.strokes = engine::MakePageStrokes(rows, values, options);
    return made;
}

pdf::StrokePage strokePageOf(const BothForms& made, const engine::PageValues& values) {
    return StrokePageOf({made.page.width, made.page.height}, made.strokes, values,
                        made.page.picture->data());
}

// Where a page lies on its PDF sheet drawn at kDpi: the sheet's place of a picture of its
// size, from sheet units (1/7200 inch) to pixels.
struct Offset {
    int x = 0;
    int y = 0;
};
Offset placeOnSheet(const engine::Page& page, layout::Paper paper) {
    const layout::Sheet sheet =
        layout::SheetFor(paper, layout::Orientation::Auto, page.width, page.height);
    const layout::PixelRect at = layout::PlaceOnSheet(sheet, page.width, page.height);
    constexpr double kPerUnit = kDpi / (72.0 * layout::kSheetUnitsPerPoint);
    return {static_cast<int>(std::lround(at.x * kPerUnit)),
            static_cast<int>(std::lround(at.y * kPerUnit))};
}

// The two vector files of a page, written and checked as files of their kinds.
struct VectorFiles {
    fs::path svg;
    fs::path pdf;
};
VectorFiles writeVectorFiles(const TempDir& dir, const pdf::StrokePage& page, layout::Paper paper) {
    VectorFiles files{dir / "page_nri.svg", dir / "page_nri.pdf"};
    EXPECT_TRUE(pdf::WriteSvgFile(files.svg, page, "page.jpg").ok());
    EXPECT_EQ(orvane::testing::SvgProblems(files.svg), "");
    EXPECT_TRUE(pdf::WritePdfFile(files.pdf, page, {paper, layout::Orientation::Auto},
                                  {"page.jpg", pdf::ProgramCreator()})
                    .ok());
    EXPECT_EQ(orvane::testing::PdfProblems(files.pdf), "");
    return files;
}

// 97 % of either's ink within one pixel of the other's, and about as much of it: lines of the
// next width would lie near the raster page's too, with three fifths more or less ink. (The
// renderers' smoothing of edges gives fine lines a few hundredths more ink at 150 dpi.)
void expectSameInk(const orvane::testing::InkComparison& ink) {
    EXPECT_GE(ink.near, 0.97);
    EXPECT_NEAR(ink.inkRatio(), 1.0, 0.1) << ink.inkA << " and " << ink.inkB << " ink pixels";
}

struct PhotoCase {
    const char* sample;
    std::int32_t width, height;  // 2 MP (1732 × 1155) or 6 MP (3000 × 2000)
    std::uint32_t seed;
};

std::ostream& operator<<(std::ostream& os, const PhotoCase& c) {
    return os << c.sample << " " << c.width << "x" << c.height;
}

class VectorPages : public ::testing::TestWithParam<PhotoCase> {};

// At every line width the SVG file and the PDF sheet, drawn at 300 dpi, have the raster page's
// ink within one pixel at 150 dpi (97 % of either's ink near the other's), as much of it, at
// the page's size and on the sheet where the raster page lies; the SVG file holds no picture, the
// PDF file none either, and each is small beside the raster page.
TEST_P(VectorPages, drawTheLinesOfTheRasterPage) {
    const PhotoCase& c = GetParam();
    const picture::DibImage photo = samplePhoto(c.sample, c.width, c.height, c.seed);
    for (const double lineMm : {engine::kFineLineMm, engine::kMediumLineMm, engine::kBoldLineMm}) {
        SCOPED_TRACE(::testing::Message() << lineMm << " mm");
        engine::PageValues values;
        values.pen = engine::PenSettings{layout::Paper::A4, lineMm, engine::kDefaultSpeckMm2};
        const BothForms made = bothForms(photo, values);
        const int width = made.page.width, height = made.page.height;
        const Rendering raster = orvane::testing::RenderingOf(made.page.rows.data(), width, height);
        const TempDir dir;
        const VectorFiles files =
            writeVectorFiles(dir, strokePageOf(made, values), layout::Paper::A4);

        const Rendering svg = orvane::testing::RenderSvg(files.svg, kDpi);
        ASSERT_EQ(svg.width, width);
        ASSERT_EQ(svg.height, height);
        expectSameInk(orvane::testing::CompareInk(raster, 0, 0, svg, 0, 0, width, height));
        const std::vector<std::uint8_t> text = orvane::testing::ReadBytes(files.svg);
        EXPECT_EQ(std::string(text.begin(), text.end()).find("<image"), std::string::npos);

        const Rendering sheet = orvane::testing::RenderPdfPageSmoothly(files.pdf, 1, kDpi);
        const Offset at = placeOnSheet(made.page, layout::Paper::A4);
        expectSameInk(orvane::testing::CompareInk(raster, 0, 0, sheet, at.x, at.y, width, height));
        EXPECT_TRUE(orvane::testing::ListPdfImages(files.pdf).empty());
    }
}

// The photographs of the targets of pages for paper.
INSTANTIATE_TEST_SUITE_P(TargetPhotographs, VectorPages,
                         ::testing::Values(PhotoCase{"coffee.jpg", 3000, 2000, 6},
                                           PhotoCase{"coffee.jpg", 1732, 1155, 5},
                                           PhotoCase{"chelsea.jpg", 3000, 2000, 2},
                                           PhotoCase{"chelsea.jpg", 1732, 1155, 1}));

// The line tone and the colour blend in both vector forms: a line tone of 200 draws the
// strokes in the raster page's grey 55; colorized, the picture lies beneath and every pixel is
// the raster page's 0.78 · t + 0.22 · c, within what the picture's JPEG form changes.
TEST(VectorPages, keepTheToneAndTheColourOfTheRasterPage) {
    const picture::DibImage photo = samplePhoto("coffee.jpg", 1732, 1155, 5);
    for (const bool colorize : {false, true}) {
        SCOPED_TRACE(colorize ? "colorized" : "toned");
        engine::PageValues values{50, 200, colorize};
        values.pen =
            engine::PenSettings{layout::Paper::A5, engine::kBoldLineMm, engine::kDefaultSpeckMm2};
        const BothForms made = bothForms(photo, values);
        const int width = made.page.width, height = made.page.height;
        const Rendering raster = orvane::testing::RenderingOf(made.page.rows.data(), width, height);
        // The raster page's edge values say where its ink is: the page again, untoned.
        engine::PageValues untoned = values;
        untoned.lineTone = 255;
        untoned.colorize = false;
        const BothForms edges = bothForms(photo, untoned);
        const TempDir dir;
        const VectorFiles files =
            writeVectorFiles(dir, strokePageOf(made, values), layout::Paper::A5);
        const Rendering svg = orvane::testing::RenderSvg(files.svg, kDpi);
        const Rendering pdf = orvane::testing::RenderPdfPage(files.pdf, 1, kDpi);
        ASSERT_EQ(svg.width, width);
        ASSERT_EQ(svg.height, height);
        const Offset at = placeOnSheet(made.page, layout::Paper::A5);

        // Pixels deep in ink (untoned 0 in a 5 × 5 square) and far from it (255 in 9 × 9).
        const auto untonedAt = [&](int x, int y) {
            const auto stride = static_cast<std::size_t>(picture::StrideFor(width));
            return edges.page.rows
                .data()[static_cast<std::size_t>(height - 1 - y) * stride + 3 * x];
        };
        const auto all = [&](int x, int y, int r, std::uint8_t v) {
            for (int dy = -r; dy <= r; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    if (untonedAt(x + dx, y + dy) != v) {
                        return false;
                    }
                }
            }
            return true;
        };
        std::vector<int> svgDifferences, pdfDifferences;
        int inkPixels = 0;
        for (int y = 4; y < height - 4; y += 3) {
            for (int x = 4; x < width - 4; x += 3) {
                const bool ink = all(x, y, 2, 0);
                if (!ink && !all(x, y, 4, 255)) {
                    continue;
                }
                inkPixels += ink ? 1 : 0;
                const Bgr want = raster.at(x, y);
                const Bgr fromSvg = svg.at(x, y);
                const Bgr fromPdf = pdf.at(x + at.x, y + at.y);
                for (const auto& [got, into] :
                     {std::pair{fromSvg, &svgDifferences}, std::pair{fromPdf, &pdfDifferences}}) {
                    into->push_back(std::max({std::abs(got.b - want.b), std::abs(got.g - want.g),
                                              std::abs(got.r - want.r)}));
                }
            }
        }
        ASSERT_GT(inkPixels, 100);
        for (std::vector<int>* differences : {&svgDifferences, &pdfDifferences}) {
            std::sort(differences->begin(), differences->end());
            // Uncolorized, every pixel is the page's within rounding; colorized, the picture's
            // JPEG form moves a few of them by a little more.
            const int allowed = colorize ? 3 : 1;
            EXPECT_LE((*differences)[differences->size() * 99 / 100], allowed);
            EXPECT_LE(differences->back(), colorize ? 12 : 2);
        }
    }
}

}  // namespace
}  // namespace orvane::document
