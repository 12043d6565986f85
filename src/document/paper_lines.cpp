// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/paper_lines.h"

#include <string>

#include "engine/paper_page.h"
#include "layout/paper.h"

namespace orvane::document {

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

void TakePaperLines(const adjust::AdjValues& read, engine::PageValues& values) {
    if (!read.paper) {
        return;
    }
    const double speckMm2 = values.paper ? values.paper->speckMm2 : engine::kDefaultSpeckMm2;
    if (const std::optional<engine::PaperSettings> settings =
            PaperSettingsOf(*read.paper, speckMm2)) {
        values.paper = settings;
    }
}

}  // namespace orvane::document
