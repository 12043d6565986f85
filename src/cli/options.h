// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of orvane-convert.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "concurrency/worker_pool.h"
#include "document/catalogue.h"
#include "engine/kernel.h"
#include "engine/pen_settings.h"
#include "layout/paper.h"

namespace orvane::cli {

// Pdf: each page on a sheet of paper (paperSize, orientation) in a PDF file of its own, a page
// made for paper drawn with its strokes. Svg: a page made for paper as an SVG file of its
// strokes.
enum class PageFormat { Jpg, Png, Bmp, Pdf, Svg };

struct ConvertOptions {
    // The values given on the command line; a picture without them takes those of --adj, or
    // of its own ADJ file, or 50 and 255.
    std::optional<std::int32_t> pattern;
    std::optional<std::int32_t> lineTone;
    std::optional<std::filesystem::path> adjFile;
    bool writeAdj = true;      // the picture's ADJ file beside its page
    bool withPicture = false;  // also the page together with its picture
    bool colorize = false;
    // --paper-lines: pages made for paper with these settings (--line-mm, --speck-mm2, and
    // the sheet of --paper, paperSize). Without it, a picture whose values come from an ADJ file
    // that holds settings for paper is made with those.
    std::optional<engine::PenSettings> pen;
    PageFormat format = PageFormat::Jpg;
    // --book: every page of the run, in the order of the pictures, on the sheets of one PDF
    // file, and no other file. Its name ends in ".pdf".
    std::optional<std::filesystem::path> book;
    // The paper of PDF sheets (--paper; A4 when not given) and how a sheet is turned
    // (--orientation). The one paper of the command line: anything else made for a sheet of
    // paper takes this one.
    layout::Paper paperSize = layout::Paper::A4;
    layout::Orientation orientation = layout::Orientation::Auto;
    std::optional<std::filesystem::path> outDir;
    unsigned jobs = 1;
    // Threads for each picture (1..256); without --threads, all cores when the run converts a
    // single picture and 1 otherwise, so that --jobs spreads many pictures over the cores
    // while a lone picture still uses them all (ThreadsPerPicture).
    std::optional<unsigned> threads;
    std::vector<std::filesystem::path> inputs;
    // The language of the reasons given for failures: the catalogue of the user's language,
    // or none for the program's own words. Not from the command line: main() finds it.
    const document::MessageCatalogue* catalogue = nullptr;
    // Where the pages are made, not from the command line either: the workers of the run
    // (RunConverter makes them; null: every picture on its calling thread alone) and the
    // kernel of the row loops (main() may choose another than the processor's best).
    concurrency::WorkerPool* pool = nullptr;
    engine::Kernel kernel = engine::Kernel::Best();
};

// What the command line asks for: a conversion, the usage text, the version, or a usage
// error.
struct HelpRequest {};
struct VersionRequest {};
struct UsageError {
    std::string problem;  // one line naming what is wrong
};
using ParsedCommand = std::variant<ConvertOptions, HelpRequest, VersionRequest, UsageError>;

// Parses the arguments after the program name. `defaultJobs` is used when --jobs is absent.
// --help and --version end the parsing where they stand; a usage error before them wins.
ParsedCommand ParseCommandLine(const std::vector<std::string>& args, unsigned defaultJobs);

// The threads each picture is converted with: --threads when given, else `cores` (at least 1)
// for a run of a single picture and 1 for a run of several.
unsigned ThreadsPerPicture(const ConvertOptions& options, std::size_t pictures, unsigned cores);

// The text that --help prints.
std::string UsageText();
// The line that --version prints.
std::string VersionText();

// The file extension of a page format, without the dot.
std::string_view ExtensionOf(PageFormat format);

}  // namespace orvane::cli
