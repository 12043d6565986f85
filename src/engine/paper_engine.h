// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page made for paper in the engine's forms: MakePage and StreamPage hand values with paper
// settings to these (page_engine.h states what they promise).

#include "engine/page_engine.h"

namespace orvane::engine {

Page MakePaperPage(const PictureRows& picture, const PageValues& values, const RunOptions& options,
                   const Progress& progress);

StreamOutcome StreamPaperPage(picture::RowSource& source, picture::RowSink& sink,
                              const PageValues& values, const RunOptions& options);

}  // namespace orvane::engine
