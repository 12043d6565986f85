// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared pieces of the fuzz targets: handing the input to a reader that takes a file name.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "picture/dib.h"

namespace orvane::fuzz {

// The input as an anonymous in-memory file, reachable by a name under /proc/self/fd. Readers
// see a real file (seeking, its true length) and nothing touches the disk.
class MemoryFile {
public:
    MemoryFile(const std::uint8_t* data, std::size_t size) {
        fd_ = ::memfd_create("orvane-fuzz", MFD_CLOEXEC);
        if (fd_ < 0) {
            return;
        }
        std::size_t written = 0;
        while (written < size) {
            const ssize_t n = ::write(fd_, data + written, size - written);
            if (n <= 0) {
                break;
            }
            written += static_cast<std::size_t>(n);
        }
    }
    ~MemoryFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    std::filesystem::path path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_ = -1;
};

// An accepted picture has a positive size and a block that holds all its rows; every byte of it
// is read, so that the sanitizers see any that is undefined or outside the block. Aborts, which
// the fuzzer reports, when that does not hold.
inline void CheckPicture(const picture::ReadResult& result) {
    if (!result.ok()) {
        return;
    }
    const picture::DibImage& image = *result.picture;
    if (image.width <= 0 || image.height <= 0 ||
        image.bits.size() < static_cast<std::size_t>(image.imageSize())) {
        std::abort();
    }
    unsigned sum = 0;
    for (std::size_t i = 0; i < image.bits.size(); ++i) {
        sum += image.bits.data()[i];
    }
    // Never true; keeps the reads from being optimised away.
    if (sum == 0xFFFFFFFFu) {
        std::abort();
    }
}

}  // namespace orvane::fuzz
