// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/language.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace orvane::document {

std::string LanguageCodeOfLocale(std::string_view name) {
    // LANGUAGE lists languages in order of preference; the first is the one used.
    name = name.substr(0, name.find(':'));
    if (name.starts_with("ja")) {
        return "ja";
    }
    // The language part, without a code set ("C.UTF-8") or a modifier ("POSIX@x").
    const std::string_view language = name.substr(0, name.find_first_of(".@"));
    if (language.empty() || language == "C" || language == "POSIX") {
        return "ja";
    }
    return std::string(language);
}

Language LanguageOfLocale(std::string_view name) {
    return LanguageCodeOfLocale(name) == "ja" ? Language::Japanese : Language::English;
}

std::string UserLanguageCode(const std::function<const char*(const char*)>& lookup) {
    constexpr std::array kVariables{"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* variable : kVariables) {
        const char* value = lookup ? lookup(variable) : std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return LanguageCodeOfLocale(value);
        }
    }
    return "ja";
}

Language UserLanguage(const std::function<const char*(const char*)>& lookup) {
    return UserLanguageCode(lookup) == "ja" ? Language::Japanese : Language::English;
}

std::vector<std::string> CatalogueCodesFor(std::string_view code) {
    std::vector<std::string> codes;
    if (code.empty() || code.starts_with("ja")) {
        return codes;
    }
    // A code names a file: only letters, digits, '_' and '-' can be part of one.
    const auto plain = [](std::string_view candidate) {
        return std::all_of(candidate.begin(), candidate.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '_' || c == '-';
        });
    };
    auto add = [&codes, &plain](std::string_view candidate) {
        if (!candidate.empty() && plain(candidate) &&
            std::find(codes.begin(), codes.end(), candidate) == codes.end()) {
            codes.emplace_back(candidate);
        }
    };
    add(code);
    add(code.substr(0, code.find('_')));
    add("en");
    return codes;
}

}  // namespace orvane::document
