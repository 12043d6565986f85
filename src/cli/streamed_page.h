// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Making the page of a JPEG picture as a stream of rows: decoded, filtered and encoded a row at
// a time, top row first, so that neither the picture nor its page is ever held whole.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "document/catalogue.h"

namespace orvane::cli {

// What a streamed page is made with: the adjustment values, as for a saved page (toned, and
// blended with the picture when colorized).
struct StreamedPageValues {
    std::int32_t pattern = 50;
    std::int32_t lineTone = 255;
    bool colorize = false;
};

// Writes the toned page of the JPEG picture `input` as the JPEG file `page`, with the bytes
// that reading the picture whole, RunStages and WriteJpegFile give. With `threads` above 1 the
// decoding and filtering run on a thread of their own while the calling thread encodes the
// page rows as they come; the thread has ended when this returns. Memory stays at a few dozen
// rows.
//
// Returns nothing, having written nothing, when the picture carries an EXIF orientation other
// than 1: it must be turned upright, which needs it whole. Otherwise an empty string when the
// page was written, else the reason in the program's words (the message of a failed read or
// store followed by its detail in parentheses); the page file is then left as it was. Throws
// std::bad_alloc when the rows cannot be had.
//
// `beforeWriting`, when given, runs once the picture has been opened and is about to be
// written (never when nothing is returned); a non-empty result stops there and is returned.
// The reasons are in the language of `catalogue`; without one, as the program writes them.
std::optional<std::string> WriteStreamedJpegPage(
    const std::filesystem::path& input, const std::filesystem::path& page,
    const StreamedPageValues& values, unsigned threads,
    const std::function<std::string()>& beforeWriting = {},
    const document::MessageCatalogue* catalogue = nullptr);

}  // namespace orvane::cli
