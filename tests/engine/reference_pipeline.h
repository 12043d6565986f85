// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line-art pipeline written literally: five passes over five 16-bit planes, a 25-term sum
// per pixel and double arithmetic per pixel. It is slow and plain on purpose: it is the oracle
// that the engine's fused pipeline is compared with, byte for byte.

#include <cstdint>
#include <memory>

#include "engine/page_engine.h"
#include "picture/dib.h"

namespace orvane::engine::reference {

// What the literal pipeline works on: the picture and the adjustment values, the output rows
// and the five planes (one element per pixel, top row first, index y·width + x).
struct ReferenceState {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;
    std::int32_t imageSize = 0;
    std::int32_t pattern = 0;
    std::int64_t toneBase = 0;
    std::int32_t colorize = 0;
    const std::uint8_t* sourceBits = nullptr;

    picture::PixelBlock outputRows;
    std::unique_ptr<std::uint16_t[]> bluePlane;
    std::unique_ptr<std::uint16_t[]> greenPlane;
    std::unique_ptr<std::uint16_t[]> redPlane;  // also the scaled edge values
    std::unique_ptr<std::int16_t[]> grayPlane;
    std::unique_ptr<std::int16_t[]> edgePlane;
};

// The picture, pattern, toneBase (255 − lineTone) and colorize of a conversion.
ReferenceState ReferenceStateFor(const PictureRows& picture, const PageValues& values);

// Sets stride and imageSize and allocates the planes and outputRows.
void AllocateBuffers(ReferenceState& state);

// The five stages, in the order a conversion runs them.
void SplitPlanes(ReferenceState& state);
void ComputeGray(ReferenceState& state);
void DetectEdges(ReferenceState& state);
void ScaleEdges(ReferenceState& state);
void ComposePage(ReferenceState& state, bool toned);

// A whole conversion of the picture: the rows the five stages leave in outputRows, toned or
// untoned (every channel the edge value v), with the picture's fill bytes.
picture::PixelBlock RunReference(const PictureRows& picture, const PageValues& values, bool toned);

// The re-toning of a page from its untoned rows, one pixel at a time with the arithmetic of a
// toned ComposePage.
void ReTonePage(std::int32_t lineTone, std::int32_t colorize, std::int32_t width,
                std::int32_t height, const std::uint8_t* edgeBits, const std::uint8_t* sourceBits,
                std::uint8_t* pageBits);

}  // namespace orvane::engine::reference
