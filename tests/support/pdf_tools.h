// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PDF files read back by independent programs: poppler's pdfinfo, pdfimages and pdftoppm, and
// qpdf; SVG files drawn by rsvg-convert and checked by xmllint. Each runs as a child process on
// the file; a tool that cannot be run fails the test.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace orvane::testing {

// What pdfinfo and qpdf tell of a file.
struct PdfFacts {
    int pages = 0;
    std::string title;
    std::string creator;
    std::string producer;
    // Each page's MediaBox exactly as the file writes it ("0 0 595.28 841.89").
    std::vector<std::string> mediaBoxes;
};
PdfFacts ReadPdfFacts(const std::filesystem::path& path);

// qpdf --check on the file: empty when it finds nothing wrong, else what it says.
std::string PdfProblems(const std::filesystem::path& path);

// One picture embedded in the file, as pdfimages -list lists it.
struct PdfImage {
    int page = 0;
    int width = 0;
    int height = 0;
    std::string colour;    // "gray", "rgb", ...
    std::string encoding;  // "image" for Flate (or none), "jpeg" for DCT
};
std::vector<PdfImage> ListPdfImages(const std::filesystem::path& path);

// One page drawn by pdftoppm at `dpi` dots per inch, with anti-aliasing off: at 72 dpi a dot
// is a point.
struct Rendering {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // top row first
    Bgr at(int x, int y) const;
};
Rendering RenderPdfPage(const std::filesystem::path& path, int page, int dpi);
// The page drawn by pdftoppm in grey with anti-aliased edges, as a viewer shows it.
Rendering RenderPdfPageSmoothly(const std::filesystem::path& path, int page, int dpi);

// A picture as the picture library holds one (`height` rows of StrideFor(width) bytes, bottom
// row first, blue, green, red) as a drawing, to compare with the others.
Rendering RenderingOf(const std::uint8_t* bits, int width, int height);

// An SVG file drawn by rsvg-convert at `dpi` dots per inch, on white.
Rendering RenderSvg(const std::filesystem::path& path, int dpi);

// xmllint --noout on the file, then every element and attribute checked against those SVG 1.1
// defines for it (of the elements a page of strokes may use: svg, title, g, path, rect,
// image): empty when all is well, else what is wrong.
std::string SvgProblems(const std::filesystem::path& path);

// How far the ink of two drawings of one page at 300 dpi agrees as it prints: each drawing
// taken at 150 dpi (each pixel the mean of 2 × 2, ink below 128), the region of `width` ×
// `height` pixels (at 300 dpi) from (ax, ay) in `a` and from (bx, by) in `b`.
struct InkComparison {
    // The smaller of the two shares: of a's ink pixels with ink of b's within one pixel, and of
    // b's with a's; 1 when neither has ink.
    double near = 1.0;
    // The ink pixels of each, at 150 dpi.
    std::size_t inkA = 0;
    std::size_t inkB = 0;
    // b's ink over a's: how much wider or thinner b's lines are.
    double inkRatio() const {
        return inkA == 0 ? 0.0 : static_cast<double>(inkB) / static_cast<double>(inkA);
    }
};
InkComparison CompareInk(const Rendering& a, int ax, int ay, const Rendering& b, int bx, int by,
                         int width, int height);

// The first picture embedded in a page, decoded at its own size by pdfimages (a grey or
// black-and-white picture with its value in all three channels).
Rendering ExtractPdfImage(const std::filesystem::path& path, int page);

}  // namespace orvane::testing
