// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pages made for paper in their vector forms, SVG files and PDF sheets of paths: the page's
// strokes as the engine draws them (engine::MakePageStrokes), in the tone and colour blend of
// the raster page.

#include <cstdint>

#include "engine/page_engine.h"
#include "pdf/stroke_page.h"

namespace orvane::document {

// The page of `size` drawn with `strokes` in the tone of `values`: the strokes' grey is the
// byte the raster page gives its ink. With colorize, `picture` (the picture at the page's size,
// Page::picture) goes beneath them; it is not read otherwise and may be null then. Borrows
// `strokes` and `picture`.
pdf::StrokePage StrokePageOf(engine::PageSize size, const engine::PageStrokes& strokes,
                             const engine::PageValues& values, const std::uint8_t* picture);

}  // namespace orvane::document
