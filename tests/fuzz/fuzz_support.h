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

#include "picture/picture_result.h"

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

// Under AddressSanitizer, one look at its shadow memory tells whether a whole block is
// addressable, far faster than a checked load of every byte.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_FUZZ_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_FUZZ_ASAN 1
#endif
#ifdef ORVANE_FUZZ_ASAN
#include <sanitizer/asan_interface.h>
#endif

// An accepted picture has a positive size and a block that holds all its rows. Under
// AddressSanitizer the whole block is checked to lie in memory the picture owns (a block that
// is smaller than its rows, or freed, is reported); elsewhere every byte is read, so that a
// sanitizer sees any that is undefined or outside the block. Aborts, which the fuzzer reports,
// when that does not hold.
inline void CheckPicture(const picture::ReadResult& result) {
    if (!result.ok()) {
        return;
    }
    const picture::DibImage& image = result->image;
    if (image.width <= 0 || image.height <= 0 ||
        image.bits.size() < static_cast<std::size_t>(image.imageSize())) {
        std::abort();
    }
#ifdef ORVANE_FUZZ_ASAN
    if (__asan_region_is_poisoned(const_cast<std::uint8_t*>(image.bits.data()),
                                  static_cast<std::size_t>(image.imageSize())) != nullptr) {
        std::abort();
    }
#else
    unsigned sum = 0;
    for (std::size_t i = 0; i < image.bits.size(); ++i) {
        sum += image.bits.data()[i];
    }
    // Never true; keeps the reads from being optimised away.
    if (sum == 0xFFFFFFFFu) {
        std::abort();
    }
#endif
}

}  // namespace orvane::fuzz
