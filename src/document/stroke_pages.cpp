// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/stroke_pages.h"

#include "engine/page_tone.h"

namespace orvane::document {

pdf::StrokePage StrokePageOf(engine::PageSize size, const engine::PageStrokes& strokes,
                             const engine::PageValues& values, const std::uint8_t* picture) {
    pdf::StrokePage page;
    page.width = size.width;
    page.height = size.height;
    page.dotsPerInch = engine::kPenDotsPerInch;
    page.strokes = &strokes;
    // The tone of an outline pixel (edge value 0), as the raster page's rows are toned.
    page.ink = engine::PageTone::Toned(values.toneBase(), false).toneTable()[0];
    page.picture = values.colorize ? picture : nullptr;
    return page;
}

}  // namespace orvane::document
