// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language the user reads: Japanese, the program's own, or another one. The program's texts
// are written in Japanese; every other language is a translation catalogue, English the one
// that stands in for any language without a catalogue of its own.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::document {

enum class Language { Japanese, English };

// The language code of a locale name as the environment gives it ("ja_JP.UTF-8", "en_GB", "C",
// or for LANGUAGE a list such as "ja:en", of which the first entry counts): "ja" when it begins
// with "ja", and for the C and POSIX locales (with or without a code set, "C.UTF-8") and an
// empty name; otherwise the name without its code set and modifier ("en_GB", "de_DE", "fr").
std::string LanguageCodeOfLocale(std::string_view name);

// The language of a locale name: Japanese when its code is "ja", English for every other one.
Language LanguageOfLocale(std::string_view name);

// The code of the user's language: the first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is
// set and not empty decides, by LanguageCodeOfLocale; with none set it is "ja". `lookup` reads a
// variable (nullptr when it is not set); by default the process environment.
std::string UserLanguageCode(const std::function<const char*(const char*)>& lookup = {});

// The user's language, by the same rule: Japanese when the code is "ja", else English.
Language UserLanguage(const std::function<const char*(const char*)>& lookup = {});

// The language codes whose catalogues serve a language code, in the order they are tried: the
// code itself, its language without the region ("pt_BR", then "pt"), then "en", which stands in
// for every language without a catalogue. Empty for Japanese, which needs none.
std::vector<std::string> CatalogueCodesFor(std::string_view code);

}  // namespace orvane::document
