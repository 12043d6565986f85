// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PDF files read back by independent programs: poppler's pdfinfo, pdfimages and pdftoppm, and
// qpdf. Each runs as a child process on the file; a tool that cannot be run fails the test.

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

// The first picture embedded in a page, decoded at its own size by pdfimages (a grey or
// black-and-white picture with its value in all three channels).
Rendering ExtractPdfImage(const std::filesystem::path& path, int page);

}  // namespace orvane::testing
