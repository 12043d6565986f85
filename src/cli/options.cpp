// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/options.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace orvane::cli {
namespace {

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

std::string rangeProblem(std::string_view option, std::string_view value, std::int64_t low,
                         std::int64_t high) {
    return std::string(option) + " takes an integer from " + std::to_string(low) + " to " +
           std::to_string(high) + ", not '" + std::string(value) + "'";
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
           "\n"
           "Exit status: 0 when every picture was converted, 1 when any failed, 2 for a usage\n"
           "error.\n";
}

ParsedCommand ParseCommandLine(const std::vector<std::string>& args, unsigned defaultJobs) {
    ConvertOptions options;
    options.jobs = defaultJobs == 0 ? 1 : defaultJobs;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg.substr(0, 2) != "--") {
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
        const bool takesValue = name == "--pattern" || name == "--tone" || name == "--format" ||
                                name == "--out" || name == "--jobs" || name == "--adj" ||
                                name == "--threads";
        if (!takesValue) {
            if (value) {
                return UsageError{std::string(name) + " takes no value"};
            }
            if (name == "--help") {
                return HelpRequest{};
            }
            if (name == "--colorize") {
                options.colorize = true;
                continue;
            }
            if (name == "--no-adj") {
                options.writeAdj = false;
                continue;
            }
            if (name == "--with-picture") {
                options.withPicture = true;
                continue;
            }
            return UsageError{"unknown option '" + std::string(arg) + "'"};
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                return UsageError{std::string(name) + " needs a value"};
            }
            value = args[++i];
        }
        if (name == "--pattern" || name == "--tone" || name == "--jobs" || name == "--threads") {
            const bool count = name == "--jobs" || name == "--threads";
            const std::int64_t low = count ? 1 : 0;
            const std::int64_t high = name == "--pattern" ? 50 : name == "--tone" ? 255 : 256;
            const auto number = parseInteger(*value);
            if (!number || *number < low || *number > high) {
                return UsageError{rangeProblem(name, *value, low, high)};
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
        } else if (name == "--format") {
            if (*value == "jpg") {
                options.format = PageFormat::Jpg;
            } else if (*value == "png") {
                options.format = PageFormat::Png;
            } else if (*value == "bmp") {
                options.format = PageFormat::Bmp;
            } else {
                return UsageError{"--format takes jpg, png or bmp, not '" + *value + "'"};
            }
        } else if (name == "--adj") {
            if (value->empty()) {
                return UsageError{"--adj needs a file name"};
            }
            options.adjFile = std::filesystem::path(*value);
        } else {  // --out
            if (value->empty()) {
                return UsageError{"--out needs a folder name"};
            }
            options.outDir = std::filesystem::path(*value);
        }
    }
    if (options.inputs.empty()) {
        return UsageError{"no picture or folder given"};
    }
    return options;
}

}  // namespace orvane::cli
