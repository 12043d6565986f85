// SPDX-License-Identifier: GPL-3.0-or-later
// Pages of strokes as SVG files and as PDF sheets: every line's points, ends and dots in the
// file's paths, the page's size on paper, the tone, and what cannot be written.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "pdf/pdf_book.h"
#include "pdf/svg_page.h"
#include "support/pdf_tools.h"
#include "support/test_support.h"

namespace orvane::pdf {
namespace {

using orvane::testing::ReadBytes;
using orvane::testing::TempDir;

// The subpaths of every path of an SVG file, read back from the commands the writer uses:
// "M x y" absolute, then "l dx dy ..." relative, "h0" a line of no length, "z" closing.
std::vector<Polyline> pathsOf(const std::string& text) {
    std::vector<Polyline> lines;
    for (std::size_t at = text.find(" d=\""); at != std::string::npos;
         at = text.find(" d=\"", at + 1)) {
        const std::size_t end = text.find('"', at + 4);
        const char* p = text.c_str() + at + 4;
        const char* stop = text.c_str() + end;
        char command = 0;
        float x = 0, y = 0;
        while (p < stop) {
            if (std::isalpha(static_cast<unsigned char>(*p)) != 0) {
                command = *p++;
                if (command == 'z') {
                    lines.back().closed = true;
                } else if (command == 'h') {
                    lines.back().points.push_back(lines.back().points.back());
                    std::strtof(p, const_cast<char**>(&p));
                }
                continue;
            }
            const float a = std::strtof(p, const_cast<char**>(&p));
            const float b = std::strtof(p, const_cast<char**>(&p));
            if (command == 'M') {
                x = a;
                y = b;
                lines.push_back({{{x, y}}, false});
            } else {
                x += a;
                y += b;
                lines.back().points.push_back({x, y});
            }
        }
    }
    return lines;
}

std::string textOf(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// An A4 page (2480 × 3508 pixels at 300 dpi) with an open line whose steps go every way, a
// closed triangle and a dot.
PageStrokes someLines() {
    PageStrokes strokes;
    strokes.lineWidth = 5.9;
    strokes.lines.push_back(
        {{{10.04f, 20.96f}, {17.5f, 13.01f}, {3.25f, 40.0f}, {2480.0f, 0.5f}}, false});
    strokes.lines.push_back({{{100.0f, 100.0f}, {160.4f, 100.0f}, {130.2f, 152.3f}}, true});
    strokes.lines.push_back({{{1234.56f, 3000.01f}}, false});
    return strokes;
}

// Every point of every line comes back from the paths within the tenth of a pixel the file
// keeps (the relative steps add no error up), closed lines closed, a dot a line of no length;
// the file is the page's printed size in mm over a view box of its pixels, its lines of the
// page's width in the tone's grey with round ends and joins, and it is well-formed SVG 1.1.
TEST(SvgPage, holdsEveryLineAtThePagesSize) {
    const PageStrokes strokes = someLines();
    StrokePage page;
    page.width = 2480;
    page.height = 3508;
    page.strokes = &strokes;
    page.ink = 55;
    const TempDir dir;
    ASSERT_TRUE(WriteSvgFile(dir / "page.svg", page, "page.jpg").ok());
    EXPECT_EQ(orvane::testing::SvgProblems(dir / "page.svg"), "");
    const std::string text = textOf(dir / "page.svg");
    EXPECT_NE(text.find("width=\"209.9733mm\" height=\"297.0106mm\" viewBox=\"0 0 2480 3508\""),
              std::string::npos)
        << text.substr(0, 300);
    EXPECT_NE(text.find("stroke=\"#373737\" stroke-width=\"5.9\" stroke-linecap=\"round\" "
                        "stroke-linejoin=\"round\""),
              std::string::npos);
    EXPECT_EQ(text.find("<image"), std::string::npos);
    EXPECT_EQ(text.find("<rect"), std::string::npos);

    const std::vector<Polyline> read = pathsOf(text);
    ASSERT_EQ(read.size(), strokes.lines.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        const Polyline& want = strokes.lines[i];
        EXPECT_EQ(read[i].closed, want.closed);
        // A dot comes back as a line of no length: its point twice.
        ASSERT_EQ(read[i].points.size(), want.points.size() == 1 ? 2 : want.points.size());
        for (std::size_t k = 0; k < read[i].points.size(); ++k) {
            const PagePoint& w = want.points[std::min(k, want.points.size() - 1)];
            EXPECT_NEAR(read[i].points[k].x, w.x, 0.051);
            EXPECT_NEAR(read[i].points[k].y, w.y, 0.051);
        }
    }
}

// A page of many lines is cut into paths a reader of XML takes, every line in one of them,
// whole; the page's title is written as XML text, whatever bytes the picture's name has.
TEST(SvgPage, cutsItsPathsAndEscapesItsTitle) {
    PageStrokes strokes;
    strokes.lineWidth = 3.5;
    for (int i = 0; i < 20000; ++i) {
        strokes.lines.push_back(
            {{{static_cast<float>(i % 2000) + 0.3f, static_cast<float>(i / 20) + 0.7f},
              {static_cast<float>(i % 2000) + 7.6f, static_cast<float>(i / 20) + 5.1f}},
             false});
    }
    StrokePage page;
    page.width = 2000;
    page.height = 1100;
    page.strokes = &strokes;
    const Result<std::string> text = SvgText(page, "a&b<c>\x01\xff.jpg");
    ASSERT_TRUE(text.ok());
    EXPECT_NE(text->find("<title>a&amp;b&lt;c&gt;\xEF\xBF\xBD.jpg</title>"), std::string::npos);
    EXPECT_EQ(pathsOf(*text).size(), strokes.lines.size());
    std::size_t paths = 0;
    for (std::size_t at = text->find("<path d=\""); at != std::string::npos;
         at = text->find("<path d=\"", at + 1), ++paths) {
        EXPECT_LT(text->find('"', at + 9) - at, std::size_t{1} << 17);
    }
    EXPECT_GT(paths, 2u);
    const TempDir dir;
    orvane::testing::WriteBytes(dir / "page.svg", {text->begin(), text->end()});
    EXPECT_EQ(orvane::testing::SvgProblems(dir / "page.svg"), "");
}

// A page without size or lines is no SVG file: nothing is written, and a file that was there
// stays as it was; a folder in the way is refused with the reason.
TEST(SvgPage, refusesWhatItCannotWriteAndKeepsWhatWasThere) {
    const PageStrokes strokes = someLines();
    const TempDir dir;
    orvane::testing::WriteBytes(dir / "page.svg", {'o', 'l', 'd'});
    StrokePage page;
    page.width = 100;
    page.height = 100;
    EXPECT_FALSE(WriteSvgFile(dir / "page.svg", page, "").ok());
    page.strokes = &strokes;
    page.width = 0;
    EXPECT_FALSE(WriteSvgFile(dir / "page.svg", page, "").ok());
    EXPECT_EQ(textOf(dir / "page.svg"), "old");
    std::filesystem::create_directory(dir / "folder.svg");
    page.width = 100;
    const picture::WriteResult written = WriteSvgFile(dir / "folder.svg", page, "");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().detail, "Is a directory");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"folder.svg", "page.svg"}));
}

// A page of strokes on a PDF sheet: drawn where a picture of its size lies, as paths (no
// picture) in the tone's grey; a page without lines is left out and the book goes on; a
// colorized page has its picture beneath, at the page's size.
TEST(PdfStrokes, drawThePageWhereItsPictureWouldLie) {
    PageStrokes strokes;
    strokes.lineWidth = 12;
    // A square frame 100 pixels inside the page's edges.
    strokes.lines.push_back({{{100, 100}, {1100, 100}, {1100, 700}, {100, 700}}, true});
    StrokePage page;
    page.width = 1200;
    page.height = 800;
    page.strokes = &strokes;
    page.ink = 100;
    const TempDir dir;
    Result<PdfBook> book = PdfBook::create(dir / "book.pdf", {"book", ProgramCreator()});
    ASSERT_TRUE(book.ok());
    EXPECT_TRUE(book->addSheet(page, {layout::Paper::A5, layout::Orientation::Auto}).ok());
    StrokePage empty = page;
    empty.strokes = nullptr;
    EXPECT_FALSE(book->addSheet(empty, {}).ok());
    const picture::DibImage picture = orvane::testing::MakePicture(1200, 800, [](int x, int) {
        return orvane::testing::Bgr{200, 100, static_cast<std::uint8_t>(x / 5)};
    });
    StrokePage colorized = page;
    colorized.picture = picture.bits.data();
    EXPECT_TRUE(book->addSheet(colorized, {layout::Paper::A5, layout::Orientation::Auto}).ok());
    EXPECT_EQ(book->sheets(), 2);
    ASSERT_TRUE(book->finish().ok());
    EXPECT_EQ(orvane::testing::PdfProblems(dir / "book.pdf"), "");
    const std::vector<orvane::testing::PdfImage> images =
        orvane::testing::ListPdfImages(dir / "book.pdf");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].page, 2);
    EXPECT_EQ(images[0].width, 1200);

    // The page's pixel (x, y) on the sheet drawn at the page's own resolution, 300 dpi.
    const layout::Sheet sheet =
        layout::SheetFor(layout::Paper::A5, layout::Orientation::Auto, page.width, page.height);
    const layout::PixelRect at = layout::PlaceOnSheet(sheet, page.width, page.height);
    const double scale = static_cast<double>(at.width) / page.width;
    const orvane::testing::Rendering drawn =
        orvane::testing::RenderPdfPage(dir / "book.pdf", 1, 300);
    const auto onSheet = [&](double x, double y) {
        return drawn.at(static_cast<int>((at.x + x * scale) * 300 / 7200),
                        static_cast<int>((at.y + y * scale) * 300 / 7200));
    };
    for (const auto& [x, y] : {std::pair{100.0, 400.0},
                               {1100.0, 400.0},
                               {600.0, 100.0},
                               {600.0, 700.0},
                               {100.0, 100.0}}) {
        SCOPED_TRACE(::testing::Message() << x << ", " << y);
        const orvane::testing::Bgr ink = onSheet(x, y);
        EXPECT_NEAR(ink.r, 100, 2);
        EXPECT_NEAR(ink.g, 100, 2);
        EXPECT_EQ(onSheet(x + 20, y + (y < 400 ? 20 : -20)).r, 255);
    }
    EXPECT_EQ(onSheet(600, 400).r, 255);
}

}  // namespace
}  // namespace orvane::pdf
