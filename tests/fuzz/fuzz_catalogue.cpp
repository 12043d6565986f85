// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: reading a compiled translation catalogue. Whatever the bytes, the reader stays
// inside them, and every translation it gives back is well-formed UTF-8.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "document/catalogue.h"

namespace {

bool WellFormedUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80       ? 1
                                   : lead >> 5 == 6  ? 2
                                   : lead >> 4 == 14 ? 3
                                   : lead >> 3 == 30 ? 4
                                                     : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto catalogue = orvane::document::MessageCatalogue::Parse(std::span(data, size));
    if (catalogue) {
        // The texts of the real catalogues, under their contexts.
        for (const char* context : {"messages", "menus", "form", "language", ""}) {
            for (const char* source : {"ぬり絵", "ファイル(&F)", "色付け", "日本語", ""}) {
                if (!WellFormedUtf8(catalogue->translate(context, source))) {
                    std::abort();
                }
            }
        }
    }
    return 0;
}
