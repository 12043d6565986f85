// SPDX-License-Identifier: GPL-3.0-or-later
// Compiled translation catalogues read without Qt: what a catalogue translates, what it leaves
// as written, malformed catalogues refused whole, and the catalogue of the user's language
// found among the folders. Whether the reader agrees with Qt's own on the real catalogues is
// tested with the window (tests/ui/translations_test.cpp).

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "document/catalogue.h"
#include "support/test_support.h"

namespace orvane::document {
namespace {

using Bytes = std::vector<std::uint8_t>;

void PutWord(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void PutField(Bytes& out, std::uint8_t tag, const Bytes& value) {
    out.push_back(tag);
    PutWord(out, static_cast<std::uint32_t>(value.size()));
    out.insert(out.end(), value.begin(), value.end());
}

Bytes Utf8(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

Bytes Utf16(std::u16string_view text) {
    Bytes out;
    for (char16_t unit : text) {
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
        out.push_back(static_cast<std::uint8_t>(unit));
    }
    return out;
}

struct Message {
    std::string context;
    std::string source;
    std::u16string translation;
};

// A catalogue laid out as lrelease lays one out: the signature, a block the reader passes
// over, then the messages, each with its translation, an empty comment, its source and its
// context.
Bytes Catalogue(const std::vector<Message>& messages) {
    Bytes out{0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
              0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
    PutField(out, 0xa7, Utf8("en"));
    Bytes block;
    for (const Message& message : messages) {
        PutField(block, 3, Utf16(message.translation));
        PutField(block, 8, {});
        PutField(block, 6, Utf8(message.source));
        PutField(block, 7, Utf8(message.context));
        block.push_back(1);
    }
    PutField(out, 0x69, block);
    return out;
}

const std::vector<Message> kMessages{
    {"messages", "ぬり絵", u"Orvane"},
    {"messages", "このファイル形式には対応していません。", u"This type of file is not supported."},
    {"form", "色付け", u"Color"},
    // Beyond the basic plane: a surrogate pair, and a lone surrogate.
    {"form", "猫", u"\U0001F408 cat"},
    {"form", "壊れた",
     u"a\xD800"
     u"b"},
};

TEST(MessageCatalogue, translatesUnderItsContextAndLeavesOtherTextsAsWritten) {
    const auto catalogue = MessageCatalogue::Parse(Catalogue(kMessages));
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(catalogue->size(), kMessages.size());
    EXPECT_EQ(catalogue->translate("messages", "ぬり絵"), "Orvane");
    EXPECT_EQ(catalogue->translate("messages", "このファイル形式には対応していません。"),
              "This type of file is not supported.");
    EXPECT_EQ(catalogue->translate("form", "猫"), "\xF0\x9F\x90\x88 cat");
    EXPECT_EQ(catalogue->translate("form", "壊れた"),
              "a\xEF\xBF\xBD"
              "b");
    // Another context, or a text the catalogue does not hold: the program's own words.
    EXPECT_EQ(catalogue->translate("form", "ぬり絵"), "ぬり絵");
    EXPECT_EQ(catalogue->translate("messages", "メモリが取得出来ません。"),
              "メモリが取得出来ません。");
}

TEST(MessageCatalogue, anAbsentTranslationLeavesTheText) {
    Bytes block;
    block.push_back(3);
    PutWord(block, 0xffffffff);  // no translation, as opposed to an empty one
    PutField(block, 6, Utf8("初期設定"));
    PutField(block, 7, Utf8("form"));
    block.push_back(1);
    Bytes bytes = Catalogue({});
    bytes.resize(bytes.size() - 5);  // the empty block of messages
    PutField(bytes, 0x69, block);
    const auto catalogue = MessageCatalogue::Parse(bytes);
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(catalogue->size(), 0u);
    EXPECT_EQ(catalogue->translate("form", "初期設定"), "初期設定");
}

TEST(MessageCatalogue, refusesWhatIsNotAWholeCatalogue) {
    const Bytes whole = Catalogue(kMessages);
    // Cut anywhere after the signature, a block or a field runs past the end.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        // The signature and whole blocks alone are a catalogue, with nothing translated.
        const auto catalogue = MessageCatalogue::Parse(cut);
        EXPECT_TRUE(!catalogue || catalogue->size() == 0);
    }
    Bytes signature = whole;
    signature[0] ^= 1;
    EXPECT_FALSE(MessageCatalogue::Parse(signature));
    // A field of a kind that no catalogue has.
    Bytes unknown = Catalogue({});
    unknown.resize(unknown.size() - 5);
    PutField(unknown, 0x69, Bytes{0x42, 0, 0, 0, 0, 1});
    EXPECT_FALSE(MessageCatalogue::Parse(unknown));
}

TEST(MessageCatalogue, loadsOnlyRegularFiles) {
    testing::TempDir folder;
    testing::WriteBytes(folder / "orvane_en.qm", Catalogue(kMessages));
    EXPECT_TRUE(MessageCatalogue::Load(folder / "orvane_en.qm"));
    EXPECT_FALSE(MessageCatalogue::Load(folder / "missing.qm"));
    EXPECT_FALSE(MessageCatalogue::Load(folder.path()));
}

TEST(UserCatalogue, theUsersLanguageThenItsLanguageThenEnglishFromTheFirstFolder) {
    testing::TempDir first;
    testing::TempDir second;
    testing::WriteBytes(first / "orvane_en.qm", Catalogue({{"form", "色付け", u"Color"}}));
    testing::WriteBytes(second / "orvane_en.qm", Catalogue({{"form", "色付け", u"Colour"}}));
    testing::WriteBytes(second / "orvane_de.qm", Catalogue({{"form", "色付け", u"Farbe"}}));
    testing::WriteBytes(second / "orvane_pt.qm", Bytes{1, 2, 3});  // unreadable: passed over
    const std::vector<std::filesystem::path> folders{first.path(), second.path()};
    const std::map<std::string, std::string> cases{
        {"ja_JP.UTF-8", ""}, {"C.UTF-8", ""},    {"en_US.UTF-8", "Color"},
        {"de_AT", "Farbe"},  {"fr_FR", "Color"}, {"pt_BR.UTF-8", "Color"},
    };
    for (const auto& [language, expected] : cases) {
        SCOPED_TRACE(language);
        // A structured binding is copied into a name of its own: clang 14 cannot capture one.
        const std::string& locale = language;
        const auto catalogue = UserCatalogue(folders, [&locale](const char* name) -> const char* {
            return std::string_view(name) == "LANG" ? locale.c_str() : nullptr;
        });
        if (expected.empty()) {
            EXPECT_FALSE(catalogue);
        } else {
            ASSERT_TRUE(catalogue);
            EXPECT_EQ(catalogue->translate("form", "色付け"), expected);
        }
    }
    // No catalogue at all: the program's own texts.
    testing::TempDir empty;
    EXPECT_FALSE(UserCatalogue({empty.path()}, [](const char*) -> const char* { return "en_US"; }));
}

}  // namespace
}  // namespace orvane::document
