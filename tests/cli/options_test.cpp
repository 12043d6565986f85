// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/options.h"
#include "picture/picture_format.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "orvane_version.h"

namespace orvane::cli {
namespace {

// Checks how the words of a command line become either settings or a refusal. ParseCommandLine
// returns a variant, and each test asks which alternative it holds before reading a field. A table
// of UsageCase rows drives the refused lines through one parameterized test, and separate tests
// cover accepted lines, help and version. ThreadsPerPicture, UsageText and VersionText are called
// directly. The tests share no state, so they can run in any order.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* problemMentions;  // a word the problem must name
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UsageCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const UsageCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedCommandLine : public ::testing::TestWithParam<UsageCase> {};

TEST_P(RefusedCommandLine, isAUsageErrorNamingTheProblem) {
    // The second argument is the number of jobs used when --jobs is absent; no row here depends on
    // it.
    const auto parsed = ParseCommandLine(GetParam().args, 2);
    const auto* error = std::get_if<UsageError>(&parsed);
    // get_if gives null when the line was accepted. The assertion ends the test there, because the
    // next line dereferences the pointer.
    ASSERT_NE(error, nullptr);
    // Only a fragment is searched for, so the wording around it may change freely. Where the
    // fragment is the bad value, such as "5x", the message must quote what the user typed.
    EXPECT_NE(error->problem.find(GetParam().problemMentions), std::string::npos) << error->problem;
}

// Apart from noInput, each row names a picture, so a missing picture cannot be the cause of its
// refusal. In the rows for a missing value the picture comes first: placed last, a.jpg would be
// taken as the value. The names become parts of test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommandLine,
    ::testing::Values(
        UsageCase{"noInput", {"--pattern", "3"}, "no picture"},
        UsageCase{"patternAbove", {"--pattern", "51", "a.jpg"}, "--pattern"},
        UsageCase{"patternBelow", {"--pattern=-1", "a.jpg"}, "--pattern"},
        UsageCase{"patternNotNumber", {"--pattern", "5x", "a.jpg"}, "5x"},
        UsageCase{"patternTwoSigns", {"--pattern", "+-0", "a.jpg"}, "+-0"},
        UsageCase{"toneTwoPlusSigns", {"--tone=++5", "a.jpg"}, "++5"},
        UsageCase{"toneAbove", {"--tone", "256", "a.jpg"}, "--tone"},
        UsageCase{"toneMissingValue", {"a.jpg", "--tone"}, "--tone"},
        UsageCase{"jobsZero", {"--jobs", "0", "a.jpg"}, "--jobs"},
        UsageCase{"threadsZero", {"--threads", "0", "a.jpg"}, "--threads"},
        UsageCase{"threadsAbove", {"--threads=257", "a.jpg"}, "1 to 256"},
        UsageCase{"threadsNotNumber", {"--threads", "all", "a.jpg"}, "all"},
        UsageCase{"threadsMissingValue", {"a.jpg", "--threads"}, "--threads"},
        UsageCase{"unknownFormat", {"--format", "gif", "a.jpg"}, "gif"},
        UsageCase{"unknownLongOption", {"--fast", "a.jpg"}, "--fast"},
        UsageCase{"unknownShortOption", {"-p", "3", "a.jpg"}, "-p"},
        UsageCase{"flagWithValue", {"--colorize=yes", "a.jpg"}, "--colorize"},
        UsageCase{"lineWidthZero", {"--paper-lines", "--line-mm", "0", "a.jpg"}, "--line-mm"},
        UsageCase{"lineWidthNegative", {"--paper-lines", "--line-mm=-0.5", "a.jpg"}, "-0.5"},
        UsageCase{"lineWidthHuge", {"--paper-lines", "--line-mm", "1e9", "a.jpg"}, "1e9"},
        UsageCase{"lineWidthNotANumber", {"--paper-lines", "--line-mm=nan", "a.jpg"}, "nan"},
        UsageCase{"lineWidthMissing", {"a.jpg", "--paper-lines", "--line-mm"}, "--line-mm"},
        UsageCase{"speckNegative", {"--paper-lines", "--speck-mm2=-1", "a.jpg"}, "--speck-mm2"},
        UsageCase{"paperSettingWithoutTheMode", {"--line-mm", "0.8", "a.jpg"}, "--paper-lines"},
        UsageCase{"speckWithoutTheMode", {"--speck-mm2=2", "--paper=a3", "a.jpg"}, "--paper-lines"},
        UsageCase{"unknownPaper", {"--paper", "a6", "a.jpg"}, "a6"},
        UsageCase{"paperMissingValue", {"a.jpg", "--paper"}, "--paper"},
        UsageCase{"unknownOrientation", {"--orientation=upright", "a.jpg"}, "upright"},
        UsageCase{"bookNotPdf", {"--book", "class.jpg", "a.jpg"}, "class.jpg"},
        UsageCase{"bookWithoutStem", {"--book", ".pdf", "a.jpg"}, "--book"},
        UsageCase{"bookIsAFolder", {"--book", "out/", "a.jpg"}, "--book"},
        UsageCase{"bookWithFormat", {"--format", "pdf", "--book=c.pdf", "a.jpg"}, "--format"},
        UsageCase{"bookWithOut", {"--book=c.pdf", "--out", "o", "a.jpg"}, "--out"},
        UsageCase{"svgOfADefaultPage", {"--format", "svg", "a.jpg"}, "needs pages for paper"},
        UsageCase{"svgWithPicture",
                  {"--paper-lines", "--format=svg", "--with-picture", "a.jpg"},
                  "--with-picture"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, takesEveryOptionInBothForms) {
    // The values differ from the defaults, so an ignored option shows up: --jobs 3 against the 8
    // passed in, png against jpg. Pattern 0 and 256 threads are also the ends of their ranges, and
    // must be accepted. --adj and --no-adj may stand together, each setting its own field.
    const auto parsed = ParseCommandLine(
        {"--pattern", "0", "--tone=128", "--colorize", "--format", "png", "--out=pages", "--jobs",
         "3", "--adj", "v.adj", "--no-adj", "--with-picture", "--threads=256", "a.jpg", "pics"},
        8);
    const auto* options = std::get_if<ConvertOptions>(&parsed);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->pattern, 0);
    EXPECT_EQ(options->lineTone, 128);
    EXPECT_TRUE(options->colorize);
    EXPECT_EQ(options->format, PageFormat::Png);
    EXPECT_EQ(options->outDir, std::filesystem::path("pages"));
    EXPECT_EQ(options->jobs, 3u);
    EXPECT_EQ(options->threads, 256u);
    EXPECT_EQ(options->adjFile, std::filesystem::path("v.adj"));
    EXPECT_FALSE(options->writeAdj);
    EXPECT_TRUE(options->withPicture);
    // Bare words are kept in the order given. Neither is created on disk here, so parsing must not
    // depend on their existence.
    EXPECT_EQ(options->inputs, (std::vector<std::filesystem::path>{"a.jpg", "pics"}));
}

// The sheets of PDF files: paper and orientation named in any case; a book's name ends in .pdf
// in any case.
TEST(CommandLine, takesThePaperTheOrientationAndTheBook) {
    // There is no --format or --out on this line, since either one beside --book is refused.
    const auto parsed = ParseCommandLine({"--paper=B5", "--orientation", "Landscape", "--book",
                                          "out/Class.PDF", "--with-picture", "pics"},
                                         2);
    const auto* options = std::get_if<ConvertOptions>(&parsed);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->paperSize, layout::Paper::B5);
    EXPECT_EQ(options->orientation, layout::Orientation::Landscape);
    // Ignoring case applies to the check of the ending only: the path keeps its capitals.
    EXPECT_EQ(options->book, std::filesystem::path("out/Class.PDF"));
    EXPECT_TRUE(options->withPicture);

    const auto pdf = ParseCommandLine({"--format", "pdf", "--paper", "letter", "a.jpg"}, 2);
    // Checked first because std::get throws when the variant holds another alternative.
    ASSERT_TRUE(std::holds_alternative<ConvertOptions>(pdf));
    EXPECT_EQ(std::get<ConvertOptions>(pdf).format, PageFormat::Pdf);
    EXPECT_EQ(std::get<ConvertOptions>(pdf).paperSize, layout::Paper::Letter);
    EXPECT_FALSE(std::get<ConvertOptions>(pdf).book.has_value());
}

TEST(CommandLine, defaultsAndNamesAfterDoubleDash) {
    // After "--" a word with leading dashes is a picture. Without it, this name would be refused
    // as an unknown option, as --fast is.
    const auto parsed = ParseCommandLine({"--", "--odd-name.jpg"}, 4);
    const auto* options = std::get_if<ConvertOptions>(&parsed);
    ASSERT_NE(options, nullptr);
    // An empty optional means "not given", which the number 0 could not express, as 0 is a valid
    // pattern.
    EXPECT_FALSE(options->pattern.has_value());
    EXPECT_FALSE(options->lineTone.has_value());
    EXPECT_FALSE(options->adjFile.has_value());
    EXPECT_TRUE(options->writeAdj);
    EXPECT_FALSE(options->withPicture);
    EXPECT_FALSE(options->colorize);
    EXPECT_EQ(options->format, PageFormat::Jpg);
    EXPECT_FALSE(options->outDir.has_value());
    EXPECT_EQ(options->jobs, 4u);
    // Left empty so that ThreadsPerPicture can choose once the number of pictures is known.
    EXPECT_FALSE(options->threads.has_value());
    EXPECT_FALSE(options->book.has_value());
    EXPECT_EQ(options->paperSize, layout::Paper::A4);
    EXPECT_EQ(options->orientation, layout::Orientation::Auto);
    EXPECT_EQ(options->inputs, (std::vector<std::filesystem::path>{"--odd-name.jpg"}));
}

TEST(CommandLine, pagesForPaperTakeTheirSettingsOrTheDefaults) {
    struct Case {
        std::vector<std::string> args;
        // What options->pen must hold: nothing unless --paper-lines is given.
        std::optional<engine::PenSettings> paper;
    };
    // In the fourth row --paper-lines comes after the settings that need it, so that need can be
    // judged only once the whole line is read. The last row shows that "+.8" reads as 0.8 and that
    // a speck size of 0 is valid, although a line width of 0 is refused.
    const Case cases[] = {
        {{"a.jpg"}, std::nullopt},
        // --paper alone is the sheet of PDF files: it does not switch pages for paper on.
        {{"--paper", "a3", "--format=pdf", "a.jpg"}, std::nullopt},
        {{"--paper-lines", "a.jpg"}, engine::PenSettings{}},
        {{"--line-mm", "0.3", "--paper=LETTER", "--speck-mm2", "2.5", "--paper-lines", "a.jpg"},
         engine::PenSettings{layout::Paper::Letter, 0.3, 2.5}},
        {{"--paper-lines", "--line-mm=+.8", "--paper", "b5", "--speck-mm2=0", "a.jpg"},
         engine::PenSettings{layout::Paper::B5, 0.8, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto parsed = ParseCommandLine(c.args, 1);
        const auto* options = std::get_if<ConvertOptions>(&parsed);
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->pen, c.paper);
    }
}

// A given number wins whatever the other two are: 2 threads for 40 pictures on 8 cores stays 2.
// Otherwise one picture gets all 8 cores, and 40 pictures or none get 1.
TEST(CommandLine, threadsPerPictureAreAllCoresForALonePictureElseOne) {
    struct Case {
        const char* name;
        std::optional<unsigned> given;
        std::size_t pictures;
        // 0 means the count is unknown, as std::thread::hardware_concurrency may report; the
        // result must still be at least 1.
        unsigned cores;
        unsigned expected;
    };
    const Case cases[] = {
        {"lone picture", std::nullopt, 1, 8, 8},  {"several pictures", std::nullopt, 40, 8, 1},
        {"no picture", std::nullopt, 0, 8, 1},    {"cores unknown", std::nullopt, 1, 0, 1},
        {"given for a lone picture", 3, 1, 8, 3}, {"given for several", 2, 40, 8, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConvertOptions options;
        options.threads = c.given;
        EXPECT_EQ(ThreadsPerPicture(options, c.pictures, c.cores), c.expected);
    }
}

TEST(CommandLine, helpWinsOverEverythingElse) {
    // --help stands after a picture, so a line that would otherwise convert still yields the help
    // request.
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(ParseCommandLine({"a.jpg", "--help"}, 1)));
}

// The usage text names the pictures a folder is searched for: the table of formats' extensions,
// in its order.
TEST(CommandLine, usageNamesEveryFamilysExtensions) {
    // Joined as the usage text writes it: extensions "a" and "b" would give "*.a, *.b".
    std::string listed;
    for (const picture::PictureFormatInfo& format : picture::PictureFormats()) {
        for (const std::string_view extension : format.extensions) {
            listed += (listed.empty() ? "*." : ", *.") + std::string(extension);
        }
    }
    std::string usage = UsageText();
    // The usage text is wrapped, so the list may run over a line end. Each newline becomes one
    // space, which matches only if the continued line has no indent.
    std::replace(usage.begin(), usage.end(), '\n', ' ');
    // The words on both sides pin the ends of the list, so an extension too many in the usage text
    // fails as well as one missing.
    EXPECT_NE(usage.find("subfolders: " + listed + " in any case)"), std::string::npos) << listed;
}

TEST(CommandLine, versionIsTheProgramsOneVersionNumber) {
    EXPECT_TRUE(
        std::holds_alternative<VersionRequest>(ParseCommandLine({"--version", "a.jpg"}, 1)));
    // --version is a flag: a value attached to it is a usage error, as with --colorize=yes.
    EXPECT_TRUE(std::holds_alternative<UsageError>(ParseCommandLine({"--version=2"}, 1)));
    EXPECT_EQ(VersionText(), "orvane-convert " + std::string(kVersion) + "\n");
    EXPECT_NE(UsageText().find("--version"), std::string::npos);
}

}  // namespace
}  // namespace orvane::cli
