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

#include "engine/paper_settings.h"

namespace orvane::cli {

enum class PageFormat { Jpg, Png, Bmp };

struct ConvertOptions {
    // The values given on the command line; a picture without them takes those of --adj, or
    // of its own ADJ file, or 50 and 255.
    std::optional<std::int32_t> pattern;
    std::optional<std::int32_t> lineTone;
    std::optional<std::filesystem::path> adjFile;
    bool writeAdj = true;      // the picture's ADJ file beside its page
    bool withPicture = false;  // also the page together with its picture
    bool colorize = false;
    // --paper-lines: pages made for paper with these settings (--line-mm, --paper,
    // --speck-mm2). Without it, a picture whose values come from an ADJ file that holds
    // settings for paper is made with those.
    std::optional<engine::PaperSettings> paper;
    PageFormat format = PageFormat::Jpg;
    std::optional<std::filesystem::path> outDir;
    unsigned jobs = 1;
    // Threads for each picture (1..256); without --threads, all cores when the run converts a
    // single picture and 1 otherwise, so that --jobs spreads many pictures over the cores
    // while a lone picture still uses them all (ThreadsPerPicture).
    std::optional<unsigned> threads;
    std::vector<std::filesystem::path> inputs;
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
