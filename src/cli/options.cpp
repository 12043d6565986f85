// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>
#include <type_traits>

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
    // from_chars takes no plus sign, so one is stepped over by hand: "+5" is read from the "5".
    if (!text.empty() && text.front() == '+') {
        ++first;
        // from_chars takes a minus sign of its own: "+-0" would pass as 0.
        if (first != last && *first == '-') {
            return std::nullopt;
        }
    }
    auto [end, error] = std::from_chars(first, last, value);
    // An empty text and a lone "+" leave nothing to read. An overflow comes back as an error code,
    // and "12x" stops before the end, so it is refused rather than read as 12.
    if (first == last || error != std::errc() || end != last) {
        return std::nullopt;
    }
    return value;
}

// A whole-string decimal number with digits before or after one decimal point and an
// optional sign, finite; no exponent, no "inf" or "nan".
std::optional<double> parseDecimal(std::string_view text) {
    // This filter runs first because from_chars reads "inf" and "nan" by itself. It also turns
    // away spaces and exponents, and the empty check is what allows the read of the first
    // character below.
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
    // "1.2.3" passes the filter, but reading stops at its second point, so the end does not match
    // and it is refused. ".5" and "5." are both read whole.
    if (first == last || error != std::errc() || end != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// A file name whose extension is "pdf" in any case, with a stem.
bool isPdfName(const std::filesystem::path& name) {
    const std::string file = name.filename().string();
    // ".pdf" alone has four characters and no stem. Past this check the name has at least five, so
    // the subtraction below cannot wrap round.
    if (file.size() <= 4) {
        return false;
    }
    std::string extension = file.substr(file.size() - 4);
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which bytes outside ASCII can be where char is signed.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".pdf";
}

// The line width and speck size of pages made for paper as the command line gives them, and
// whether either was given: they only mean something with --paper-lines. Their sheet is the one
// --paper (ConvertOptions::paperSize).
struct PaperOptions {
    // Kept as a flag of its own because the settings cannot show it: a width given that equals the
    // default looks the same as none given.
    bool settingGiven = false;
    // Gathered apart from ConvertOptions::pen so that --line-mm may stand before --paper-lines;
    // ParseCommandLine joins the two after the last argument.
    engine::PenSettings settings;
};

// One command line as it is parsed.
struct Parsing {
    ConvertOptions options;
    PaperOptions paper;
    // ConvertOptions::format starts as Jpg, so it cannot tell "--format jpg" from no --format at
    // all. The check for --book needs that difference.
    bool formatGiven = false;
};

// Declared ahead because Apply takes an OptionSpec and OptionSpec holds an Apply.
struct OptionSpec;
// What an option does with its value (a flag: with none): nothing when it is taken, else what the
// command line asks for instead (help, the version, a usage error).
using Apply = std::optional<ParsedCommand> (*)(const OptionSpec& option, const std::string& value,
                                               Parsing& parsing);

// One option of the command line, declared once: its name, its value's name in the usage (none
// for a flag), its help, what it does and, for a number, its range.
struct OptionSpec {
    std::string_view name;
    // More than text for the usage: when this is empty, ParseCommandLine treats the option as a
    // flag and leaves the next argument alone.
    std::string_view value;
    // The option's lines in the usage, without their indentation; "%formats%" stands for the
    // page formats, the default first.
    std::string_view help;
    Apply apply;
    // Both bounds are inclusive. They are doubles so that whole and decimal options share them;
    // options whose function does no range check leave them at 0.
    double low = 0;
    double high = 0;
};

// A whole number in the option's range, or the usage error that names the range.
Result<std::int64_t> integerIn(const OptionSpec& option, const std::string& value) {
    // Turned into integers so that the message reads "from 1 to 256"; std::to_string of a double
    // would write "1.000000".
    const auto low = static_cast<std::int64_t>(option.low);
    const auto high = static_cast<std::int64_t>(option.high);
    const std::optional<std::int64_t> number = parseInteger(value);
    // Text that is no number, a number too long for 64 bits and one out of range all end in the
    // same message, which quotes the value as typed.
    if (!number || *number < low || *number > high) {
        return Error{ErrorKind::CannotOpen, std::string(option.name) + " takes an integer from " +
                                                std::to_string(low) + " to " +
                                                std::to_string(high) + ", not '" + value + "'"};
    }
    return *number;
}

// --pattern, --tone, --jobs or --threads: a whole number in the option's range, into `field`.
template <auto field>
std::optional<ParsedCommand> applyInteger(const OptionSpec& option, const std::string& value,
                                          Parsing& parsing) {
    // The member to fill is a template argument, so each table entry gets a plain function pointer
    // with its field built in. Of an error only the text is used; its kind is dropped.
    const Result<std::int64_t> number = integerIn(option, value);
    if (!number) {
        return UsageError{number.error().detail};
    }
    auto& target = parsing.options.*field;
    using Target = std::remove_reference_t<decltype(target)>;
    // Pattern, tone and threads are std::optional, which has a value_type, while jobs is a bare
    // unsigned. The cast to the narrower type loses nothing because the range was checked first:
    // the table's limits are 50, 255 and 256.
    if constexpr (requires { typename Target::value_type; }) {
        target = static_cast<typename Target::value_type>(*number);
    } else {
        target = static_cast<Target>(*number);
    }
    return std::nullopt;
}

// --line-mm or --speck-mm2: a decimal number in the option's range.
std::optional<ParsedCommand> applyPaperValue(const OptionSpec& option, const std::string& value,
                                             Parsing& parsing) {
    parsing.paper.settingGiven = true;
    const std::optional<double> number = parseDecimal(value);
    // With the bounds 0.2 and 3, "--line-mm 0.2" is taken and "--line-mm 0.15" is refused.
    if (!number || *number < option.low || *number > option.high) {
        std::ostringstream range;
        // A stream writes the bound as "0.2", where std::to_string would give "0.200000".
        range << option.name << " takes a number from " << option.low << " to " << option.high
              << ", not '" << value << "'";
        return UsageError{range.str()};
    }
    // The name alone picks the field, and anything but --line-mm goes to the speck size. A third
    // option using this function would need a case of its own here.
    engine::PenSettings& settings = parsing.paper.settings;
    (option.name == "--line-mm" ? settings.lineMm : settings.speckMm2) = *number;
    return std::nullopt;
}

// The options in the order the usage lists them.
const OptionSpec kOptions[] = {
    {"--pattern", "N",
     "outline pattern, 0 to 50 (default 50): higher gives more and\nthicker outlines",
     applyInteger<&ConvertOptions::pattern>, 0, engine::kMaxPattern},
    {"--tone", "N",
     "line tone, 0 to 255 (default 255): 255 gives black outlines,\n0 invisible ones",
     applyInteger<&ConvertOptions::lineTone>, 0, engine::kMaxLineTone},
    {"--colorize",
     {},
     "blend the page with the picture's own colours",
     [](const OptionSpec&, const std::string&, Parsing& p) -> std::optional<ParsedCommand> {
         p.options.colorize = true;
         return std::nullopt;
     }},
    {"--adj", "FILE",
     "take pattern and tone from the ADJ file FILE (clamped to\ntheir ranges); --pattern and "
     "--tone still win",
     [](const OptionSpec&, const std::string& v, Parsing& p) -> std::optional<ParsedCommand> {
         // An empty value does get this far: "--adj=" counts as a value given, with no characters
         // in it.
         if (v.empty()) {
             return UsageError{"--adj needs a file name"};
         }
         // Nothing is opened here, only the name is kept. When the option is repeated, the last
         // one stands.
         p.options.adjFile = std::filesystem::path(v);
         return std::nullopt;
     }},
    {"--no-adj",
     {},
     "write no ADJ file beside the pages",
     [](const OptionSpec&, const std::string&, Parsing& p) -> std::optional<ParsedCommand> {
         p.options.writeAdj = false;
         return std::nullopt;
     }},
    {"--with-picture",
     {},
     "also write the page together with its picture, as\n<name>_nrie.<format> "
     "(<name>_nrie-c.<format> colorized);\nin a PDF file, a sheet of the picture after the "
     "page's",
     [](const OptionSpec&, const std::string&, Parsing& p) -> std::optional<ParsedCommand> {
         p.options.withPicture = true;
         return std::nullopt;
     }},
    {"--format", "FORMAT",
     "%formats%: a PDF file holds the page\non a sheet of paper, fitted and centred as it is "
     "printed;\nan SVG file holds a page for paper (--paper-lines) alone,\nits lines as paths, "
     "as a PDF file of such a page does",
     [](const OptionSpec&, const std::string& v, Parsing& p) -> std::optional<ParsedCommand> {
         // The names come from the table of page writers, so a format added there is accepted here
         // and listed in the message without a change.
         const PageWriter* writer = WriterNamed(v);
         if (writer == nullptr) {
             return UsageError{"--format takes " + WriterNames() + ", not '" + v + "'"};
         }
         p.options.format = writer->format;
         p.formatGiven = true;
         return std::nullopt;
     }},
    {"--book", "FILE.pdf",
     "put every page on a sheet of one PDF file instead, in the\norder the pictures were named "
     "(a folder's by name, img2\nbefore img10); pictures that fail are left out; no other\nfile "
     "is written",
     [](const OptionSpec&, const std::string& v, Parsing& p) -> std::optional<ParsedCommand> {
         const std::filesystem::path book(v);
         // "pages/" has no file name and "pages/.pdf" no stem, so both are refused;
         // "pages/Book.PDF" is taken.
         if (v.empty() || book.filename().empty() || !isPdfName(book)) {
             return UsageError{"--book takes the name of a PDF file ending in .pdf, not '" + v +
                               "'"};
         }
         p.options.book = book;
         return std::nullopt;
     }},
    {"--paper", "SIZE",
     "the sheet of PDF files and of pages for paper: a4\n(default), letter, "
     "b5 (JIS), a3 or a5",
     [](const OptionSpec&, const std::string& v, Parsing& p) -> std::optional<ParsedCommand> {
         const std::optional<layout::Paper> paper = layout::PaperNamed(v);
         if (!paper) {
             return UsageError{"--paper takes a4, letter, b5, a3 or a5, not '" + v + "'"};
         }
         // Stored here alone; the pen gets its copy after the loop, so --paper may come before or
         // after --paper-lines.
         p.options.paperSize = *paper;
         return std::nullopt;
     }},
    {"--orientation", "O",
     "how those sheets are turned: auto (default: landscape for\na picture wider than tall, "
     "else portrait), portrait or\nlandscape",
     [](const OptionSpec&, const std::string& v, Parsing& p) -> std::optional<ParsedCommand> {
         const std::optional<layout::Orientation> orientation = layout::OrientationNamed(v);
         if (!orientation) {
             return UsageError{"--orientation takes auto, portrait or landscape, not '" + v + "'"};
         }
         p.options.orientation = *orientation;
         return std::nullopt;
     }},
    {"--paper-lines",
     {},
     "make pages for paper: bold, clean outlines of one width on\na sheet of the --paper size, "
     "whatever the picture's\nresolution; the page is the print, the picture fitted on\nthe "
     "sheet at 300 dpi",
     [](const OptionSpec&, const std::string&, Parsing& p) -> std::optional<ParsedCommand> {
         // Only marks that --paper-lines was given. The values put in here are replaced by the
         // gathered settings once all arguments are read.
         p.options.pen.emplace();
         return std::nullopt;
     }},
    {"--line-mm", "W", "with --paper-lines: the width of the lines in mm, 0.2 to 3\n(default 0.5)",
     applyPaperValue, engine::kMinLineMm, engine::kMaxLineMm},
    {"--speck-mm2", "S",
     "with --paper-lines: remove specks of ink and fill holes in\nlines smaller than S mm² on "
     "paper, 0 to 100 (default 0.5)",
     applyPaperValue, 0.0, engine::kMaxSpeckMm2},
    {"--out", "DIR", "write the pages into DIR instead of beside each picture",
     [](const OptionSpec&, const std::string& v, Parsing& p) -> std::optional<ParsedCommand> {
         if (v.empty()) {
             return UsageError{"--out needs a folder name"};
         }
         p.options.outDir = std::filesystem::path(v);
         return std::nullopt;
     }},
    {"--jobs", "N", "convert N pictures at a time (default: the number of cores)",
     applyInteger<&ConvertOptions::jobs>, 1, kMaxThreads},
    {"--threads", "N",
     "threads for each picture, 1 to 256 (default: the number of\ncores for a single picture, "
     "else 1)",
     applyInteger<&ConvertOptions::threads>, 1, kMaxThreads},
    {"--help",
     {},
     "show this text and exit",
     [](const OptionSpec&, const std::string&, Parsing&) -> std::optional<ParsedCommand> {
         // A result other than nullopt makes ParseCommandLine return at once, so its closing
         // checks are skipped and "--help" alone does not fail for want of a picture.
         return HelpRequest{};
     }},
    {"--version",
     {},
     "show the version and exit",
     [](const OptionSpec&, const std::string&, Parsing&) -> std::optional<ParsedCommand> {
         return VersionRequest{};
     }},
};

// Names must match in full: a shortened "--pat" finds nothing. The result points into the static
// table, so it stays valid for the whole run; null means the name is unknown.
const OptionSpec* optionNamed(std::string_view name) {
    for (const OptionSpec& option : kOptions) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

// The page formats as --format's help says them: "jpg (default), png, bmp or pdf".
std::string formatsWithDefault() {
    const std::string names = WriterNames();
    // For "jpg, png, bmp, pdf or svg" this finds the comma at 3, so the text becomes "jpg
    // (default), png, ...". It needs at least two names, and the first in the writers' table must
    // stay the default of ConvertOptions::format.
    const std::size_t first = names.find_first_of(", ");
    return names.substr(0, first) + " (default)" + names.substr(first);
}

// The options' part of the usage: each option, its value's name and its help, the help's lines
// from column 20.
std::string optionsUsage() {
    constexpr std::size_t kHelpColumn = 20;
    std::string text;
    for (const OptionSpec& option : kOptions) {
        std::string line = "  " + std::string(option.name);
        if (!option.value.empty()) {
            line += " " + std::string(option.value);
        }
        // "  --pattern N" has 13 characters and is padded to 20. An option of 20 or more would
        // still keep one space before its help, with that first line shifted right.
        line.resize(std::max(kHelpColumn, line.size() + 1), ' ');
        std::string help(option.help);
        // Only the first placeholder is replaced, so a help text can hold one.
        if (const std::size_t at = help.find("%formats%"); at != std::string::npos) {
            help.replace(at, std::string_view("%formats%").size(), formatsWithDefault());
        }
        // The first help line already follows the option's name; the indentation goes after each
        // line break, for the lines below it.
        for (std::size_t at = help.find('\n'); at != std::string::npos;
             at = help.find('\n', at + 1)) {
            help.insert(at + 1, kHelpColumn, ' ');
        }
        text += line + help + "\n";
    }
    return text;
}

}  // namespace

// One name serves as the value of --format and as the extension, so changing it in the writers'
// table also changes the names of the files written.
std::string_view ExtensionOf(PageFormat format) {
    return WriterOf(format).name;
}

unsigned ThreadsPerPicture(const ConvertOptions& options, std::size_t pictures, unsigned cores) {
    // A number given on the command line wins however many pictures there are.
    if (options.threads) {
        return *options.threads;
    }
    // With 8 cores, one picture gets 8 threads and each of five gets 1. The max covers a core
    // count of 0, which hardware_concurrency returns when it cannot tell.
    return pictures == 1 ? std::max(1u, cores) : 1u;
}

// The options' part is built from kOptions, so a new entry shows up by itself. The picture
// extensions, ADJ rules and exit statuses are plain text here and must be kept in step by hand.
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
           "\n" +
           optionsUsage() +
           "\n"
           "Exit status: 0 when every picture was converted, 1 when any failed, 2 for a usage\n"
           "error.\n";
}

std::string VersionText() {
    return std::string("orvane-convert ") + kVersion + "\n";
}

// Works in two steps: the loop applies the arguments from left to right, then the checks between
// options run on the finished result, so they do not depend on the order typed. The first problem
// found is returned and nothing is printed here.
ParsedCommand ParseCommandLine(const std::vector<std::string>& args, unsigned defaultJobs) {
    Parsing parsing;
    ConvertOptions& options = parsing.options;
    options.jobs = defaultJobs == 0 ? 1 : defaultJobs;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded || !arg.starts_with("--")) {
            if (arg.empty()) {
                return UsageError{"an empty name was given"};
            }
            // A mistyped "-x" is reported instead of being looked for as a file. A lone "-" is
            // taken as a name, and a picture whose name starts with a dash can follow "--".
            if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
                return UsageError{"unknown option '" + std::string(arg) + "'"};
            }
            options.inputs.emplace_back(args[i]);
            continue;
        }
        // Only the first "--" ends the options; a second one is taken as the name of a picture or
        // folder.
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // --name=value or --name value
        std::string_view name = arg;
        std::optional<std::string> value;
        // Split at the first equals sign, so "--out=a=b" gives the value "a=b".
        if (const auto equals = arg.find('='); equals != std::string_view::npos) {
            name = arg.substr(0, equals);
            value = std::string(arg.substr(equals + 1));
        }
        const OptionSpec* option = optionNamed(name);
        if (option == nullptr || option->value.empty()) {
            // Refused rather than ignored: "--colorize=no" would otherwise turn colour on.
            if (value) {
                return UsageError{std::string(name) + " takes no value"};
            }
            if (option == nullptr) {
                return UsageError{"unknown option '" + std::string(name) + "'"};
            }
        } else if (!value) {
            if (i + 1 >= args.size()) {
                return UsageError{std::string(name) + " needs a value"};
            }
            // The next argument is taken whatever it looks like, so "--pattern -1" reaches the
            // range check and is reported there. Moving the index on keeps the loop from reading
            // it again as a picture.
            value = args[++i];
        }
        // A flag has no value and is handed an empty string.
        if (std::optional<ParsedCommand> other =
                option->apply(*option, value.value_or(""), parsing)) {
            return *other;
        }
    }
    // The paper is set after the settings are copied in, because that copy overwrites the whole
    // pen, its paper included.
    if (options.pen) {
        options.pen = parsing.paper.settings;
        options.pen->paper = options.paperSize;
    } else if (parsing.paper.settingGiven) {
        return UsageError{
            "--line-mm and --speck-mm2 are for pages made for paper: add --paper-lines"};
    }
    // Runs once the pen is settled, so "--format svg --paper-lines" passes in either order. The
    // rule is read from the writer's own entry, not from the format's name.
    if (const PageWriter& writer = WriterOf(options.format); writer.pagesForPaperOnly) {
        if (!options.pen) {
            return UsageError{"--format " + std::string(writer.name) +
                              " needs pages for paper: add --paper-lines"};
        }
        if (options.withPicture) {
            return UsageError{"--format " + std::string(writer.name) +
                              " holds the page alone: it takes no --with-picture"};
        }
    }
    // Checked after the loop, so a wrong option is reported before a missing picture.
    if (options.inputs.empty()) {
        return UsageError{"no picture or folder given"};
    }
    // "--book all.pdf --format pdf" is refused too: what counts is that --format was given, not
    // which format it names.
    if (options.book && (parsing.formatGiven || options.outDir)) {
        return UsageError{"--book makes one PDF file of every page: it takes no --format or --out"};
    }
    // The catalogue, pool and kernel still have their defaults here, as no option sets them.
    return options;
}

}  // namespace orvane::cli
