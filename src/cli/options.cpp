// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>

#include "cli/page_writers.h"
#include "engine/page_engine.h"
#include "layout/paper.h"
#include "orvane_version.h"

namespace orvane::cli {
namespace {

// Threads for one picture: as many as a big machine has, and no more.
constexpr std::int64_t kMaxThreads = 256;

// A whole-string decimal integer with at most one sign; nothing else is accepted.
std::optional<std::int64_t> parseInteger(std::string_view text) {
    std::int64_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (!text.empty() && text.front() == '+') {
        ++first;
        // from_chars takes a minus sign of its own: "+-0" would pass as 0.
        if (first != last && *first == '-') {
            return std::nullopt;
        }
    }
    auto [end, error] = std::from_chars(first, last, value);
    if (first == last || error != std::errc() || end != last) {
        return std::nullopt;
    }
    return value;
}

// A whole-string decimal number with digits before or after one decimal point and an
// optional sign, finite; no exponent, no "inf" or "nan".
std::optional<double> parseDecimal(std::string_view text) {
    if (text.empty() || text.find_first_not_of("+-.0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') {
        ++first;
    }
    double value = 0;
    auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (first == last || error != std::errc() || end != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// A file name whose extension is "pdf" in any case, with a stem.
bool isPdfName(const std::filesystem::path& name) {
    const std::string file = name.filename().string();
    if (file.size() <= 4) {
        return false;
    }
    std::string extension = file.substr(file.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".pdf";
}

bool takesValue(std::string_view name) {
    return name == "--pattern" || name == "--tone" || name == "--format" || name == "--out" ||
           name == "--jobs" || name == "--adj" || name == "--threads" || name == "--book" ||
           name == "--paper" || name == "--orientation" || name == "--line-mm" ||
           name == "--speck-mm2";
}

// The line width and speck size of pages made for paper as the command line gives them, and
// whether either was given: they only mean something with --paper-lines. Their sheet is the one
// --paper (ConvertOptions::paperSize).
struct PaperOptions {
    bool settingGiven = false;
    engine::PaperSettings settings;
};

// --line-mm or --speck-mm2.
std::optional<UsageError> applyPaperValue(std::string_view name, const std::string& value,
                                          PaperOptions& paper) {
    paper.settingGiven = true;
    const bool line = name == "--line-mm";
    const double low = line ? engine::kMinLineMm : 0.0;
    const double high = line ? engine::kMaxLineMm : engine::kMaxSpeckMm2;
    const std::optional<double> number = parseDecimal(value);
    if (!number || *number < low || *number > high) {
        std::ostringstream range;
        range << name << " takes a number from " << low << " to " << high << ", not '" << value
              << "'";
        return UsageError{range.str()};
    }
    (line ? paper.settings.lineMm : paper.settings.speckMm2) = *number;
    return std::nullopt;
}

// An option without a value: applied to `options`, or what the command line asks for
// instead (help, the version, a usage error).
std::optional<ParsedCommand> applyFlag(std::string_view name, ConvertOptions& options) {
    if (name == "--help") {
        return HelpRequest{};
    }
    if (name == "--version") {
        return VersionRequest{};
    }
    if (name == "--colorize") {
        options.colorize = true;
    } else if (name == "--no-adj") {
        options.writeAdj = false;
    } else if (name == "--with-picture") {
        options.withPicture = true;
    } else if (name == "--paper-lines") {
        options.paper.emplace();
    } else {
        return UsageError{"unknown option '" + std::string(name) + "'"};
    }
    return std::nullopt;
}

// A numeric option: --pattern, --tone, --jobs or --threads, each with its range.
std::optional<UsageError> applyNumber(std::string_view name, const std::string& value,
                                      ConvertOptions& options) {
    const bool count = name == "--jobs" || name == "--threads";
    const std::int64_t low = count ? 1 : 0;
    const std::int64_t high = name == "--pattern" ? engine::kMaxPattern
                              : name == "--tone"  ? engine::kMaxLineTone
                                                  : kMaxThreads;
    const auto number = parseInteger(value);
    if (!number || *number < low || *number > high) {
        return UsageError{std::string(name) + " takes an integer from " + std::to_string(low) +
                          " to " + std::to_string(high) + ", not '" + value + "'"};
    }
    if (name == "--pattern") {
        options.pattern = static_cast<std::int32_t>(*number);
    } else if (name == "--tone") {
        options.lineTone = static_cast<std::int32_t>(*number);
    } else if (name == "--jobs") {
        options.jobs = static_cast<unsigned>(*number);
    } else {
        options.threads = static_cast<unsigned>(*number);
    }
    return std::nullopt;
}

// An option with a value (takesValue).
std::optional<UsageError> applyValue(std::string_view name, const std::string& value,
                                     ConvertOptions& options) {
    if (name == "--format") {
        const PageWriter* writer = WriterNamed(value);
        if (writer == nullptr) {
            return UsageError{"--format takes " + WriterNames() + ", not '" + value + "'"};
        }
        options.format = writer->format;
    } else if (name == "--paper") {
        const std::optional<layout::Paper> paper = layout::PaperNamed(value);
        if (!paper) {
            return UsageError{"--paper takes a4, letter, b5, a3 or a5, not '" + value + "'"};
        }
        options.paperSize = *paper;
    } else if (name == "--orientation") {
        const std::optional<layout::Orientation> orientation = layout::OrientationNamed(value);
        if (!orientation) {
            return UsageError{"--orientation takes auto, portrait or landscape, not '" + value +
                              "'"};
        }
        options.orientation = *orientation;
    } else if (name == "--book") {
        const std::filesystem::path book(value);
        if (value.empty() || book.filename().empty() || !isPdfName(book)) {
            return UsageError{"--book takes the name of a PDF file ending in .pdf, not '" + value +
                              "'"};
        }
        options.book = book;
    } else if (name == "--adj") {
        if (value.empty()) {
            return UsageError{"--adj needs a file name"};
        }
        options.adjFile = std::filesystem::path(value);
    } else if (name == "--out") {
        if (value.empty()) {
            return UsageError{"--out needs a folder name"};
        }
        options.outDir = std::filesystem::path(value);
    } else {
        return applyNumber(name, value, options);
    }
    return std::nullopt;
}

}  // namespace

std::string_view ExtensionOf(PageFormat format) {
    return WriterOf(format).name;
}

unsigned ThreadsPerPicture(const ConvertOptions& options, std::size_t pictures, unsigned cores) {
    if (options.threads) {
        return *options.threads;
    }
    return pictures == 1 ? std::max(1u, cores) : 1u;
}

std::string UsageText() {
    return "Usage: orvane-convert [OPTION]... PICTURE|FOLDER...\n"
           "Turn pictures into coloring pages.\n"
           "\n"
           "Each picture named, and every picture in each folder named (not in its\n"
           "subfolders: *.bmp, *.jpg, *.jpeg, *.jpe, *.jfif, *.png, *.webp, *.tif, *.tiff,\n"
           "*.heic, *.heif, *.avif in any case), becomes a page written beside it as\n"
           "<name>_nri.<format>, or\n"
           "<name>_nri-c.<format> when colorized, with the values used in <name>.adj.\n"
           "Pages of an earlier run (names ending in _nri, _nri-c, _nrie or _nrie-c) are\n"
           "skipped. Without --pattern, --tone and --adj, the picture's own ADJ file\n"
           "<name>.adj gives its values: the one in the --out folder when --out is given,\n"
           "else (or when that folder has none) the one beside the picture; without\n"
           "either, 50 and 255.\n"
           "\n"
           "  --pattern N       outline pattern, 0 to 50 (default 50): higher gives more and\n"
           "                    thicker outlines\n"
           "  --tone N          line tone, 0 to 255 (default 255): 255 gives black outlines,\n"
           "                    0 invisible ones\n"
           "  --colorize        blend the page with the picture's own colours\n"
           "  --adj FILE        take pattern and tone from the ADJ file FILE (clamped to\n"
           "                    their ranges); --pattern and --tone still win\n"
           "  --no-adj          write no ADJ file beside the pages\n"
           "  --with-picture    also write the page together with its picture, as\n"
           "                    <name>_nrie.<format> (<name>_nrie-c.<format> colorized);\n"
           "                    in a PDF file, a sheet of the picture after the page's\n"
           "  --format FORMAT   jpg (default), png, bmp or pdf: a PDF file holds the page\n"
           "                    on a sheet of paper, fitted and centred as it is printed\n"
           "  --book FILE.pdf   put every page on a sheet of one PDF file instead, in the\n"
           "                    order the pictures were named (a folder's by name, img2\n"
           "                    before img10); pictures that fail are left out; no other\n"
           "                    file is written\n"
           "  --paper SIZE      the sheet of PDF files and of pages for paper: a4\n"
           "                    (default), letter, b5 (JIS), a3 or a5\n"
           "  --orientation O   how those sheets are turned: auto (default: landscape for\n"
           "                    a picture wider than tall, else portrait), portrait or\n"
           "                    landscape\n"
           "  --paper-lines     make pages for paper: bold, clean outlines of one width on\n"
           "                    a sheet of the --paper size, whatever the picture's\n"
           "                    resolution; the page is the print, the picture fitted on\n"
           "                    the sheet at 300 dpi\n"
           "  --line-mm W       with --paper-lines: the width of the lines in mm, 0.2 to 3\n"
           "                    (default 0.5)\n"
           "  --speck-mm2 S     with --paper-lines: remove specks of ink and fill holes in\n"
           "                    lines smaller than S mm² on paper, 0 to 100 (default 0.5)\n"
           "  --out DIR         write the pages into DIR instead of beside each picture\n"
           "  --jobs N          convert N pictures at a time (default: the number of cores)\n"
           "  --threads N       threads for each picture, 1 to 256 (default: the number of\n"
           "                    cores for a single picture, else 1)\n"
           "  --help            show this text and exit\n"
           "  --version         show the version and exit\n"
           "\n"
           "Exit status: 0 when every picture was converted, 1 when any failed, 2 for a usage\n"
           "error.\n";
}

std::string VersionText() {
    return std::string("orvane-convert ") + kVersion + "\n";
}

ParsedCommand ParseCommandLine(const std::vector<std::string>& args, unsigned defaultJobs) {
    ConvertOptions options;
    options.jobs = defaultJobs == 0 ? 1 : defaultJobs;
    PaperOptions paper;
    bool optionsEnded = false;
    bool formatGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded || !arg.starts_with("--")) {
            if (arg.empty()) {
                return UsageError{"an empty name was given"};
            }
            if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
                return UsageError{"unknown option '" + std::string(arg) + "'"};
            }
            options.inputs.emplace_back(args[i]);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // --name=value or --name value
        std::string_view name = arg;
        std::optional<std::string> value;
        if (const auto equals = arg.find('='); equals != std::string_view::npos) {
            name = arg.substr(0, equals);
            value = std::string(arg.substr(equals + 1));
        }
        if (!takesValue(name)) {
            if (value) {
                return UsageError{std::string(name) + " takes no value"};
            }
            if (std::optional<ParsedCommand> other = applyFlag(name, options)) {
                return *other;
            }
            continue;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                return UsageError{std::string(name) + " needs a value"};
            }
            value = args[++i];
        }
        formatGiven = formatGiven || name == "--format";
        std::optional<UsageError> error = name == "--line-mm" || name == "--speck-mm2"
                                              ? applyPaperValue(name, *value, paper)
                                              : applyValue(name, *value, options);
        if (error) {
            return *error;
        }
    }
    if (options.paper) {
        options.paper = paper.settings;
        options.paper->paper = options.paperSize;
    } else if (paper.settingGiven) {
        return UsageError{
            "--line-mm and --speck-mm2 are for pages made for paper: add --paper-lines"};
    }
    if (options.inputs.empty()) {
        return UsageError{"no picture or folder given"};
    }
    if (options.book && (formatGiven || options.outDir)) {
        return UsageError{"--book makes one PDF file of every page: it takes no --format or --out"};
    }
    return options;
}

}  // namespace orvane::cli
