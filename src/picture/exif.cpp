// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/exif.h"

#include <cstring>

namespace orvane::picture {
namespace {

// The APP1 block starts with this identifier; the TIFF structure follows it, and every offset
// inside that structure counts from the TIFF header, not from the start of the block.
constexpr std::uint8_t kExifIdentifier[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::size_t kTiffHeaderBytes = 8;  // byte order, magic 42, offset of IFD0
constexpr std::size_t kIfdEntryBytes = 12;   // tag, type, count, value or offset
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;

// Reads integers of a TIFF structure in its own byte order. Callers check bounds first.
class TiffReader {
public:
    TiffReader(const std::uint8_t* tiff, bool bigEndian) : tiff_(tiff), bigEndian_(bigEndian) {}

    std::uint16_t u16(std::size_t offset) const {
        const std::uint8_t* p = tiff_ + offset;
        return bigEndian_ ? static_cast<std::uint16_t>((p[0] << 8) | p[1])
                          : static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }
    std::uint32_t u32(std::size_t offset) const {
        const std::uint32_t high = u16(offset);
        const std::uint32_t low = u16(offset + 2);
        return bigEndian_ ? (high << 16) | low : (low << 16) | high;
    }

private:
    const std::uint8_t* tiff_;
    bool bigEndian_;
};

}  // namespace

int ExifOrientation(const std::uint8_t* data, std::size_t size) {
    constexpr int kUpright = 1;
    if (data == nullptr || size < sizeof kExifIdentifier + kTiffHeaderBytes ||
        std::memcmp(data, kExifIdentifier, sizeof kExifIdentifier) != 0) {
        return kUpright;
    }
    const std::uint8_t* tiff = data + sizeof kExifIdentifier;
    const std::size_t tiffSize = size - sizeof kExifIdentifier;

    bool bigEndian = false;
    if (tiff[0] == 'M' && tiff[1] == 'M') {
        bigEndian = true;
    } else if (!(tiff[0] == 'I' && tiff[1] == 'I')) {
        return kUpright;
    }
    const TiffReader reader(tiff, bigEndian);
    if (reader.u16(2) != 42) {
        return kUpright;
    }

    // IFD0 must lie after the TIFF header and leave room for its two-byte entry count. The
    // comparisons subtract from tiffSize, never add to the offset, so a huge offset cannot
    // wrap around.
    const std::uint32_t ifd = reader.u32(4);
    if (ifd < kTiffHeaderBytes || ifd > tiffSize || tiffSize - ifd < 2) {
        return kUpright;
    }
    const std::size_t entryCount = reader.u16(ifd);
    const std::size_t firstEntry = static_cast<std::size_t>(ifd) + 2;
    if (entryCount > (tiffSize - firstEntry) / kIfdEntryBytes) {
        return kUpright;  // a count that claims more entries than the block holds
    }

    // At most 65535 entries, each inside the block: the loop and every read are bounded.
    for (std::size_t i = 0; i < entryCount; ++i) {
        const std::size_t entry = firstEntry + i * kIfdEntryBytes;
        if (reader.u16(entry) != kOrientationTag) {
            continue;
        }
        // One SHORT fits in the entry's 4-byte value field, left-justified in either order.
        if (reader.u16(entry + 2) != kTypeShort || reader.u32(entry + 4) != 1) {
            return kUpright;
        }
        const int value = reader.u16(entry + 8);
        return value >= 1 && value <= 8 ? value : kUpright;
    }
    return kUpright;
}

}  // namespace orvane::picture
