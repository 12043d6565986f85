// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/fingerprint.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>

#include "concurrency/parallel.h"

namespace orvane::engine {

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;

constexpr std::uint64_t rotate(std::uint64_t v, int bits) {
    return (v << bits) | (v >> (64 - bits));
}

// One step of a lane: every input bit reaches every output bit within a few steps.
constexpr std::uint64_t step(std::uint64_t lane, std::uint64_t word) {
    return rotate(lane + word * kPrime2, 31) * kPrime1;
}

// The end of a hash: the bits of the lanes spread over the whole word.
constexpr std::uint64_t avalanche(std::uint64_t h) {
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime3;
    h ^= h >> 32;
    return h;
}

std::uint64_t wordAt(const std::uint8_t* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The hash of `size` bytes of row `y`: four lanes over 32-byte blocks, so that their
// multiplications overlap, then the rest a word and a byte at a time.
std::uint64_t rowHash(const std::uint8_t* row, std::size_t size, std::uint64_t y) {
    std::uint64_t lanes[4] = {y + kPrime1, y ^ kPrime2, rotate(y, 17) + kPrime3, ~y};
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        for (int k = 0; k < 4; ++k) {
            lanes[k] = step(lanes[k], wordAt(row + i + 8 * k));
        }
    }
    std::uint64_t h = rotate(lanes[0], 1) + rotate(lanes[1], 7) + rotate(lanes[2], 12) +
                      rotate(lanes[3], 18) + size;
    for (; i + 8 <= size; i += 8) {
        h = rotate(h ^ step(0, wordAt(row + i)), 27) * kPrime1 + kPrime3;
    }
    for (; i < size; ++i) {
        h = rotate(h ^ (row[i] * kPrime1), 11) * kPrime2;
    }
    return avalanche(h);
}

}  // namespace

std::uint64_t FingerprintOf(const PictureRows& picture, const RunContext& context) {
    const auto rowBytes = 3 * static_cast<std::size_t>(std::max(picture.width, 0));
    const auto stride = static_cast<std::size_t>(picture::StrideFor(picture.width));
    const std::int32_t height = std::max(picture.height, 0);
    // The rows' hashes are added up, so that the bands may end in any order; each is of its
    // row's number too, so that rows that change places change the sum.
    std::atomic<std::uint64_t> sum{0};
    const std::int32_t threads = ThreadsOf(context);
    const std::int32_t bands = ThreadsFor(height, threads);
    concurrency::RunBands(context.pool, threads, bands, [&](std::int32_t band) {
        const auto first = static_cast<std::int32_t>(std::int64_t{band} * height / bands);
        const auto end = static_cast<std::int32_t>(std::int64_t{band + 1} * height / bands);
        std::uint64_t part = 0;
        for (std::int32_t y = first; y < end; ++y) {
            part += rowHash(picture.bits + static_cast<std::size_t>(y) * stride, rowBytes,
                            static_cast<std::uint64_t>(y));
        }
        sum += part;
    });
    const std::uint64_t size = (static_cast<std::uint64_t>(picture.width) << 32) ^
                               static_cast<std::uint32_t>(picture.height);
    return avalanche(sum.load() ^ step(kPrime3, size));
}

}  // namespace orvane::engine
