// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings of a page made for paper as ADJ files keep them: the window and the converter
// write them after the two values when a page is made for paper, and take them from a file
// that holds them.

#include <cstdint>
#include <optional>
#include <string>

#include "adjust/adj_file.h"
#include "engine/page_engine.h"

namespace orvane::document {

// The settings for paper that ADJ lines give, with `speckMm2` (files do not keep it), when
// they can make a page: a line width in range and a known paper's name. Nothing otherwise:
// such lines are passed over as if the file had none.
std::optional<engine::PenSettings> PenSettingsOf(const adjust::PenLines& lines,
                                                 double speckMm2 = engine::kDefaultSpeckMm2);

// The lines an ADJ file keeps for `values`: nothing for the default page.
std::optional<adjust::PenLines> PenLinesOf(const engine::PageValues& values);

// The density a page of `values` records in its file, in dots per inch: a page made for paper
// is its print, at engine::kPenDotsPerInch; the default page records none of its own (each
// format's default: JPEG's 762, none in PNG, 72 in BMP).
std::optional<std::int32_t> DotsPerInchOf(const engine::PageValues& values);

// `values` with the settings for paper of an ADJ file's lines, when they hold usable ones; the
// speck size in force is kept. Values without lines keep their settings. Returns why the file's
// lines for paper were passed over (read.penProblem, a width out of range, an unknown
// paper), in a few words; empty when they were taken or the file has none.
std::string TakePenLines(const adjust::AdjValues& read, engine::PageValues& values);

}  // namespace orvane::document
