// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/options.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "engine/page_engine.h"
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

bool takesValue(std::string_view name) {
    return name == "--pattern" || name == "--tone" || name == "--format" || name == "--out" ||
           name == "--jobs" || name == "--adj" || name == "--threads";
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
        if (value == "jpg") {
            options.format = PageFormat::Jpg;
        } else if (value == "png") {
            options.format = PageFormat::Png;
        } else if (value == "bmp") {
            options.format = PageFormat::Bmp;
        } else {
            return UsageError{"--format takes jpg, png or bmp, not '" + value + "'"};
        }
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
    switch (format) {
        case PageFormat::Png:
            return "png";
        case PageFormat::Bmp:
            return "bmp";
        case PageFormat::Jpg:
            break;
    }
    return "jpg";
}

unsigned ThreadsPerPicture(const ConvertOptions& options, std::size_t pictures, unsigned cores) {
    if (options.threads) {
        return *options.threads;
    }
    return pictures == 1 ? std::max(1u, cores) : 1u;
}

std::string UsageText() {
    return "Usage: orvane-convert [OPTION]... PICTURE|FOLDER...\n"
           "Turn BMP and JPEG pictures into coloring pages.\n"
           "\n"
           "Each picture named, and every *.bmp and *.jpg picture in each folder named (not in\n"
           "its subfolders), becomes a page written beside it as <name>_nri.<format>, or\n"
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
           "                    <name>_nrie.<format> (<name>_nrie-c.<format> colorized)\n"
           "  --format FORMAT   jpg (default), png or bmp\n"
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
    bool optionsEnded = false;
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
        if (std::optional<UsageError> error = applyValue(name, *value, options)) {
            return *error;
        }
    }
    if (options.inputs.empty()) {
        return UsageError{"no picture or folder given"};
    }
    return options;
}

}  // namespace orvane::cli
