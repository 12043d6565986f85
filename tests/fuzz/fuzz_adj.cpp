// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: reading ADJ text. Whatever the bytes, the scan stays inside them, and values it
// finds come back unchanged through writing and reading again.

#include <cstdlib>
#include <string_view>

#include "adjust/adj_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const orvane::adjust::AdjValues values = orvane::adjust::ScanAdj(text);
    if (values.pattern && values.lineTone) {
        const std::string again = orvane::adjust::FormatAdj(*values.pattern, *values.lineTone);
        const orvane::adjust::AdjValues back = orvane::adjust::ScanAdj(again);
        if (back.pattern != values.pattern || back.lineTone != values.lineTone) {
            std::abort();
        }
    }
    return 0;
}
