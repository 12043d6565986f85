// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the JPEG reader on any bytes, and the EXIF orientation parser on the same bytes
// taken as the contents of an APP1 block.

#include "fuzz_support.h"
#include "picture/exif.h"
#include "picture/jpeg_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int orientation = orvane::picture::ExifOrientation(data, size);
    if (orientation < 1 || orientation > 8) {
        std::abort();
    }
    orvane::fuzz::MemoryFile file(data, size);
    if (!file.ok()) {
        return 0;
    }
    orvane::fuzz::CheckPicture(orvane::picture::ReadJpegFile(file.path()));
    return 0;
}
