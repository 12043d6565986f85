// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes test pictures with each format's own library: libpng, libwebp, libtiff and libheif's
// encoders (x265 for HEIC, aom for AVIF). Used by the reader tests, the seed corpora of the
// fuzz targets and the decode benchmark. Each returns the file's bytes, or none when the
// library refuses.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "picture/dib.h"

namespace orvane::testing {

using Bytes = std::vector<std::uint8_t>;

// Pixels to encode, top row first: `channels` samples a pixel (1 grey, 2 grey + alpha, 3 RGB,
// 4 RGBA or CMYK), each of `bits` bits held in 16 bits.
struct Raster {
    int width = 0;
    int height = 0;
    int channels = 3;
    int bits = 8;
    std::vector<std::uint16_t> samples;

    Raster() = default;
    Raster(int w, int h, int c, int b)
        : width(w), height(h), channels(c), bits(b), samples(static_cast<std::size_t>(w) * h * c) {}
    std::uint16_t& at(int x, int y, int c) {
        return samples[(static_cast<std::size_t>(y) * width + x) * channels + c];
    }
    std::uint16_t at(int x, int y, int c) const {
        return samples[(static_cast<std::size_t>(y) * width + x) * channels + c];
    }
};

// A raster of varied values: every sample of every pixel differs from its neighbours', and
// with `bits` = 16 the low byte varies too, so rounding shows. Alpha (the last channel of 2 or
// 4) runs through transparent, partial and opaque values.
Raster PatternRaster(int width, int height, int channels, int bits, bool alpha);

// A photograph-like raster of 8 bits: smooth shading with edges and a fine grain of noise, as
// a camera gives, made from `seed`.
Raster NoisyPhoto(int width, int height, std::uint32_t seed);

// `small` (a picture of the program) enlarged bilinearly to width × height with a fine grain
// of noise (−8 … 7 on each sample), as a camera's picture has it: smooth areas, edges and
// texture rather than flat blocks.
Raster PhotoFromSample(const picture::DibImage& small, int width, int height, std::uint32_t seed);

// ---- PNG ------------------------------------------------------------------------------------
struct PngOptions {
    bool interlaced = false;
    // With a palette the raster holds indexes (1 channel of `bits` ≤ 8 bits); each entry is
    // red, green, blue, alpha (alpha below 255 writes a transparency chunk).
    std::vector<std::uint8_t> paletteRgba;
    Bytes icc;  // an iCCP chunk
    bool srgbChunk = false;
    int compressionLevel = 6;
};
Bytes EncodePng(const Raster& raster, const PngOptions& options = {});

// ---- WebP -----------------------------------------------------------------------------------
struct WebpOptions {
    bool lossless = false;
    float quality = 90;
    Bytes icc;                // an ICCP chunk (through libwebpmux)
    int animationFrames = 0;  // more than 0: an animation of that many frames, the raster first
};
Bytes EncodeWebp(const Raster& raster, const WebpOptions& options = {});

// ---- TIFF -----------------------------------------------------------------------------------
enum class TiffKind { Rgb, Grey, GreyWhiteIsZero, Palette, Cmyk };
struct TiffOptions {
    TiffKind kind = TiffKind::Rgb;
    bool tiled = false;
    bool separatePlanes = false;
    int compression = 1;  // a libtiff COMPRESSION_ value: 1 none, 5 LZW, 8 Deflate, 7 JPEG …
    int orientation = 1;
    bool associatedAlpha = false;  // with an alpha channel: premultiplied (else straight)
    Bytes icc;
    std::vector<std::uint16_t> colourMap;  // Palette: 3 × 2^bits entries (red, green, blue)
    int rowsPerStrip = 3;
};
Bytes EncodeTiff(const Raster& raster, const TiffOptions& options = {});

// ---- HEIF (HEIC, AVIF) ----------------------------------------------------------------------
struct HeifOptions {
    bool avif = false;
    bool lossless = false;  // with 4:4:4 chroma
    int quality = 90;
    int orientation = 1;  // 1 to 8, written as rotation and mirror boxes
    Bytes icc;
    // An nclx box with these primaries and transfer (H.273 numbers); 0 writes none.
    int nclxPrimaries = 0;
    int nclxTransfer = 13;
    bool premultipliedAlpha = false;
    // The encoder's speed: aom's "speed" (0 to 9) or x265's preset ("ultrafast" … "placebo");
    // empty keeps libheif's default.
    std::string speed;
};
std::optional<Bytes> EncodeHeif(const Raster& raster, const HeifOptions& options = {});

// ---- The libraries' own decoding, as oracles and baselines ----------------------------------
// Each returns the picture as the library alone gives it, top row first, 8-bit (or, for HEIF
// files deeper than 8 bits, 16-bit containers of the file's depth: `bits` says which), RGB or
// RGBA as the file has alpha; none when the library refuses.
std::optional<Raster> WebpLibraryDecode(const Bytes& file);
// libheif's decode of the primary picture with its rotation and mirroring applied.
std::optional<Raster> HeifLibraryDecode(const Bytes& file);
// libtiff's RGBA conversion of the first picture, upright by its orientation tag only for
// orientations 1 to 4 (libtiff's own rule); alpha premultiplied as libtiff gives it.
std::optional<Raster> TiffLibraryDecode(const Bytes& file);

// ---- Profiles -------------------------------------------------------------------------------
// ICC profiles made by LittleCMS: Display P3 (P3 primaries, D65, sRGB curve), sRGB, and a grey
// profile with a gamma of 1.0 (linear light).
Bytes DisplayP3Profile();
Bytes SrgbProfile();
Bytes LinearGreyProfile();

}  // namespace orvane::testing
