// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/catalogue.h"

#include <array>
#include <fstream>
#include <iterator>

#include "document/language.h"

namespace orvane::document {

namespace {

constexpr std::array<std::uint8_t, 16> kSignature{0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                                  0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
constexpr std::uint8_t kMessagesBlock = 0x69;

enum Field : std::uint8_t {
    kEnd = 1,
    kTranslation = 3,
    kObsolete = 5,
    kSourceText = 6,
    kContext = 7,
    kComment = 8,
};

// A translation that is absent, as opposed to empty.
constexpr std::uint32_t kNoTranslation = 0xffffffff;

// 16 · 2^20 = 16777216 bytes. Load holds both the size the file system reports and the bytes
// really read to this limit.
constexpr std::uintmax_t kLargestCatalogue = 16u << 20;

// Reads the bytes from front to back; every read checks that the bytes are there.
class Reader {
public:
    // Only a view is kept, so the bytes must outlive the reader and every span it hands out.
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool atEnd() const { return at_ == bytes_.size(); }
    // at_ never passes the end, so this cannot wrap. The reads compare against it instead of
    // adding a length to at_, which a huge length could overflow. A read that fails moves nothing.
    std::size_t left() const { return bytes_.size() - at_; }

    bool byte(std::uint8_t& value) {
        if (left() < 1) {
            return false;
        }
        value = bytes_[at_++];
        return true;
    }
    bool word(std::uint32_t& value) {
        if (left() < 4) {
            return false;
        }
        // The highest byte comes first: 00 00 01 02 gives 258.
        value = static_cast<std::uint32_t>(bytes_[at_]) << 24 |
                static_cast<std::uint32_t>(bytes_[at_ + 1]) << 16 |
                static_cast<std::uint32_t>(bytes_[at_ + 2]) << 8 | bytes_[at_ + 3];
        at_ += 4;
        return true;
    }
    bool bytes(std::size_t count, std::span<const std::uint8_t>& value) {
        if (left() < count) {
            return false;
        }
        value = bytes_.subspan(at_, count);
        at_ += count;
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Appends one code point in one to four bytes, the lead byte telling how many: U+20AC becomes e2
// 82 ac. Surrogates are not checked for here; Utf8FromUtf16 replaces them beforehand.
void AppendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xc0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xe0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        text += static_cast<char>(0xf0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (c & 0x3f));
    }
}

// UTF-16 big-endian to UTF-8; a surrogate without its partner becomes U+FFFD.
std::string Utf8FromUtf16(std::span<const std::uint8_t> bytes) {
    std::string text;
    // A first estimate only: a two-byte unit can need three bytes in UTF-8, and the string then
    // grows.
    text.reserve(bytes.size());
    // An odd byte at the end belongs to no unit and is dropped.
    const std::size_t units = bytes.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = static_cast<char32_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
        if (unit >= 0xd800 && unit < 0xdc00 && i + 1 < units) {
            const char32_t low = static_cast<char32_t>(bytes[2 * i + 2] << 8 | bytes[2 * i + 3]);
            if (low >= 0xdc00 && low < 0xe000) {
                // Each half carries ten bits: d83d de00 gives 0x10000 + (0x3d << 10) + 0x200 =
                // U+1F600. The extra step of i then skips the low half, which would otherwise be
                // taken for a lone surrogate.
                AppendUtf8(text, 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00));
                ++i;
                continue;
            }
        }
        AppendUtf8(text, unit >= 0xd800 && unit < 0xe000 ? char32_t{0xfffd} : unit);
    }
    return text;
}

// The zero byte keeps the two parts apart: without it, "ab" with "c" and "a" with "bc" would share
// a key. Parse and translate must both build their keys here.
std::string KeyOf(std::string_view context, std::string_view source) {
    std::string key(context);
    key += '\0';
    key += source;
    return key;
}

}  // namespace

// Walks the tagged blocks after the signature and, inside a messages block, the tagged fields of
// each message. Whatever is cut short or unknown within a message gives up the whole file, so no
// half-read catalogue is returned. A signature with nothing after it gives an empty catalogue.
std::optional<MessageCatalogue> MessageCatalogue::Parse(std::span<const std::uint8_t> bytes) {
    Reader file(bytes);
    std::span<const std::uint8_t> signature;
    if (!file.bytes(kSignature.size(), signature) ||
        !std::equal(signature.begin(), signature.end(), kSignature.begin())) {
        return std::nullopt;
    }
    MessageCatalogue catalogue;
    while (!file.atEnd()) {
        std::uint8_t tag = 0;
        std::uint32_t length = 0;
        std::span<const std::uint8_t> block;
        if (!file.byte(tag) || !file.word(length) || !file.bytes(length, block)) {
            return std::nullopt;
        }
        if (tag != kMessagesBlock) {
            continue;  // hashes, contexts, plural rules, the language: not needed here
        }
        Reader messages(block);
        while (!messages.atEnd()) {
            // Declared afresh for each message, so one that lacks a context or translation does
            // not inherit the previous one's.
            std::optional<std::string> translation;
            std::string source;
            std::string context;
            for (;;) {
                std::uint8_t field = 0;
                if (!messages.byte(field)) {
                    return std::nullopt;
                }
                if (field == kEnd) {
                    break;
                }
                // This field is a bare four-byte word, with no length before it, so it has to be
                // handled before the length is read below.
                if (field == kObsolete) {
                    std::uint32_t ignored = 0;
                    if (!messages.word(ignored)) {
                        return std::nullopt;
                    }
                    continue;
                }
                // The layout of an unknown field is not known, so there is no telling where the
                // next one starts.
                if (field != kTranslation && field != kSourceText && field != kContext &&
                    field != kComment) {
                    return std::nullopt;
                }
                std::uint32_t size = 0;
                if (!messages.word(size)) {
                    return std::nullopt;
                }
                // Tested before the bytes are read, since as a length this value would run past
                // the block and fail the file. The translation stays unset, unlike one of size 0,
                // which is set to an empty text.
                if (field == kTranslation && size == kNoTranslation) {
                    continue;
                }
                std::span<const std::uint8_t> value;
                // Comments are read too, though not kept, to get past them to the next field.
                if (!messages.bytes(size, value)) {
                    return std::nullopt;
                }
                const std::string_view utf8(reinterpret_cast<const char*>(value.data()),
                                            value.size());
                if (field == kTranslation) {
                    // A text with plural forms has one translation for each; the first is
                    // the singular.
                    if (!translation) {
                        translation = Utf8FromUtf16(value);
                    }
                } else if (field == kSourceText) {
                    source = utf8;
                } else if (field == kContext) {
                    context = utf8;
                }
            }
            // A message without a translation is left out, so that translate falls back to the
            // source text.
            if (translation && !source.empty()) {
                catalogue.entries_.emplace(KeyOf(context, source), std::move(*translation));
            }
        }
    }
    return catalogue;
}

std::optional<MessageCatalogue> MessageCatalogue::Load(const std::filesystem::path& path) {
    std::error_code error;
    // With the error code, a missing file gives false here instead of an exception.
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kLargestCatalogue) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    // Checked again on what was read, as the file may have grown since its size was asked for.
    if (file.bad() || bytes.size() > kLargestCatalogue) {
        return std::nullopt;
    }
    return Parse(bytes);
}

std::string MessageCatalogue::translate(std::string_view context, std::string_view source) const {
    const auto found = entries_.find(KeyOf(context, source));
    return found == entries_.end() ? std::string(source) : found->second;
}

std::optional<MessageCatalogue> UserCatalogue(
    const std::vector<std::filesystem::path>& folders,
    const std::function<const char*(const char*)>& lookup) {
    // The codes are the outer loop, so an earlier code found in the last folder wins over a later
    // code in the first. A file that is missing or does not parse only moves the search on to the
    // next folder.
    for (const std::string& code : CatalogueCodesFor(UserLanguageCode(lookup))) {
        for (const std::filesystem::path& folder : folders) {
            if (auto catalogue = MessageCatalogue::Load(folder / ("orvane_" + code + ".qm"))) {
                return catalogue;
            }
        }
    }
    return std::nullopt;
}

}  // namespace orvane::document
