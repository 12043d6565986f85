// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UTF-8 as a file name may hold it: a name on Linux is any bytes, so whoever shows one (on a
// terminal, in a PDF file's information) decodes it a sequence at a time and decides what to do
// with the bytes that begin no character.

#include <cstddef>
#include <string_view>

namespace orvane::fileio {

// The length of the well-formed UTF-8 sequence at the start of `bytes`, with its character in
// `code`; 0 when none begins there (an empty view, a stray continuation byte, a cut or overlong
// sequence, a surrogate, a value above U+10FFFF).
inline std::size_t Utf8SequenceAt(std::string_view bytes, char32_t& code) {
    if (bytes.empty()) {
        return 0;
    }
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t least = 0;  // the smallest character of this length: anything less is overlong
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(i) & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

}  // namespace orvane::fileio
