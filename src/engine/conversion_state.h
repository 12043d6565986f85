// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record through which the conversion and the rest of the program share the open
// picture's geometry, the adjustment values, the working buffers of a running conversion and
// the paint requests that a conversion makes of the view.
//
// One object exists for the life of the program, owned by the application and handed by
// reference to the document and the view; there is no global.

#include <cstdint>
#include <filesystem>

#include "picture/dib.h"

namespace orvane::engine {

struct ConversionState {
    // Geometry of the open picture. width and height are set when a picture is opened;
    // stride and imageSize by AllocatePlanes.
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;
    std::int32_t imageSize = 0;

    // Adjustment values. pattern is 0..50 from the slider, but a hand-edited last-used file
    // can bring any 32-bit value, and the pipeline defines the page for every one of them;
    // lineTone likewise. toneBase is always 255 − lineTone, held in 64 bits because that
    // difference does not fit 32 bits for every lineTone.
    std::int32_t pattern = 0;
    std::int32_t lineTone = 0;
    std::int64_t toneBase = 0;
    std::int32_t colorize = 0;  // 0 or 1

    // The rows the conversion reads: the document's picture, bottom-up, `stride` bytes a row.
    // Borrowed, never freed here.
    const std::uint8_t* sourceBits = nullptr;

    // The page of a running conversion, with the layout of a picture's pixel block.
    picture::PixelBlock outputRows;

    // Paint requests, read by the view's paint.
    std::int32_t progress = 0;
    std::int32_t paintMode = 0;

    // Names of the output files of the open picture, and the program's settings folder.
    std::filesystem::path pagePath;
    std::filesystem::path compositePath;
    std::filesystem::path compositeSavePath;
    std::filesystem::path adjPath;
    std::filesystem::path programDir;

    // Sets lineTone and toneBase = 255 − lineTone together.
    void setLineTone(std::int32_t value) {
        lineTone = value;
        toneBase = 255 - static_cast<std::int64_t>(value);
    }
};

// Computes stride and imageSize from width and height. The conversion works in one pass with a
// few rows of working memory and keeps no planes, so nothing else is allocated. Throws
// std::bad_alloc when the picture's rows cannot be held (a size that is not positive or whose
// rows would not fit the 32-bit imageSize).
void AllocatePlanes(ConversionState& state);

// Releases what AllocatePlanes holds: nothing; kept so that a run can be written as
// allocate, work, free.
void FreePlanes(ConversionState& state);

}  // namespace orvane::engine
