// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page made for paper in the engine's whole-picture form: MakePage hands values with paper
// settings to it (page_engine.h states what it promises). StreamPage makes it itself.

#include "engine/page_engine.h"

namespace orvane::engine {

Page MakePaperPage(const PictureRows& picture, const PageValues& values, const RunOptions& options,
                   const Progress& progress);

}  // namespace orvane::engine
