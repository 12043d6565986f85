#pragma once
// The command line of orvane-convert.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orvane::cli {

enum class PageFormat { Jpg, Png, Bmp };

struct ConvertOptions {
    std::int32_t pattern = 50;
    std::int32_t lineTone = 255;
    bool colorize = false;
    PageFormat format = PageFormat::Jpg;
    std::optional<std::filesystem::path> outDir;
    unsigned jobs = 1;
    std::vector<std::filesystem::path> inputs;
};

// What the command line asks for: a conversion, the usage text, or a usage error.
struct HelpRequest {};
struct UsageError {
    std::string problem;  // one line naming what is wrong
};
using ParsedCommand = std::variant<ConvertOptions, HelpRequest, UsageError>;

// Parses the arguments after the program name. `defaultJobs` is used when --jobs is absent.
ParsedCommand ParseCommandLine(const std::vector<std::string>& args, unsigned defaultJobs);

// The text that --help prints.
std::string UsageText();

// The file extension of a page format, without the dot.
std::string_view ExtensionOf(PageFormat format);

}  // namespace orvane::cli
