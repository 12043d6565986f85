// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// JPEG files for the tests, written by libjpeg itself: the kinds the program's own writer never
// makes (grey, CMYK, progressive, very many scans, other qualities and samplings), and files
// carrying an EXIF orientation.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace orvane::testing {

using Bytes = std::vector<std::uint8_t>;

// What the samples are: 3 a pixel (red, green, blue), 1 (grey) or 4 (C, M, Y, K).
enum class JpegColours { Rgb, Grey, Cmyk };

enum class JpegScans {
    One,               // sequential
    Progressive,       // libjpeg's usual progression, ten scans for a colour picture
    EveryCoefficient,  // a DC scan, then one scan for each AC coefficient of every component
};

struct JpegSettings {
    JpegColours colours = JpegColours::Rgb;
    int quality = 75;
    // Every sampling factor 1×1; else libjpeg's 2×2 luminance.
    bool fullChroma = false;
    JpegScans scans = JpegScans::One;
    // An Adobe marker: 1 to write one, 0 to write none, -1 as libjpeg chooses (for CMYK only).
    int adobeMarker = -1;
    // The contents of an APP1 marker written after the file's own headers, when not empty.
    Bytes app1;
};

// A JPEG of `width` × `height` pixels encoded from the rows `fill` makes, top row first:
// fill(y, row) writes the samples of row y, interleaved. Any libjpeg error ends the program:
// the tests give it only valid settings.
Bytes EncodeJpeg(int width, int height, const JpegSettings& settings,
                 const std::function<void(int y, std::uint8_t* row)>& fill);
// The same from samples held top row first, interleaved, without padding.
Bytes EncodeJpeg(int width, int height, const JpegSettings& settings, const Bytes& samples);

// The contents of an APP1 block of EXIF data: "Exif\0\0", a TIFF header in the given byte
// order and an IFD0 of one entry, the orientation.
Bytes ExifOrientationBlock(int orientation, bool bigEndian = false);

// The JPEG file `jpeg` with an APP1 block of ExifOrientationBlock right after its SOI marker.
Bytes WithExifOrientation(const Bytes& jpeg, int orientation);

}  // namespace orvane::testing
