// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lays out BMP files byte by byte for the reader's tests, including malformed ones.

#include <cstdint>
#include <optional>
#include <vector>

namespace orvane::testing {

inline void AppendLe(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

inline void PutLe(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Rows in file order, each padded with `fill` to a multiple of 4 bytes, one after the other.
inline std::vector<std::uint8_t> PadRows(const std::vector<std::vector<std::uint8_t>>& rows,
                                         std::uint8_t fill = 0) {
    std::vector<std::uint8_t> out;
    for (const auto& row : rows) {
        out.insert(out.end(), row.begin(), row.end());
        while (out.size() % 4 != 0) {
            out.push_back(fill);
        }
    }
    return out;
}

// The parts of a BMP file. bytes() writes: the 14-byte file header; an info header of
// `infoSize` bytes (the 40 standard ones, then zeros); the masks, inside the header at offset
// 40 when it is long enough to hold them, else right behind it; `palette`; `pixels`.
struct BmpParts {
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t infoSize = 40;
    std::uint32_t sizeImage = 0;
    std::uint32_t clrUsed = 0;
    std::vector<std::uint32_t> masks;
    std::vector<std::uint8_t> palette;
    std::vector<std::uint8_t> pixels;
    std::optional<std::uint32_t> offBits;   // replaces the true offset of `pixels`
    std::optional<std::uint32_t> fileSize;  // replaces the true size in bfSize

    std::vector<std::uint8_t> bytes() const {
        const std::size_t header = infoSize < 40 ? 40 : infoSize;
        const bool masksInside = header >= 40 + 4 * masks.size();
        const std::size_t masksAfter = masksInside ? 0 : 4 * masks.size();
        const std::size_t trueOffBits = 14 + header + masksAfter + palette.size();
        const std::size_t total = trueOffBits + pixels.size();

        std::vector<std::uint8_t> out;
        out.push_back('B');
        out.push_back('M');
        AppendLe(out, fileSize.value_or(static_cast<std::uint32_t>(total)), 4);
        AppendLe(out, 0, 4);
        AppendLe(out, offBits.value_or(static_cast<std::uint32_t>(trueOffBits)), 4);

        AppendLe(out, infoSize, 4);
        AppendLe(out, static_cast<std::uint32_t>(width), 4);
        AppendLe(out, static_cast<std::uint32_t>(height), 4);
        AppendLe(out, 1, 2);
        AppendLe(out, bitCount, 2);
        AppendLe(out, compression, 4);
        AppendLe(out, sizeImage, 4);
        AppendLe(out, 3780, 4);  // 96 dpi, so that a rebuilt header (72 dpi) shows
        AppendLe(out, 3780, 4);
        AppendLe(out, clrUsed, 4);
        AppendLe(out, 0, 4);
        out.resize(14 + header, 0);
        for (std::size_t i = 0; i < masks.size(); ++i) {
            if (masksInside) {
                PutLe(out, 14 + 40 + 4 * i, masks[i], 4);
            } else {
                AppendLe(out, masks[i], 4);
            }
        }
        out.insert(out.end(), palette.begin(), palette.end());
        out.insert(out.end(), pixels.begin(), pixels.end());
        return out;
    }
};

}  // namespace orvane::testing
