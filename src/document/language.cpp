// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/language.h"

#include <array>
#include <cstdlib>

namespace orvane::document {

Language LanguageOfLocale(std::string_view name) {
    // LANGUAGE lists languages in order of preference; the first is the one used.
    name = name.substr(0, name.find(':'));
    if (name.starts_with("ja")) {
        return Language::Japanese;
    }
    // The language part, without a code set ("C.UTF-8") or a modifier ("POSIX@x").
    const std::string_view language = name.substr(0, name.find_first_of(".@"));
    if (language.empty() || language == "C" || language == "POSIX") {
        return Language::Japanese;
    }
    return Language::English;
}

Language UserLanguage(const std::function<const char*(const char*)>& lookup) {
    constexpr std::array kVariables{"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* variable : kVariables) {
        const char* value = lookup ? lookup(variable) : std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return LanguageOfLocale(value);
        }
    }
    return Language::Japanese;
}

}  // namespace orvane::document
