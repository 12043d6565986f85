// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The translation catalogues read without Qt, for the converter: the same compiled catalogues
// (orvane_<code>.qm, made by Qt's lrelease from res/translations/orvane_<code>.ts) that the
// window installs, so that a language is translated once, for both programs.
//
// A compiled catalogue is a 16-byte signature followed by blocks, each a tag byte, a 32-bit
// big-endian length and that many bytes. Only the block of messages (tag 0x69) is read; it is a
// run of messages, each a run of fields ended by the tag 1: a field is a tag byte (3 the
// translation, in UTF-16 big-endian; 6 the source text, 7 the context and 8 the comment, in
// UTF-8; 5 a 4-byte value without meaning here), a 32-bit big-endian length and the bytes.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::document {

class MessageCatalogue {
public:
    // The catalogue held by `bytes`; nothing when they are not a whole, well-formed catalogue
    // (a wrong signature, a block or field that runs past the end, a field of unknown kind).
    static std::optional<MessageCatalogue> Parse(std::span<const std::uint8_t> bytes);
    // Reads the regular file at `path` (at most 16 MiB) and parses it; nothing when it cannot
    // be read or parsed.
    static std::optional<MessageCatalogue> Load(const std::filesystem::path& path);

    // The translation of `source` under `context`, in UTF-8; `source` itself when the
    // catalogue has none (so an untranslated text shows as the program wrote it).
    std::string translate(std::string_view context, std::string_view source) const;

    // The number of translated texts.
    std::size_t size() const { return entries_.size(); }

private:
    // Context, a NUL byte and source text, to the translation.
    std::map<std::string, std::string, std::less<>> entries_;
};

// The catalogue of the user's language: the first of CatalogueCodesFor(UserLanguageCode(lookup))
// that one of `folders` holds as a readable catalogue. Nothing for Japanese, which needs none,
// or when no catalogue is found.
std::optional<MessageCatalogue> UserCatalogue(
    const std::vector<std::filesystem::path>& folders,
    const std::function<const char*(const char*)>& lookup = {});

}  // namespace orvane::document
