// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/wording.h"

namespace orvane::cli {

std::string Reason(const document::MessageCatalogue* catalogue, std::string_view message,
                   std::string_view detail) {
    const std::string words =
        catalogue != nullptr ? catalogue->translate("messages", message) : std::string(message);
    std::string line;
    for (char c : words) {
        if (c == '\n') {
            // A blank goes in only after text that does not already end in one, so "a\n\nb"
            // becomes "a b" and a leading break leaves nothing.
            if (!line.empty() && line.back() != ' ') {
                line += ' ';
            }
        } else {
            line += c;
        }
    }
    if (detail.empty()) {
        return line;
    }
    // Only the ASCII full stop is moved behind the bracket; "。" ends in another byte and stays
    // put.
    const bool fullStop = !line.empty() && line.back() == '.';
    if (fullStop) {
        line.pop_back();
    }
    line += " (";
    line += detail;
    line += ')';
    if (fullStop) {
        line += '.';
    }
    return line;
}

}  // namespace orvane::cli
