// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The in-memory picture: 24-bit rows in the layout of a Windows BMP pixel area, and its size.
//
// Pixels are three bytes, blue, green, red. Rows are stored bottom-up (the first row in memory
// is the bottom row of the picture), each row padded to a multiple of 4 bytes: a pixel block of
// stride × height bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

namespace orvane::picture {

// The largest pixel block the program holds: its byte size must fit a signed 32-bit integer.
inline constexpr std::int64_t kMaxPixelBlockBytes = 0x7FFFFFFF;

// Bytes per row of a 24-bit picture: 3·width rounded up to a multiple of 4. 64-bit so that
// any 32-bit width can be asked about without overflow.
constexpr std::int64_t StrideFor(std::int64_t width) {
    return (width * 3 + 3) & ~std::int64_t{3};
}

// Bytes of all rows of a 24-bit picture, or -1 when width or height is not positive or the
// block would exceed kMaxPixelBlockBytes.
constexpr std::int64_t PixelBlockBytes(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0 || width > kMaxPixelBlockBytes / 3) {
        return -1;
    }
    const std::int64_t stride = StrideFor(width);
    if (height > kMaxPixelBlockBytes / stride) {
        return -1;
    }
    return stride * height;
}

// Fuzzing builds define ORVANE_FUZZ_PIXEL_CAP: there every reader refuses a picture of more
// pixels than that (as too large), so that the fuzzer spends its time on the files' structure
// rather than on pixel loops of big pictures under the sanitizers. Other builds have no cap
// beyond kMaxPixelBlockBytes.
#ifdef ORVANE_FUZZ_PIXEL_CAP
inline constexpr std::int64_t kMaxDecodedPixels = ORVANE_FUZZ_PIXEL_CAP;
#else
inline constexpr std::int64_t kMaxDecodedPixels = INT64_MAX;
#endif
constexpr bool WithinDecodeCap(std::int64_t width, std::int64_t height) {
    return width <= 0 || height <= 0 || width <= kMaxDecodedPixels / height;
}

// An owned block of bytes, or none. Move-only; copies are explicit.
class PixelBlock {
public:
    PixelBlock() = default;
    // A block of `size` bytes whose content the caller writes in full before it is read.
    // Throws std::bad_alloc when the memory cannot be had.
    static PixelBlock Uninitialized(std::size_t size) {
        return PixelBlock(std::malloc(size == 0 ? 1 : size), size);
    }
    // A block of `size` zero bytes. Throws std::bad_alloc. A large block comes from fresh
    // pages that the system zeroes only when they are first touched, so a picture that is
    // never filled in (a file that ends early) costs no memory for its missing rows.
    static PixelBlock Zeroed(std::size_t size) {
        return PixelBlock(std::calloc(size == 0 ? 1 : size, 1), size);
    }
    // A new block with a copy of `size` bytes at `bytes`. Throws std::bad_alloc.
    static PixelBlock CopyOf(const std::uint8_t* bytes, std::size_t size) {
        PixelBlock block = Uninitialized(size);
        if (size != 0) {
            std::memcpy(block.data(), bytes, size);
        }
        return block;
    }
    PixelBlock Clone() const { return CopyOf(data(), size_); }

    explicit operator bool() const { return data_ != nullptr; }
    std::uint8_t* data() { return data_.get(); }
    const std::uint8_t* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    void reset() {
        data_.reset();
        size_ = 0;
    }

private:
    struct Free {
        void operator()(std::uint8_t* bytes) const { std::free(bytes); }
    };
    PixelBlock(void* bytes, std::size_t size)
        : data_(static_cast<std::uint8_t*>(bytes)), size_(size) {
        if (bytes == nullptr) {
            throw std::bad_alloc();
        }
    }

    std::unique_ptr<std::uint8_t, Free> data_;
    std::size_t size_ = 0;
};

// A whole picture: its rows and its size, which it alone holds.
struct DibImage {
    PixelBlock bits;
    std::int32_t width = 0;
    std::int32_t height = 0;

    std::int32_t stride() const { return static_cast<std::int32_t>(StrideFor(width)); }
    std::int32_t imageSize() const { return stride() * height; }
    // Pixel (x, row) where row 0 is the bottom row in memory.
    const std::uint8_t* pixel(std::int32_t x, std::int32_t memoryRow) const {
        return bits.data() + static_cast<std::size_t>(memoryRow) * stride() + 3 * x;
    }
    std::uint8_t* pixel(std::int32_t x, std::int32_t memoryRow) {
        return bits.data() + static_cast<std::size_t>(memoryRow) * stride() + 3 * x;
    }
};

}  // namespace orvane::picture
