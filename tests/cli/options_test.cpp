#include "cli/options.h"

#include <gtest/gtest.h>

namespace orvane::cli {
namespace {

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* problemMentions;  // a word the problem must name
};

void PrintTo(const UsageCase& c, std::ostream* out) { *out << c.name; }

class RefusedCommandLine : public ::testing::TestWithParam<UsageCase> {};

TEST_P(RefusedCommandLine, isAUsageErrorNamingTheProblem) {
    const auto parsed = ParseCommandLine(GetParam().args, 2);
    const auto* error = std::get_if<UsageError>(&parsed);
    ASSERT_NE(error, nullptr);
    EXPECT_NE(error->problem.find(GetParam().problemMentions), std::string::npos) << error->problem;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommandLine,
    ::testing::Values(UsageCase{"noInput", {"--pattern", "3"}, "no picture"},
                      UsageCase{"patternAbove", {"--pattern", "51", "a.jpg"}, "--pattern"},
                      UsageCase{"patternBelow", {"--pattern=-1", "a.jpg"}, "--pattern"},
                      UsageCase{"patternNotNumber", {"--pattern", "5x", "a.jpg"}, "5x"},
                      UsageCase{"toneAbove", {"--tone", "256", "a.jpg"}, "--tone"},
                      UsageCase{"toneMissingValue", {"a.jpg", "--tone"}, "--tone"},
                      UsageCase{"jobsZero", {"--jobs", "0", "a.jpg"}, "--jobs"},
                      UsageCase{"unknownFormat", {"--format", "gif", "a.jpg"}, "gif"},
                      UsageCase{"unknownLongOption", {"--fast", "a.jpg"}, "--fast"},
                      UsageCase{"unknownShortOption", {"-p", "3", "a.jpg"}, "-p"},
                      UsageCase{"flagWithValue", {"--colorize=yes", "a.jpg"}, "--colorize"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, takesEveryOptionInBothForms) {
    const auto parsed = ParseCommandLine({"--pattern", "0", "--tone=128", "--colorize", "--format",
                                          "png", "--out=pages", "--jobs", "3", "--adj", "v.adj",
                                          "--no-adj", "--with-picture", "a.jpg", "pics"},
                                         8);
    const auto* options = std::get_if<ConvertOptions>(&parsed);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->pattern, 0);
    EXPECT_EQ(options->lineTone, 128);
    EXPECT_TRUE(options->colorize);
    EXPECT_EQ(options->format, PageFormat::Png);
    EXPECT_EQ(options->outDir, std::filesystem::path("pages"));
    EXPECT_EQ(options->jobs, 3u);
    EXPECT_EQ(options->adjFile, std::filesystem::path("v.adj"));
    EXPECT_FALSE(options->writeAdj);
    EXPECT_TRUE(options->withPicture);
    EXPECT_EQ(options->inputs, (std::vector<std::filesystem::path>{"a.jpg", "pics"}));
}

TEST(CommandLine, defaultsAndNamesAfterDoubleDash) {
    const auto parsed = ParseCommandLine({"--", "--odd-name.jpg"}, 4);
    const auto* options = std::get_if<ConvertOptions>(&parsed);
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(options->pattern.has_value());
    EXPECT_FALSE(options->lineTone.has_value());
    EXPECT_FALSE(options->adjFile.has_value());
    EXPECT_TRUE(options->writeAdj);
    EXPECT_FALSE(options->withPicture);
    EXPECT_FALSE(options->colorize);
    EXPECT_EQ(options->format, PageFormat::Jpg);
    EXPECT_FALSE(options->outDir.has_value());
    EXPECT_EQ(options->jobs, 4u);
    EXPECT_EQ(options->inputs, (std::vector<std::filesystem::path>{"--odd-name.jpg"}));
}

TEST(CommandLine, helpWinsOverEverythingElse) {
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(ParseCommandLine({"a.jpg", "--help"}, 1)));
}

}  // namespace
}  // namespace orvane::cli
