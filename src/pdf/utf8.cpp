// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/utf8.h"

#include "fileio/utf8.h"

namespace orvane::pdf {
namespace {

// Walks the input from front to back, copying each acceptable sequence unchanged and putting
// U+FFFD in place of the rest.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool isNoncharacter(char32_t code) {
    // The mask ignores bit 0 and the plane, so U+1FFFE and U+1FFFF both give 0xFFFE.
    return (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;
}

}  // namespace

std::string InterchangeableUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t code = 0;
        const std::size_t length = fileio::Utf8SequenceAt(bytes, code);
        if (length == 0) {
            text += kReplacement;
            // Skipping a single byte lets a valid sequence right after it still be found.
            bytes.remove_prefix(1);
            continue;
        }
        if (isNoncharacter(code)) {
            text += kReplacement;
        } else {
            text += bytes.substr(0, length);
        }
        bytes.remove_prefix(length);
    }
    return text;
}

}  // namespace orvane::pdf
