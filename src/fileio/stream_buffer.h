// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

namespace orvane::fileio {

// Gives a stream that has not been read or written yet a buffer of 256 KiB, which the caller
// keeps until the stream is closed. Pictures and pages are megabytes: through a buffer of the
// stream's own size (a few kilobytes) each would take thousands of system calls, and a system
// call is dear (under a virtual machine's kernel above all).
inline std::unique_ptr<char[]> GiveLargeBuffer(std::FILE* stream) {
    constexpr std::size_t kBytes = std::size_t{1} << 18;
    auto buffer = std::make_unique_for_overwrite<char[]>(kBytes);
    std::setvbuf(stream, buffer.get(), _IOFBF, kBytes);
    return buffer;
}

}  // namespace orvane::fileio
