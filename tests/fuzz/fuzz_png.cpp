// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the PNG reader on any bytes.

#include "fuzz_support.h"
#include "picture/png_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orvane::fuzz::MemoryFile file(data, size);
    if (!file.ok()) {
        return 0;
    }
    orvane::fuzz::CheckPicture(orvane::picture::ReadPngFile(file.path()));
    return 0;
}
