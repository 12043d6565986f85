// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Running the line-art pipeline on pictures made in a test, and reading its page back as a
// picture so that pixels can be looked at with PixelAt.

#include <cstdint>
#include <utility>

#include "engine/conversion_state.h"
#include "engine/pipeline.h"
#include "picture/dib.h"

namespace orvane::engine::test {

struct Settings {
    std::int32_t pattern = 50;
    std::int32_t lineTone = 255;
    std::int32_t colorize = 0;
};

// A state set up as the document sets it before a run: the picture's size and rows and the
// adjustment values.
inline ConversionState StateFor(const picture::DibImage& source, const Settings& settings) {
    ConversionState state;
    state.width = source.width;
    state.height = source.height;
    state.sourceBits = source.bits.data();
    state.pattern = settings.pattern;
    state.setLineTone(settings.lineTone);
    state.colorize = settings.colorize;
    return state;
}

// The rows left in outputRows by a whole run, as a picture of the source's size.
inline picture::DibImage Convert(const picture::DibImage& source, const Settings& settings,
                                 bool toned) {
    ConversionState state = StateFor(source, settings);
    RunStages(state, toned);
    picture::DibImage page;
    page.width = source.width;
    page.height = source.height;
    page.header = source.header;
    page.bits = std::move(state.outputRows);
    return page;
}

}  // namespace orvane::engine::test
