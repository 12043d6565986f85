// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text for a PDF file's document information. A file name on Linux is any bytes; the PDF
// writer takes only well-formed UTF-8 of characters meant for interchange, and refuses the
// whole file for anything else.

#include <string>
#include <string_view>

namespace orvane::pdf {

// `bytes` as well-formed UTF-8 of interchangeable characters: every well-formed sequence of
// a character is kept; a byte that begins no such sequence (a stray continuation byte, a cut
// or overlong sequence, a surrogate, a value above U+10FFFF) becomes U+FFFD, as does a whole
// sequence that encodes a noncharacter (U+FDD0 to U+FDEF, and the last two of every plane).
std::string InterchangeableUtf8(std::string_view bytes);

}  // namespace orvane::pdf
