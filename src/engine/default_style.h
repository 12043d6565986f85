// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The default page: the outline rule at the picture's own size, every page row made from the
// five picture rows around it, toned and blended with the picture itself (page_engine.h has
// the rule in full). It keeps nothing of a picture between pages and has no lines.

#include "engine/page_style.h"

namespace orvane::engine {

class DefaultStyle final : public PageStyle {
public:
    PageSize pageSize(std::int32_t width, std::int32_t height,
                      const PageValues& values) const override;
    Page makePage(const PictureRows& picture, const PageValues& values, const RunOptions& options,
                  const Progress& progress) const override;
    StreamOutcome streamPage(picture::RowSource& source, picture::RowSink& sink,
                             const PageValues& values, const RunOptions& options) const override;
    PageStrokes strokes(const PictureRows& picture, const PageValues& values,
                        const RunOptions& options) const override;
};

}  // namespace orvane::engine
