// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/paper_lines.h"

#include <array>
#include <charconv>
#include <string>

#include "engine/paper_settings.h"
#include "layout/paper.h"

namespace orvane::document {
namespace {

// A number in the shortest decimal form that reads back as itself ("0.2", "3").
std::string shortest(double value) {
    std::array<char, 64> text{};
    // to_chars writes no terminating null, so the string is cut at result.ptr; 64 bytes are ample,
    // as the shortest form of a double takes at most 24 characters.
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), result.ptr);
}

}  // namespace

// The sheet's name is resolved before the settings are checked as a whole; either failure gives
// the same empty result, so TakePaperLines has to find out afterwards which one it was.
std::optional<engine::PaperSettings> PaperSettingsOf(const adjust::PaperLines& lines,
                                                     double speckMm2) {
    const std::optional<layout::Paper> paper = layout::PaperNamed(lines.paper);
    if (!paper) {
        return std::nullopt;
    }
    engine::PaperSettings settings;
    settings.paper = *paper;
    settings.lineMm = lines.lineMm;
    settings.speckMm2 = speckMm2;
    if (!engine::ValidPaperSettings(settings)) {
        return std::nullopt;
    }
    return settings;
}

std::optional<adjust::PaperLines> PaperLinesOf(const engine::PageValues& values) {
    if (!values.paper) {
        return std::nullopt;
    }
    return adjust::PaperLines{values.paper->lineMm,
                              std::string(layout::NameOf(values.paper->paper))};
}

std::optional<std::int32_t> DotsPerInchOf(const engine::PageValues& values) {
    if (!values.paper) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(engine::kPaperDotsPerInch);
}

std::string TakePaperLines(const adjust::AdjValues& read, engine::PageValues& values) {
    if (!read.paper) {
        return read.paperProblem;
    }
    // The lines carry no speck size, so the one in force stays; a page that was not made for paper
    // until now starts with the default.
    const double speckMm2 = values.paper ? values.paper->speckMm2 : engine::kDefaultSpeckMm2;
    if (const std::optional<engine::PaperSettings> settings =
            PaperSettingsOf(*read.paper, speckMm2)) {
        values.paper = settings;
        return {};
    }
    // Looked up again only to word the refusal: with both a bad name and a bad width, the name is
    // the one reported.
    if (!layout::PaperNamed(read.paper->paper)) {
        return "用紙 '" + read.paper->paper + "' is no paper the program knows";
    }
    return "線の太さ " + shortest(read.paper->lineMm) + " mm is not between " +
           shortest(engine::kMinLineMm) + " and " + shortest(engine::kMaxLineMm) + " mm";
}

}  // namespace orvane::document
