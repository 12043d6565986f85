// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/pen_lines.h"

#include <array>
#include <charconv>
#include <string>

#include "engine/pen_settings.h"
#include "layout/paper.h"

namespace orvane::document {
namespace {

// A number in the shortest decimal form that reads back as itself ("0.2", "3").
std::string shortest(double value) {
    std::array<char, 64> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    // The array is only a scratch buffer: result.ptr marks the end of the digits, and a string
    // built from the whole array would carry the zero bytes after them.
    return std::string(text.data(), result.ptr);
}

}  // namespace

std::optional<engine::PenSettings> PenSettingsOf(const adjust::PenLines& lines, double speckMm2) {
    const std::optional<layout::Paper> paper = layout::PaperNamed(lines.paper);
    if (!paper) {
        return std::nullopt;
    }
    engine::PenSettings settings;
    settings.paper = *paper;
    settings.lineMm = lines.lineMm;
    settings.speckMm2 = speckMm2;
    // Checked only once all three fields are set, so that a caller never receives settings that
    // fail ValidPenSettings.
    if (!engine::ValidPenSettings(settings)) {
        return std::nullopt;
    }
    return settings;
}

std::optional<adjust::PenLines> PenLinesOf(const engine::PageValues& values) {
    if (!values.pen) {
        return std::nullopt;
    }
    // The speck size is dropped here, which is why PenSettingsOf has to be given one when the
    // lines are read back.
    return adjust::PenLines{values.pen->lineMm, std::string(layout::NameOf(values.pen->paper))};
}

std::optional<std::int32_t> DotsPerInchOf(const engine::PageValues& values) {
    if (!values.pen) {
        return std::nullopt;
    }
    // A fixed density: neither the line width nor the sheet changes it.
    return static_cast<std::int32_t>(engine::kPenDotsPerInch);
}

std::string TakePenLines(const adjust::AdjValues& read, engine::PageValues& values) {
    // `values` stays untouched on this path and on both refusals below; it changes only once a
    // complete set of settings has been accepted.
    if (!read.pen) {
        return read.penProblem;
    }
    const double speckMm2 = values.pen ? values.pen->speckMm2 : engine::kDefaultSpeckMm2;
    if (const std::optional<engine::PenSettings> settings = PenSettingsOf(*read.pen, speckMm2)) {
        values.pen = settings;
        return {};
    }
    if (!layout::PaperNamed(read.pen->paper)) {
        return "用紙 '" + read.pen->paper + "' is no paper the program knows";
    }
    return "線の太さ " + shortest(read.pen->lineMm) + " mm is not between " +
           shortest(engine::kMinLineMm) + " and " + shortest(engine::kMaxLineMm) + " mm";
}

}  // namespace orvane::document
