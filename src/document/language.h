// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language the user reads: Japanese, the program's own, or English.

#include <functional>
#include <string_view>

namespace orvane::document {

enum class Language { Japanese, English };

// The language of a locale name as the environment gives it ("ja_JP.UTF-8", "en_GB", "C",
// or for LANGUAGE a list such as "ja:en", of which the first entry counts): Japanese when it
// begins with "ja", and for the C and POSIX locales (with or without a code set, "C.UTF-8")
// and an empty name; English for every other language.
Language LanguageOfLocale(std::string_view name);

// The user's language: the first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is set and not
// empty decides, by LanguageOfLocale; with none set it is Japanese. `lookup` reads a variable
// (nullptr when it is not set); by default the process environment.
Language UserLanguage(const std::function<const char*(const char*)>& lookup = {});

}  // namespace orvane::document
