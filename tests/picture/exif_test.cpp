// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/exif.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvane::picture {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds the contents of an APP1 block: "Exif\0\0", a TIFF header in the given byte order and
// an IFD0 of three entries with the orientation in the middle, then the next-IFD offset 0.
class ExifBlock {
public:
    explicit ExifBlock(bool bigEndian) : bigEndian_(bigEndian) {}

    // The finished block is 56 bytes: 6 of identifier, 8 of TIFF header, 2 of entry count, three
    // entries of 12 and 4 of next-IFD offset. The offsets and cuts used by the tests below depend
    // on this layout. Since bytes_ is assigned afresh first, a second call starts a new block and
    // does not append to the last one.
    Bytes build(std::uint16_t orientation, std::uint16_t type = 3, std::uint32_t count = 1) {
        bytes_ = {'E', 'x', 'i', 'f', 0, 0};
        bytes_.push_back(bigEndian_ ? 'M' : 'I');
        bytes_.push_back(bigEndian_ ? 'M' : 'I');
        put16(42);
        put32(8);  // IFD0 right after the header
        put16(3);
        entry(0x010F, 2, 4, 0x41424300);  // Make, "ABC" inline
        entry(0x0112, type, count, 0);
        // A SHORT value sits in the first two bytes of the value field in either order.
        const std::size_t valueAt = bytes_.size() - 4;
        // Orientation 6 becomes 00 06 in a big-endian block and 06 00 in a little-endian one. The
        // other two bytes of the field keep the zeros that entry() wrote.
        bytes_[valueAt] = static_cast<std::uint8_t>(bigEndian_ ? orientation >> 8 : orientation);
        bytes_[valueAt + 1] =
            static_cast<std::uint8_t>(bigEndian_ ? orientation : orientation >> 8);
        entry(0x0128, 3, 1, 0);  // ResolutionUnit
        put32(0);                // no IFD1
        return bytes_;
    }

private:
    void put16(std::uint16_t v) {
        if (bigEndian_) {
            bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
            bytes_.push_back(static_cast<std::uint8_t>(v));
        } else {
            bytes_.push_back(static_cast<std::uint8_t>(v));
            bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    }
    // The order of the halves has to follow the byte order too, as put16 arranges bytes within one
    // half only: 8 becomes 00 00 00 08 for MM and 08 00 00 00 for II.
    void put32(std::uint32_t v) {
        if (bigEndian_) {
            put16(static_cast<std::uint16_t>(v >> 16));
            put16(static_cast<std::uint16_t>(v));
        } else {
            put16(static_cast<std::uint16_t>(v));
            put16(static_cast<std::uint16_t>(v >> 16));
        }
    }
    void entry(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
        put16(tag);
        put16(type);
        put32(count);
        put32(value);
    }

    bool bigEndian_;
    Bytes bytes_;
};

// Offsets inside a block built above (little-endian unless noted).
constexpr std::size_t kTiff = 6;
constexpr std::size_t kIfd0 = kTiff + 8;
// Skips the entry count and the first entry, giving 28. Within an entry the tag is at +0, the type
// at +2, the count at +4 and the value at +8, which is where the malformed cases below poke.
constexpr std::size_t kOrientationEntry = kIfd0 + 2 + 12;

// Hands the parser an exactly sized heap copy, so that a sanitizer sees any read past the end.
int OrientationOf(const Bytes& bytes) {
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return ExifOrientation(bytes.empty() ? nullptr : copy.get(), bytes.size());
}

TEST(ExifOrientation, readsEveryValueInBothByteOrders) {
    for (const bool bigEndian : {false, true}) {
        for (std::uint16_t value = 1; value <= 8; ++value) {
            SCOPED_TRACE((bigEndian ? "MM, value " : "II, value ") + std::to_string(value));
            EXPECT_EQ(OrientationOf(ExifBlock(bigEndian).build(value)), value);
        }
    }
}

TEST(ExifOrientation, readsEntryThatEndsExactlyAtTheEndOfTheBlock) {
    // No next-IFD offset and no third entry: the orientation entry's last byte is the block's.
    Bytes block = ExifBlock(false).build(6);
    // The count must go down to 2 along with the cut to 40 bytes, otherwise the directory would
    // claim a third entry beyond the end, which is one of the malformed cases.
    block[kIfd0] = 2;
    block.resize(kOrientationEntry + 12);
    EXPECT_EQ(OrientationOf(block), 6);
}

struct MalformedCase {
    // Used as the suffix of the generated test name, so it has to be unique in the list and made
    // of letters, digits and underscores.
    std::string name;
    std::function<void(Bytes&)> spoil;
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would show the
// parameter as raw bytes.
void PrintTo(const MalformedCase& c, std::ostream* out) {
    *out << c.name;
}

class MalformedExif : public ::testing::TestWithParam<MalformedCase> {};

// The intact block says 6, so a parser that overlooks the damage returns 6 and fails here; only
// falling back to 1 passes.
TEST_P(MalformedExif, givesUpright) {
    Bytes block = ExifBlock(false).build(6);
    GetParam().spoil(block);
    EXPECT_EQ(OrientationOf(block), 1);
}

// Writes in the byte order of the little-endian block the cases start from. The four bytes from at
// must already exist, since nothing is appended.
void put32le(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// IFD offsets count from the TIFF header, not from the block, so 0xFFFFFFFF plus 6 would wrap to 5
// in 32-bit arithmetic and seem to be inside. A count of 4 needs 64 bytes where 56 exist, and is
// refused although the orientation entry itself is intact. A second value byte of 1 makes the
// value 0x0106, which a reader of the low byte alone would take for 6.
INSTANTIATE_TEST_SUITE_P(
    Blocks, MalformedExif,
    ::testing::Values(
        MalformedCase{"empty", [](Bytes& b) { b.clear(); }},
        MalformedCase{"identifierOnly", [](Bytes& b) { b.resize(6); }},
        MalformedCase{"tiffHeaderCut", [](Bytes& b) { b.resize(kTiff + 7); }},
        MalformedCase{"otherIdentifier", [](Bytes& b) { b[5] = 'X'; }},
        MalformedCase{"mixedByteOrder", [](Bytes& b) { b[kTiff + 1] = 'M'; }},
        MalformedCase{"badTiffMagic", [](Bytes& b) { b[kTiff + 2] = 43; }},
        MalformedCase{
            "ifdOffsetPastTheEnd",
            [](Bytes& b) { put32le(b, kTiff + 4, static_cast<std::uint32_t>(b.size())); }},
        MalformedCase{"ifdOffsetThatWrapsAround",
                      [](Bytes& b) { put32le(b, kTiff + 4, 0xFFFFFFFFu); }},
        MalformedCase{"ifdOffsetWithoutRoomForTheCount",
                      [](Bytes& b) {
                          // Offset 49 from the TIFF header is the block's last byte, 55, so one
                          // byte is left where the entry count needs two.
                          put32le(b, kTiff + 4, static_cast<std::uint32_t>(b.size() - kTiff - 1));
                      }},
        MalformedCase{"ifdOffsetInsideTheHeader", [](Bytes& b) { put32le(b, kTiff + 4, 4); }},
        MalformedCase{"entryCountOverflowingTheBlock", [](Bytes& b) { b[kIfd0] = 4; }},
        MalformedCase{"hugeEntryCount",
                      [](Bytes& b) {
                          b[kIfd0] = 0xFF;
                          b[kIfd0 + 1] = 0xFF;
                      }},
        MalformedCase{"blockCutInsideTheOrientationEntry",
                      [](Bytes& b) { b.resize(kOrientationEntry + 9); }},
        MalformedCase{"typeLong", [](Bytes& b) { b[kOrientationEntry + 2] = 4; }},
        MalformedCase{"countTwo", [](Bytes& b) { b[kOrientationEntry + 4] = 2; }},
        MalformedCase{"countZero", [](Bytes& b) { b[kOrientationEntry + 4] = 0; }},
        MalformedCase{"valueZero", [](Bytes& b) { b[kOrientationEntry + 8] = 0; }},
        MalformedCase{"valueNine", [](Bytes& b) { b[kOrientationEntry + 8] = 9; }},
        MalformedCase{"valueAboveOneByte", [](Bytes& b) { b[kOrientationEntry + 9] = 1; }},
        MalformedCase{"noOrientationTag", [](Bytes& b) { b[kOrientationEntry] = 0x13; }}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orvane::picture
