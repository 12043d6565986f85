// SPDX-License-Identifier: GPL-3.0-or-later
// The user's language, from the locale variables of the environment.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/language.h"

namespace orvane::document {
namespace {

// One row of the table. The environment holds only the variables that are set; a name absent from
// it reads as unset.
struct LanguageCase {
    // Serves as the test's name as well, so it must stay unique after every character other than a
    // letter or digit has become an underscore.
    const char* description;
    std::map<std::string, std::string> environment;
    Language expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LanguageCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const LanguageCase& c, std::ostream* out) {
    *out << c.description;
}

class UserLanguageTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(UserLanguageTest, firstSetVariableDecides) {
    const LanguageCase& c = GetParam();
    const auto lookup = [&c](const char* name) -> const char* {
        const auto found = c.environment.find(name);
        // Answers like getenv: null for an unset variable, but a pointer to an empty string for
        // one set to nothing, so UserLanguage meets both cases. The pointer stays valid because
        // the map belongs to the test's parameter.
        return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(UserLanguage(lookup), c.expected);
}

constexpr Language ja = Language::Japanese;
constexpr Language en = Language::English;

// The order is LANGUAGE, LC_ALL, LC_MESSAGES, LANG. Rows that set two variables give them values
// with different outcomes, so the result shows which one was read. Languages other than Japanese
// count as English, while C, POSIX and nothing set count as Japanese.
INSTANTIATE_TEST_SUITE_P(
    Environments, UserLanguageTest,
    ::testing::Values(
        LanguageCase{"nothing set", {}, ja},
        LanguageCase{"LANG Japanese", {{"LANG", "ja_JP.UTF-8"}}, ja},
        LanguageCase{"LANG English", {{"LANG", "en_US.UTF-8"}}, en},
        LanguageCase{"LANG German", {{"LANG", "de_DE.UTF-8"}}, en},
        LanguageCase{"LANG C", {{"LANG", "C"}}, ja},
        LanguageCase{"LANG C.UTF-8", {{"LANG", "C.UTF-8"}}, ja},
        LanguageCase{"LANG POSIX", {{"LANG", "POSIX"}}, ja},
        LanguageCase{"LC_MESSAGES over LANG", {{"LC_MESSAGES", "en_GB"}, {"LANG", "ja_JP"}}, en},
        LanguageCase{
            "LC_ALL over LC_MESSAGES", {{"LC_ALL", "ja_JP.eucJP"}, {"LC_MESSAGES", "fr_FR"}}, ja},
        LanguageCase{"LANGUAGE over all", {{"LANGUAGE", "en"}, {"LC_ALL", "ja_JP.UTF-8"}}, en},
        LanguageCase{"LANGUAGE list, Japanese first", {{"LANGUAGE", "ja:en"}}, ja},
        LanguageCase{"LANGUAGE list, Japanese second",
                     {{"LANGUAGE", "en_US:ja"}, {"LANG", "ja_JP.UTF-8"}},
                     en},
        LanguageCase{"an empty variable is not set", {{"LANGUAGE", ""}, {"LANG", "en_US"}}, en},
        LanguageCase{"C in the first set variable wins over a later language",
                     {{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}},
                     ja}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) {
        std::string name;
        for (const char* p = info.param.description; *p != '\0'; ++p) {
            // GoogleTest allows no spaces or punctuation in these names: "LANG C.UTF-8" becomes
            // "LANG_C_UTF_8". The cast is needed because isalnum is undefined for a negative char.
            name += std::isalnum(static_cast<unsigned char>(*p)) != 0 ? *p : '_';
        }
        return name;
    });

// The code names the catalogue of a language; Japanese, the program's own, has none.
TEST(LanguageCode, keepsTheRegionAndDropsCodeSetAndModifier) {
    // The code ends at the first dot, at sign or colon: "de_DE.UTF-8@euro" is cut to "de_DE",
    // "pt_BR:en" to "pt_BR".
    const std::pair<const char*, const char*> cases[] = {
        {"ja_JP.UTF-8", "ja"}, {"C.UTF-8", "ja"},     {"", "ja"},
        {"POSIX", "ja"},       {"en_GB", "en_GB"},    {"de_DE.UTF-8@euro", "de_DE"},
        {"fr", "fr"},          {"pt_BR:en", "pt_BR"}, {"sr@latin", "sr"},
    };
    for (const auto& [locale, code] : cases) {
        SCOPED_TRACE(locale);
        EXPECT_EQ(LanguageCodeOfLocale(locale), code);
    }
    const std::map<std::string, std::string> environment{{"LC_MESSAGES", "de_AT.UTF-8"}};
    EXPECT_EQ(UserLanguageCode([&environment](const char* name) -> const char* {
                  const auto found = environment.find(name);
                  return found == environment.end() ? nullptr : found->second.c_str();
              }),
              "de_AT");
}

TEST(CatalogueCodes, triedFromTheRegionToTheLanguageToEnglish) {
    using Codes = std::vector<std::string>;
    EXPECT_EQ(CatalogueCodesFor("ja"), Codes{});
    EXPECT_EQ(CatalogueCodesFor("en"), Codes{"en"});
    // Language and last resort are both "en" here, and it is listed once.
    EXPECT_EQ(CatalogueCodesFor("en_GB"), (Codes{"en_GB", "en"}));
    EXPECT_EQ(CatalogueCodesFor("pt_BR"), (Codes{"pt_BR", "pt", "en"}));
    EXPECT_EQ(CatalogueCodesFor("fr"), (Codes{"fr", "en"}));
    // A code is part of a file name: one that could reach another folder is never tried.
    EXPECT_EQ(CatalogueCodesFor("../../tmp/x"), Codes{"en"});
    // The code is dropped whole, not cut at the slash, or "de" would be tried before "en".
    EXPECT_EQ(CatalogueCodesFor("de/x_DE"), Codes{"en"});
}

TEST(UserLanguage, readsTheProcessEnvironmentByDefault) {
    // LANGUAGE comes first, so setting it alone decides; the old value is put back.
    const char* old = std::getenv("LANGUAGE");
    // Copied before the first setenv, which may invalidate the pointer from getenv. nullopt keeps
    // an unset variable apart from an empty one.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("LANGUAGE", "en_US", 1);
    // EXPECT and not ASSERT: a failure must still reach the lines that restore the variable.
    EXPECT_EQ(UserLanguage(), Language::English);
    setenv("LANGUAGE", "ja_JP", 1);
    // The second call sees the new value, so the answer must not be cached between calls.
    EXPECT_EQ(UserLanguage(), Language::Japanese);
    if (saved) {
        setenv("LANGUAGE", saved->c_str(), 1);
    } else {
        unsetenv("LANGUAGE");
    }
}

}  // namespace
}  // namespace orvane::document
