// SPDX-License-Identifier: GPL-3.0-or-later
// The converter's SVG files of pages made for paper, made by the real program and drawn back by
// rsvg-convert: the page's lines at the page's size, its picture beneath when colorized, and
// the refusals of what an SVG file cannot hold.

#include <gtest/gtest.h>

#include "cli_pictures.h"
#include "convert_process.h"
#include "picture/png_reader.h"
#include "support/pdf_tools.h"
#include "support/test_support.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;
using orvane::testing::ReadBytes;
using orvane::testing::Rendering;
using orvane::testing::TempDir;

std::string textOf(const fs::path& path) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// The SVG file of a page for paper, plain and colorized, against the PNG page of the same
// options: drawn at 300 dpi it has the page's size and the page's lines; its size is the
// page's on paper; the plain page holds no picture, the colorized one its picture; both are
// well-formed SVG 1.1 and their ADJ file is written beside them.
TEST(ConvertToSvg, aPageForPaperIsItsLinesAtItsPrintedSize) {
    TempDir dir;
    writeBmp(dir / "wide.bmp", squarePicture(240, 160));
    const std::vector<std::string> paper = {"--paper-lines", "--line-mm", "0.8", "--paper", "a5"};
    for (const bool colorize : {false, true}) {
        SCOPED_TRACE(colorize ? "colorized" : "plain");
        std::vector<std::string> args = paper;
        if (colorize) {
            args.push_back("--colorize");
        }
        args.push_back((dir / "wide.bmp").string());
        std::vector<std::string> png = args, svg = args;
        png.insert(png.begin(), {"--format", "png"});
        svg.insert(svg.begin(), {"--format", "svg"});
        ASSERT_EQ(testing::RunConverterProcess(png).status, 0);
        const testing::ProcessResult made = testing::RunConverterProcess(svg);
        ASSERT_EQ(made.status, 0) << made.err;

        const std::string stem = colorize ? "wide_nri-c" : "wide_nri";
        const fs::path file = dir / (stem + ".svg");
        EXPECT_EQ(testing::SvgProblems(file), "");
        EXPECT_TRUE(fs::exists(dir / "wide.adj"));
        const std::string text = textOf(file);
        EXPECT_EQ(text.find("<image") != std::string::npos, colorize);
        const picture::ReadResult page = picture::ReadPngFile(dir / (stem + ".png"));
        ASSERT_TRUE(page.ok());
        const std::int32_t width = page->image.width, height = page->image.height;
        // 300 dpi: the page's pixels are 25.4 / 300 mm each.
        const std::string size =
            "viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) + "\"";
        EXPECT_NE(text.find(size), std::string::npos);
        EXPECT_NE(text.find("width=\"" + std::to_string(width * 254 / 3000)), std::string::npos);

        const Rendering drawn = testing::RenderSvg(file, 300);
        ASSERT_EQ(drawn.width, width);
        ASSERT_EQ(drawn.height, height);
        const testing::InkComparison ink =
            testing::CompareInk(testing::RenderingOf(page->image.bits.data(), width, height), 0, 0,
                                drawn, 0, 0, width, height);
        EXPECT_GT(ink.inkA, 100u);
        EXPECT_GE(ink.near, 0.97);
        EXPECT_NEAR(ink.inkRatio(), 1.0, 0.1);
    }
}

// An SVG file holds the lines of a page for paper, so the default page asked for as SVG is a
// usage error that says so, as is a page beside its picture; nothing is written. A file that
// cannot be written fails its picture with the program's message and the reason, leaving no
// ADJ file.
TEST(ConvertToSvg, whatAnSvgFileCannotHoldIsRefused) {
    TempDir dir;
    writeBmp(dir / "wide.bmp", squarePicture(240, 160));
    const std::string source = (dir / "wide.bmp").string();
    const testing::ProcessResult plain = testing::RunConverterProcess({"--format", "svg", source});
    EXPECT_EQ(plain.status, 2);
    EXPECT_NE(plain.err.find("--format svg needs pages for paper: add --paper-lines"),
              std::string::npos)
        << plain.err;
    const testing::ProcessResult beside = testing::RunConverterProcess(
        {"--paper-lines", "--format", "svg", "--with-picture", source});
    EXPECT_EQ(beside.status, 2);
    EXPECT_NE(beside.err.find("--with-picture"), std::string::npos) << beside.err;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"wide.bmp"});

    fs::create_directory(dir / "wide_nri.svg");
    const testing::ProcessResult blocked =
        testing::RunConverterProcess({"--paper-lines", "--format", "svg", source});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_NE(blocked.err.find("Error storing SVG file (Is a directory)"), std::string::npos)
        << blocked.err;
    EXPECT_FALSE(fs::exists(dir / "wide.adj"));
}

}  // namespace
}  // namespace orvane::cli
