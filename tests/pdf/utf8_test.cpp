// SPDX-License-Identifier: GPL-3.0-or-later
// Text for a PDF's document information: file names of any bytes become text the PDF writer
// takes.

#include "pdf/utf8.h"

#include <gtest/gtest.h>

namespace orvane::pdf {
namespace {

// Runs byte strings through InterchangeableUtf8 and compares each result with the exact bytes
// expected. Well-formed text must pass unchanged, while broken sequences and noncharacters must
// come out as U+FFFD, which is EF BF BD in UTF-8. A single test walks the table, so each row
// carries a name for the failure trace.
struct TextCase {
    const char* what;
    std::string_view bytes;
    std::string_view text;
};

TEST(InterchangeableUtf8, keepsWellFormedTextAndReplacesEverythingElse) {
    using namespace std::string_view_literals;
    // Broken input gives one U+FFFD per byte, so the cut E3 81 becomes two and the surrogate ED A0
    // 80 three. A noncharacter is well formed and is replaced whole: the three bytes EF B7 90 give
    // one.
    const TextCase cases[] = {
        {"plain", "cat.jpg", "cat.jpg"},
        {"empty", "", ""},
        {"Japanese", "ねこ.jpg", "ねこ.jpg"},
        {"four bytes", "\xF0\x9F\x90\x88.jpg", "\xF0\x9F\x90\x88.jpg"},
        {"control characters are characters", "a\tb\nc", "a\tb\nc"},
        {"Latin-1 byte", "caf\xE9.jpg", "caf\xEF\xBF\xBD.jpg"},
        {"stray continuation byte", "\x80x", "\xEF\xBF\xBDx"},
        {"cut at the end", "x\xE3\x81", "x\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"cut by another character", "\xE3\x81x", "\xEF\xBF\xBD\xEF\xBF\xBDx"},
        {"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong in three bytes", "\xE0\x80\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"noncharacter U+FDD0, whole", "a\xEF\xB7\x90z", "a\xEF\xBF\xBDz"},
        {"noncharacter U+FFFE", "\xEF\xBF\xBE", "\xEF\xBF\xBD"},
        {"noncharacter U+10FFFF", "\xF4\x8F\xBF\xBF", "\xEF\xBF\xBD"},
        {"U+FFFD itself", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
        {"last before the noncharacters", "\xEF\xB7\x8F", "\xEF\xB7\x8F"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(InterchangeableUtf8(c.bytes), c.text);
    }
}

}  // namespace
}  // namespace orvane::pdf
