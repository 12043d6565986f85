// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/jpeg_files.h"

// jpeglib.h uses FILE and size_t without including their headers.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace orvane::testing {
namespace {

// Encodes test pictures in memory with libjpeg and builds EXIF orientation blocks to go into them.
// The colour setting fixes both the samples per pixel and libjpeg's input colour space, so the two
// mapping helpers have to agree. The EncodeJpeg that takes samples hands its rows to the one that
// takes a callback, which does all the compressing. An orientation block can enter a file while it
// is encoded, as the app1 setting, or be spliced into finished bytes by WithExifOrientation.
int componentsOf(JpegColours colours) {
    switch (colours) {
        case JpegColours::Grey:
            return 1;
        case JpegColours::Cmyk:
            return 4;
        case JpegColours::Rgb:
            break;
    }
    return 3;
}

J_COLOR_SPACE spaceOf(JpegColours colours) {
    switch (colours) {
        case JpegColours::Grey:
            return JCS_GRAYSCALE;
        case JpegColours::Cmyk:
            return JCS_CMYK;
        case JpegColours::Rgb:
            break;
    }
    return JCS_RGB;
}

}  // namespace

Bytes EncodeJpeg(int width, int height, const JpegSettings& settings,
                 const std::function<void(int y, std::uint8_t* row)>& fill) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // errors through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one itself and replaces it as the output grows.
    jpeg_mem_dest(&info, &buffer, &size);
    const int components = componentsOf(settings.colours);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = spaceOf(settings.colours);
    // This reads in_color_space, so the colour space is set first. It also resets quality,
    // sampling and markers, so the settings below have to come after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, settings.quality, TRUE);
    if (settings.fullChroma) {
        for (int c = 0; c < info.num_components; ++c) {
            info.comp_info[c].h_samp_factor = 1;
            info.comp_info[c].v_samp_factor = 1;
        }
    }
    if (settings.adobeMarker >= 0) {
        info.write_Adobe_marker = settings.adobeMarker != 0 ? TRUE : FALSE;
    }
    // info.scan_info only points into this vector, so it has to outlive jpeg_finish_compress.
    std::vector<jpeg_scan_info> script;
    if (settings.scans == JpegScans::Progressive) {
        jpeg_simple_progression(&info);
    } else if (settings.scans == JpegScans::EveryCoefficient) {
        jpeg_scan_info dc{};
        dc.comps_in_scan = info.num_components;
        for (int c = 0; c < info.num_components; ++c) {
            dc.component_index[c] = c;
        }
        script.push_back(dc);
        for (int c = 0; c < info.num_components; ++c) {
            for (int k = 1; k < 64; ++k) {
                // An AC scan may hold one component only, here with the single coefficient k.
                // Three components give 1 + 3 × 63 = 190 scans.
                script.push_back({1, {c, 0, 0, 0}, k, k, 0, 0});
            }
        }
        info.scan_info = script.data();
        info.num_scans = static_cast<int>(script.size());
    }
    jpeg_start_compress(&info, TRUE);
    if (!settings.app1.empty()) {
        // A marker is accepted only after jpeg_start_compress and before the first row.
        jpeg_write_marker(&info, JPEG_APP0 + 1, settings.app1.data(),
                          static_cast<unsigned>(settings.app1.size()));
    }
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * components);
    while (info.next_scanline < info.image_height) {
        // The row buffer is reused, so samples that `fill` leaves alone keep the values of the row
        // above.
        fill(static_cast<int>(info.next_scanline), row.data());
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    // The buffer and its size are final only after jpeg_finish_compress. Destroying info does not
    // release the buffer, hence the free below.
    Bytes bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

Bytes EncodeJpeg(int width, int height, const JpegSettings& settings, const Bytes& samples) {
    // `samples` must hold at least height × rowBytes bytes.
    const std::size_t rowBytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(componentsOf(settings.colours));
    return EncodeJpeg(width, height, settings, [&](int y, std::uint8_t* row) {
        std::memcpy(row, samples.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes);
    });
}

Bytes ExifOrientationBlock(int orientation, bool bigEndian) {
    Bytes block = {'E', 'x', 'i', 'f', 0, 0};
    // 0x0112 becomes 12 01 in little-endian order and 01 12 in big-endian order.
    const auto put16 = [&](unsigned value) {
        const auto high = static_cast<std::uint8_t>(value >> 8);
        const auto low = static_cast<std::uint8_t>(value);
        block.push_back(bigEndian ? high : low);
        block.push_back(bigEndian ? low : high);
    };
    const auto put32 = [&](unsigned value) {
        put16(bigEndian ? value >> 16 : value & 0xFFFF);
        put16(bigEndian ? value & 0xFFFF : value >> 16);
    };
    block.push_back(bigEndian ? 'M' : 'I');
    block.push_back(bigEndian ? 'M' : 'I');
    put16(42);
    // TIFF offsets count from the byte-order mark, not from "Exif": 2 + 2 + 4 bytes of header make
    // 8.
    put32(8);       // IFD0 right after the header
    put16(1);       // one entry
    put16(0x0112);  // orientation
    put16(3);       // SHORT
    put32(1);       // one value, held in the entry
    // A SHORT fills the first two bytes of the four-byte value field in either byte order; the
    // zero after it pads the rest.
    put16(static_cast<unsigned>(orientation));
    put16(0);
    put32(0);  // no IFD1
    return block;
}

Bytes WithExifOrientation(const Bytes& jpeg, int orientation) {
    const Bytes block = ExifOrientationBlock(orientation);
    // A segment's length counts its own two bytes but not the marker: the block of 32 bytes gives
    // 34.
    const std::size_t length = block.size() + 2;
    Bytes file;
    // Room first: growing the vector inside insert() makes GCC 12 at -O3 warn of an
    // out-of-bounds copy that cannot happen.
    file.reserve(jpeg.size() + block.size() + 4);
    file.assign(jpeg.begin(), jpeg.begin() + 2);  // SOI
    file.insert(file.end(), {0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8),
                             static_cast<std::uint8_t>(length)});
    file.insert(file.end(), block.begin(), block.end());
    file.insert(file.end(), jpeg.begin() + 2, jpeg.end());
    return file;
}

}  // namespace orvane::testing
