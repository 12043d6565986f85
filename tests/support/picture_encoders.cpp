// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/picture_encoders.h"

#include <lcms2.h>
#include <libheif/heif.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/decode.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace orvane::testing {

// Makes deterministic synthetic rasters, turns them into PNG, WebP, TIFF and HEIF bytes, decodes
// three of those formats back, and builds ICC profiles. The encoders share one course: pack the
// raster's 16-bit samples into the layout the library wants, set its options, then collect the
// output in a byte vector. TIFF goes through a temporary file in both directions, while the other
// formats stay in memory. A refusal by a library shows as an empty vector, or as an empty optional
// from the HEIF encoder and the decoders. Library objects are created and released within one
// call, so calls share no state.
Raster PatternRaster(int width, int height, int channels, int bits, bool alpha) {
    Raster r(width, height, channels, bits);
    const std::uint32_t top = (1u << bits) - 1;
    const int colour = alpha ? channels - 1 : channels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < colour; ++c) {
                // The products wrap modulo 2^32, as unsigned arithmetic defines, and the remainder
                // keeps the low `bits` bits. With 8 bits that means steps of 177 a column, 55 a
                // row and 209 a channel: green at (0, 0) is 209 and red at (1, 0) is 177.
                const std::uint32_t v =
                    static_cast<std::uint32_t>(x * 2654435761u + y * 40503u + c * 977u) % (top + 1);
                r.at(x, y, c) = static_cast<std::uint16_t>(v);
            }
            // The first two columns pin the extremes, so a raster needs a width of at least 2 to
            // be sure of an opaque pixel. From column 2 on the value varies with the position:
            // with 8 bits, (2, 0) gives 74 and (2, 1) gives 85.
            if (alpha) {
                // Columns: transparent, opaque, then partial opacity of every kind.
                const std::uint32_t a = x == 0 ? 0 : x == 1 ? top : (x * 37u + y * 11u) % (top + 1);
                r.at(x, y, channels - 1) = static_cast<std::uint16_t>(a);
            }
        }
    }
    return r;
}

namespace {

// Grain from a small linear congruential generator, the same on every machine: −8 … 7.
int grainOf(std::uint32_t& state) {
    // Each call moves the caller's state on by one step, wrapping at 2^32. The result comes from
    // the top four bits, 0 to 15, because the low bits of such a generator repeat after very few
    // steps.
    state = state * 1664525u + 1013904223u;
    return static_cast<int>(state >> 28) - 8;
}

}  // namespace

// Red gets a smooth wave, green gets rings around the centre, and blue gets a left-to-right ramp
// broken by dark blocks. Grain is drawn once per sample in row, column, channel order, so
// reordering the loops or adding a draw changes the picture that a seed gives.
Raster NoisyPhoto(int width, int height, std::uint32_t seed) {
    Raster r(width, height, 3, 8);
    std::uint32_t grain = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = x - width / 2.0, dy = y - height / 2.0;
            // The divisor grows with the width, so the rings keep their proportions: at width 400
            // it is 11 and a ring spans about 69 pixels. The added 1 keeps rings in small pictures
            // from getting finer than about 6 pixels.
            const double rings = std::sin(std::sqrt(dx * dx + dy * dy) / (width / 40.0 + 1));
            const double shade = std::sin(x / 37.0) * std::cos(y / 23.0);
            // Blocks of 16 × 16 pixels whose column and row numbers add up to a multiple of 5 form
            // diagonal bands of hard edges. Pixel (80, 0) lies in block 5 and is on a band; pixel
            // (16, 0) lies in block 1 and is not.
            const bool edge = (x / 16 + y / 16) % 5 == 0;
            const double base[3] = {128 + 90 * shade, 128 + 100 * rings,
                                    edge ? 40.0 : 255.0 * x / width};
            for (int c = 0; c < 3; ++c) {
                // Doubled grain spans −16 to 14, so a sum can leave the 8-bit range: blue at the
                // left end of the ramp is 0, and a grain of −8 makes it −16. The clamp brings that
                // back to 0 instead of letting it wrap in the unsigned cast.
                const int v = static_cast<int>(base[c]) + 2 * grainOf(grain);
                r.at(x, y, c) = static_cast<std::uint16_t>(std::clamp(v, 0, 255));
            }
        }
    }
    return r;
}

// Walks the output pixels and looks up where each one falls in the sample, blending the four
// samples around that point. The grain comes last, on the blended value, so it stays one output
// pixel fine however large the enlargement is.
Raster PhotoFromSample(const picture::DibImage& small, int width, int height, std::uint32_t seed) {
    Raster r(width, height, 3, 8);
    std::uint32_t grain = seed * 2654435761u + 1;
    // Sample pixels per output pixel. Enlarging 4 columns to 8 gives 0.5, so output column 1 reads
    // position 1.5 × 0.5 − 0.5 = 0.25, a quarter of the way from sample column 0 to column 1.
    // Column 0 would read −0.25 and is clamped to 0.
    const double scaleX = static_cast<double>(small.width) / width;
    const double scaleY = static_cast<double>(small.height) / height;
    for (int y = 0; y < height; ++y) {
        // Sample positions at pixel centres; the sample's rows lie bottom-up.
        const double sy = std::clamp((y + 0.5) * scaleY - 0.5, 0.0, small.height - 1.0);
        // The clamp keeps y0 inside the sample, and on the last row y1 falls back to y0, so the
        // blend never reads past the edge. The columns below work the same way.
        const int y0 = static_cast<int>(sy), y1 = std::min(y0 + 1, small.height - 1);
        const double fy = sy - y0;
        for (int x = 0; x < width; ++x) {
            const double sx = std::clamp((x + 0.5) * scaleX - 0.5, 0.0, small.width - 1.0);
            const int x0 = static_cast<int>(sx), x1 = std::min(x0 + 1, small.width - 1);
            const double fx = sx - x0;
            for (int c = 0; c < 3; ++c) {
                const auto at = [&](int px, int py) {
                    // Two flips happen here: the row is counted from the bottom, and channel index
                    // 2 − c turns the sample's blue-first order into the raster's red-first order.
                    return static_cast<double>(small.pixel(px, small.height - 1 - py)[2 - c]);
                };
                const double v = (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x1, y0)) +
                                 fy * ((1 - fx) * at(x0, y1) + fx * at(x1, y1));
                // Adding 0.5 before the cast rounds to nearest, which holds because the blend of
                // 8-bit samples is never negative. Grain follows as a whole number, so the clamp
                // is needed at both ends.
                const int grained = static_cast<int>(v + 0.5) + grainOf(grain);
                r.at(x, y, c) = static_cast<std::uint16_t>(std::clamp(grained, 0, 255));
            }
        }
    }
    return r;
}

// ---- PNG ----------------------------------------------------------------------------------

namespace {

// libpng calls this for each piece of output it produces. The I/O pointer is the vector that
// EncodePng registers with png_set_write_fn, so that vector must outlive the writing.
void appendToBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}
// A vector has nothing to flush, but the callback must exist: given a null one, libpng falls back
// to its stdio flush, which would take the I/O pointer for a FILE.
void flushNothing(png_structp) {}

}  // namespace

// Packs all rows first, then describes the image to libpng, and only then writes. Palette,
// transparency, profile and sRGB settings must all be in place before png_write_info, which puts
// out the chunks that precede the image data.
Bytes EncodePng(const Raster& raster, const PngOptions& options) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Rows packed as PNG stores them: big-endian 16-bit samples, or samples of `bits` < 8 bits
    // packed from the high bit.
    const bool palette = !options.paletteRgba.empty();
    // Rows below 16 bits are rounded up to whole bytes: 5 grey pixels of 2 bits are 10 bits and
    // take 2 bytes.
    const std::size_t rowBytes =
        raster.bits == 16
            ? 2u * raster.width * raster.channels
            : (static_cast<std::size_t>(raster.width) * raster.channels * raster.bits + 7) / 8;
    // The zero fill matters, since samples below 8 bits are merged into their byte with OR, and
    // the unused bits at a row's end stay 0.
    std::vector<std::vector<png_byte>> rows(raster.height, std::vector<png_byte>(rowBytes));
    for (int y = 0; y < raster.height; ++y) {
        for (int x = 0; x < raster.width; ++x) {
            for (int c = 0; c < raster.channels; ++c) {
                const std::uint16_t v = raster.at(x, y, c);
                const std::size_t i = static_cast<std::size_t>(x) * raster.channels + c;
                if (raster.bits == 16) {
                    rows[y][2 * i] = static_cast<png_byte>(v >> 8);
                    rows[y][2 * i + 1] = static_cast<png_byte>(v);
                } else if (raster.bits == 8) {
                    rows[y][i] = static_cast<png_byte>(v);
                } else {
                    // With 2 bits a sample, sample 5 starts at bit 10: byte 1, shifted left by 8 −
                    // 2 − 2 = 4. This relies on depths of 1, 2 or 4, where no sample straddles two
                    // bytes, and on values that fit the depth, as a larger one would spill into
                    // its neighbours.
                    const std::size_t bit = i * raster.bits;
                    rows[y][bit / 8] |= static_cast<png_byte>(v << (8 - raster.bits - bit % 8));
                }
            }
        }
    }
    // png_write_image takes an array of row pointers. They point into `rows`, which must not be
    // resized or destroyed until the writing is over.
    std::vector<png_bytep> pointers;
    for (auto& row : rows) {
        pointers.push_back(row.data());
    }
    // libpng reports errors by jumping back to this point, where the second return releases its
    // structures and gives an empty result. The jump target has to be set before the libpng calls
    // that follow.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendToBytes, flushNothing);
    // Indexed by the channel count, 1 to 4; slot 0 only shifts the others into place. A palette
    // image bypasses the table, because its single channel holds indexes and not grey.
    const int types[] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                         PNG_COLOR_TYPE_RGB_ALPHA};
    png_set_IHDR(png, info, raster.width, raster.height, raster.bits,
                 palette ? PNG_COLOR_TYPE_PALETTE : types[raster.channels],
                 options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, options.compressionLevel);
    if (palette) {
        std::vector<png_color> colours;
        std::vector<png_byte> alphas;
        bool translucent = false;
        // Walks the palette in groups of four bytes and ignores an incomplete group at the end.
        // Colours and alphas go into separate lists because PNG stores them in separate chunks,
        // PLTE and tRNS.
        for (std::size_t i = 0; i + 3 < options.paletteRgba.size(); i += 4) {
            colours.push_back(
                {options.paletteRgba[i], options.paletteRgba[i + 1], options.paletteRgba[i + 2]});
            alphas.push_back(options.paletteRgba[i + 3]);
            translucent = translucent || options.paletteRgba[i + 3] != 255;
        }
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
        // A fully opaque palette writes no tRNS chunk, so the file then declares no transparency.
        // A single alpha below 255 is enough to write the alphas of all entries.
        if (translucent) {
            png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
        }
    }
    if (!options.icc.empty()) {
        png_set_iCCP(png, info, "profile", PNG_COMPRESSION_TYPE_BASE, options.icc.data(),
                     static_cast<png_uint_32>(options.icc.size()));
    }
    if (options.srgbChunk) {
        png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    }
    png_write_info(png, info);
    // png_write_image takes the full rows and picks out the pixels of each of the seven Adam7
    // passes itself, so the packing above is the same for both layouts.
    if (options.interlaced) {
        png_set_interlace_handling(png);
    }
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// ---- WebP ---------------------------------------------------------------------------------

namespace {

// Keeps only the low byte of each sample, so the raster must hold 8-bit values: 0x1234 would
// become 0x34. The order of samples is unchanged and rows follow each other without padding.
std::vector<std::uint8_t> packed8(const Raster& raster) {
    std::vector<std::uint8_t> bytes(raster.samples.size());
    std::transform(raster.samples.begin(), raster.samples.end(), bytes.begin(),
                   [](std::uint16_t v) { return static_cast<std::uint8_t>(v); });
    return bytes;
}

// Takes a finished still file apart into a mux object, adds the profile chunk and assembles a new
// file. The last argument of 1 makes libwebpmux copy the data, so the mux does not depend on the
// caller's buffers. Any failure gives an empty result.
Bytes withIcc(const Bytes& webp, const Bytes& icc) {
    WebPData image{webp.data(), webp.size()};
    WebPMux* mux = WebPMuxCreate(&image, 1);
    if (mux == nullptr) {
        return {};
    }
    WebPData profile{icc.data(), icc.size()};
    // Starts out zeroed so that WebPDataClear below has only a null pointer to free when setting
    // the chunk failed and nothing was assembled.
    WebPData assembled{};
    Bytes out;
    if (WebPMuxSetChunk(mux, "ICCP", &profile, 1) == WEBP_MUX_OK &&
        WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK) {
        out.assign(assembled.bytes, assembled.bytes + assembled.size);
    }
    WebPDataClear(&assembled);
    WebPMuxDelete(mux);
    return out;
}

// Feeds the frames to libwebp's animation encoder 100 ms apart. The `ok` flag carries the first
// failure through: no later frame is added, nothing is assembled, and the clean-up at the end
// still runs.
Bytes animation(const Raster& raster, const WebpOptions& options) {
    WebPAnimEncoderOptions animOptions;
    WebPAnimEncoderOptionsInit(&animOptions);
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(raster.width, raster.height, &animOptions);
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = options.lossless ? 1 : 0;
    // For lossy frames this is the visual quality; for lossless ones libwebp reads the same number
    // as compression effort, with no effect on the pixels.
    config.quality = options.quality;
    Bytes out;
    bool ok = encoder != nullptr;
    for (int frame = 0; ok && frame < options.animationFrames; ++frame) {
        // Later frames differ wholly from the first: the reader must keep the first.
        Raster shown = raster;
        if (frame > 0) {
            for (std::size_t i = 0; i < shown.samples.size(); ++i) {
                // Colours are inverted, but the alpha sample of an RGBA pixel is left alone, so
                // every frame has the same transparency. A colour of 10 becomes 245.
                if (raster.channels != 4 || i % 4 != 3) {
                    shown.samples[i] = static_cast<std::uint16_t>(255 - shown.samples[i]);
                }
            }
        }
        const std::vector<std::uint8_t> bytes = packed8(shown);
        WebPPicture picture;
        WebPPictureInit(&picture);
        picture.width = raster.width;
        picture.height = raster.height;
        // The animation encoder works on ARGB pictures. The flag must be set before the import,
        // which decides by it whether to store ARGB or to convert to YUV.
        picture.use_argb = 1;
        ok = (raster.channels == 4
                  ? WebPPictureImportRGBA(&picture, bytes.data(), 4 * raster.width)
                  : WebPPictureImportRGB(&picture, bytes.data(), 3 * raster.width)) != 0 &&
             WebPAnimEncoderAdd(encoder, &picture, frame * 100, &config) != 0;
        WebPPictureFree(&picture);
    }
    WebPData assembled{};
    // The closing call without a picture marks the end time, which gives the last frame its
    // duration. With 3 frames the timestamps are 0, 100 and 200, and this call passes 300.
    if (ok && WebPAnimEncoderAdd(encoder, nullptr, options.animationFrames * 100, nullptr) &&
        WebPAnimEncoderAssemble(encoder, &assembled)) {
        out.assign(assembled.bytes, assembled.bytes + assembled.size);
    }
    WebPDataClear(&assembled);
    WebPAnimEncoderDelete(encoder);
    return out;
}

}  // namespace

Bytes EncodeWebp(const Raster& raster, const WebpOptions& options) {
    // Any positive count, even 1, goes through the animation encoder instead of the still-picture
    // calls below.
    if (options.animationFrames > 0) {
        return animation(raster, options);
    }
    const std::vector<std::uint8_t> bytes = packed8(raster);
    std::uint8_t* output = nullptr;
    std::size_t size = 0;
    const bool alpha = raster.channels == 4;
    const int stride = raster.width * raster.channels;
    // The simple lossless calls run with libwebp's default of `exact` off, so the colour under
    // fully transparent pixels may change. A comparison of decoded pixels has to allow for that.
    if (options.lossless) {
        size =
            alpha
                ? WebPEncodeLosslessRGBA(bytes.data(), raster.width, raster.height, stride, &output)
                : WebPEncodeLosslessRGB(bytes.data(), raster.width, raster.height, stride, &output);
    } else {
        size = alpha ? WebPEncodeRGBA(bytes.data(), raster.width, raster.height, stride,
                                      options.quality, &output)
                     : WebPEncodeRGB(bytes.data(), raster.width, raster.height, stride,
                                     options.quality, &output);
    }
    // On failure the size is 0 and the pointer stays null, which makes an empty vector. The buffer
    // belongs to libwebp's allocator, so it is copied and then released with WebPFree.
    Bytes out(output, output + size);
    WebPFree(output);
    if (!options.icc.empty() && !out.empty()) {
        return withIcc(out, options.icc);
    }
    return out;
}

// ---- TIFF ---------------------------------------------------------------------------------

Bytes EncodeTiff(const Raster& raster, const TiffOptions& options) {
    // mkstemp replaces the six X characters in place and creates the file, so `name` holds the
    // real path afterwards. The descriptor is not needed further, because libtiff opens the file
    // again by name.
    std::string name = (std::filesystem::temp_directory_path() / "orvane-tiff-XXXXXX").string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        return {};
    }
    ::close(fd);
    TIFF* tiff = TIFFOpen(name.c_str(), "w");
    if (tiff == nullptr) {
        std::remove(name.c_str());
        return {};
    }
    // Colour samples per pixel for each kind; grey and palette images have one. Whatever the
    // raster has beyond that counts as extra samples: 4 channels as Rgb leave 1 extra, while 4
    // channels as Cmyk leave none.
    const int colour = options.kind == TiffKind::Rgb ? 3 : options.kind == TiffKind::Cmyk ? 4 : 1;
    const int extra = raster.channels - colour;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(raster.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(raster.height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(raster.channels));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(raster.bits));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG,
                 options.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    // The compression has to be set before the JPEG quality and colour mode below, as libtiff
    // knows those tags only once the JPEG codec is chosen.
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, static_cast<std::uint16_t>(options.compression));
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, static_cast<std::uint16_t>(options.orientation));
    std::uint16_t photometric = PHOTOMETRIC_RGB;
    switch (options.kind) {
        case TiffKind::Rgb:
            photometric =
                options.compression == COMPRESSION_JPEG ? PHOTOMETRIC_YCBCR : PHOTOMETRIC_RGB;
            break;
        case TiffKind::Grey:
            photometric = PHOTOMETRIC_MINISBLACK;
            break;
        case TiffKind::GreyWhiteIsZero:
            photometric = PHOTOMETRIC_MINISWHITE;
            break;
        case TiffKind::Palette:
            photometric = PHOTOMETRIC_PALETTE;
            break;
        case TiffKind::Cmyk:
            photometric = PHOTOMETRIC_SEPARATED;
            TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
            break;
    }
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
    // The file stores YCbCr for the Rgb kind, but this colour mode lets the codec accept RGB rows
    // and do the conversion itself, so `pack` needs no special case for JPEG.
    if (options.compression == COMPRESSION_JPEG) {
        TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 90);
        TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    if (extra > 0) {
        // The first extra sample is declared as alpha, premultiplied or straight; any further ones
        // stay unspecified. libtiff checks the count against the samples per pixel, which must
        // therefore be set earlier.
        std::vector<std::uint16_t> kinds(static_cast<std::size_t>(extra), EXTRASAMPLE_UNSPECIFIED);
        kinds[0] = options.associatedAlpha ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, static_cast<std::uint16_t>(extra), kinds.data());
    }
    if (!options.icc.empty()) {
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(options.icc.size()),
                     options.icc.data());
    }
    if (options.kind == TiffKind::Palette) {
        // libtiff takes three separate arrays, so the map holds all reds, then all greens, then
        // all blues. With 4 bits there are 16 entries: greens start at 16, blues at 32, and the
        // map is brought to 48 values, filled up with zeros if it was shorter.
        const std::size_t entries = std::size_t{1} << raster.bits;
        std::vector<std::uint16_t> map = options.colourMap;
        map.resize(3 * entries);
        TIFFSetField(tiff, TIFFTAG_COLORMAP, map.data(), map.data() + entries,
                     map.data() + 2 * entries);
    }
    // One plane or all samples of a run of pixels, packed as libtiff wants them: 16-bit samples
    // in host order, samples of fewer than 8 bits from the high bit of each byte.
    const auto pack = [&](int x0, int y, int count, int plane, std::uint8_t* to) {
        // Counts bits written so far, so one counter serves all depths. With `plane` at −1 the
        // samples of all channels are interleaved; otherwise only the channel of that number is
        // packed, without gaps.
        std::size_t bit = 0;
        for (int x = x0; x < x0 + count; ++x) {
            for (int c = 0; c < raster.channels; ++c) {
                if (plane >= 0 && c != plane) {
                    continue;
                }
                // Tiles at the right and bottom edges reach past the raster, and the pixels there
                // are written as 0. At width 20 the second tile covers columns 16 to 31, of which
                // 20 to 31 are filler.
                const std::uint16_t v =
                    x < raster.width && y < raster.height ? raster.at(x, y, c) : 0;
                if (raster.bits == 16) {
                    std::memcpy(to + bit / 8, &v, 2);
                } else if (raster.bits == 8) {
                    to[bit / 8] = static_cast<std::uint8_t>(v);
                } else {
                    // The buffer is reused between rows, so each byte is cleared when its first
                    // sample arrives; otherwise the OR would mix in bits from the row packed
                    // before.
                    if (bit % 8 == 0) {
                        to[bit / 8] = 0;
                    }
                    to[bit / 8] |= static_cast<std::uint8_t>(v << (8 - raster.bits - bit % 8));
                }
                bit += static_cast<std::size_t>(raster.bits);
            }
        }
    };
    const int planes = options.separatePlanes ? raster.channels : 1;
    bool ok = true;
    if (options.tiled) {
        // TIFF requires tile sides to be multiples of 16, so this is the smallest allowed.
        const int tileSide = 16;
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, static_cast<std::uint32_t>(tileSide));
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, static_cast<std::uint32_t>(tileSide));
        // libtiff works out the size from the tags set so far, so tile sides, depth, samples and
        // plane layout must come first. With separate planes it covers one channel only. An
        // interleaved RGB tile of 8 bits has 768 bytes, hence 48 a row.
        std::vector<std::uint8_t> tile(static_cast<std::size_t>(TIFFTileSize(tiff)));
        for (int plane = 0; plane < planes; ++plane) {
            for (int top = 0; top < raster.height; top += tileSide) {
                for (int left = 0; left < raster.width; left += tileSide) {
                    const std::size_t rowBytes = tile.size() / tileSide;
                    for (int r = 0; r < tileSide; ++r) {
                        pack(left, top + r, tileSide, options.separatePlanes ? plane : -1,
                             tile.data() + r * rowBytes);
                    }
                    // After a failed write the loops run on but write nothing more, and the
                    // function ends by returning no bytes.
                    ok = ok && TIFFWriteTile(tiff, tile.data(), left, top, 0,
                                             static_cast<std::uint16_t>(plane)) >= 0;
                }
            }
        }
    } else {
        // JPEG strips need a height that is a multiple of the codec's block rows, 16 with chroma
        // halved vertically, so the caller's rowsPerStrip is not used for JPEG.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP,
                     static_cast<std::uint32_t>(
                         options.compression == COMPRESSION_JPEG ? 16 : options.rowsPerStrip));
        std::vector<std::uint8_t> line(static_cast<std::size_t>(TIFFScanlineSize(tiff)));
        // Planes form the outer loop, so each is written from top to bottom before the next one
        // starts. Compressed strips cannot be filled in arbitrary row order.
        for (int plane = 0; plane < planes; ++plane) {
            for (int y = 0; y < raster.height; ++y) {
                pack(0, y, raster.width, options.separatePlanes ? plane : -1, line.data());
                ok = ok && TIFFWriteScanline(tiff, line.data(), static_cast<std::uint32_t>(y),
                                             static_cast<std::uint16_t>(plane)) >= 0;
            }
        }
    }
    // Closing writes the outstanding data and the directory of tags, so the file is complete only
    // after this and must not be read back earlier.
    TIFFClose(tiff);
    std::ifstream in(name, std::ios::binary);
    Bytes out{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::remove(name.c_str());
    return ok ? out : Bytes{};
}

// ---- HEIF ---------------------------------------------------------------------------------

namespace {

// Receives the file from heif_context_write and appends it to the vector passed as user data.
// Returning the Ok code tells libheif to go on.
heif_error appendHeif(heif_context*, const void* data, size_t size, void* user) {
    auto* out = static_cast<Bytes*>(user);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
}

}  // namespace

std::optional<Bytes> EncodeHeif(const Raster& raster, const HeifOptions& options) {
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* image = nullptr;
    heif_encoding_options* encoding = heif_encoding_options_alloc();
    std::optional<Bytes> result;
    const bool alpha = raster.channels == 4;
    // Depths above 8 bits use two bytes a sample, low byte first. This choice, the chroma format
    // and the filling loop below must agree.
    const bool wide = raster.bits > 8;
    const heif_chroma chroma =
        wide ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
             : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    // Runs once: each `break` leaves for the shared release calls below with `result` still empty.
    // The pointers start as null so that these calls can run however far the work got.
    do {
        if (heif_context_get_encoder_for_format(
                context, options.avif ? heif_compression_AV1 : heif_compression_HEVC, &encoder)
                .code != heif_error_Ok) {
            break;
        }
        if (!options.speed.empty()) {
            heif_encoder_set_parameter(encoder, options.avif ? "speed" : "preset",
                                       options.speed.c_str());
        }
        if (options.lossless) {
            heif_encoder_set_lossless(encoder, 1);
            // Full chroma resolution is needed as well, since subsampling would lose colour detail
            // before the lossless coder saw it.
            heif_encoder_set_parameter_string(encoder, "chroma", "444");
        } else {
            heif_encoder_set_lossy_quality(encoder, options.quality);
        }
        if (heif_image_create(raster.width, raster.height, heif_colorspace_RGB, chroma, &image)
                    .code != heif_error_Ok ||
            heif_image_add_plane(image, heif_channel_interleaved, raster.width, raster.height,
                                 raster.bits)
                    .code != heif_error_Ok) {
            break;
        }
        int stride = 0;
        // Rows in libheif's plane may be padded, so each row is found through the stride and not
        // through width times channels.
        std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        for (int y = 0; y < raster.height; ++y) {
            for (int x = 0; x < raster.width; ++x) {
                for (int c = 0; c < raster.channels; ++c) {
                    const std::uint16_t v = raster.at(x, y, c);
                    const std::size_t i = static_cast<std::size_t>(x) * raster.channels + c;
                    std::uint8_t* row = plane + static_cast<std::size_t>(stride) * y;
                    if (wide) {
                        // A 10-bit sample of 0x2A5 is stored as the bytes A5, 02.
                        row[2 * i] = static_cast<std::uint8_t>(v);
                        row[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
                    } else {
                        row[i] = static_cast<std::uint8_t>(v);
                    }
                }
            }
        }
        if (!options.icc.empty()) {
            heif_image_set_raw_color_profile(image, "prof", options.icc.data(), options.icc.size());
        }
        heif_color_profile_nclx* nclx = nullptr;
        if (options.nclxPrimaries != 0) {
            // The profile is both attached to the image and named as the output profile in the
            // encoding options. Only primaries and transfer come from the caller; matrix and full
            // range are fixed.
            nclx = heif_nclx_color_profile_alloc();
            heif_nclx_color_profile_set_color_primaries(
                nclx, static_cast<std::uint16_t>(options.nclxPrimaries));
            heif_nclx_color_profile_set_transfer_characteristics(
                nclx, static_cast<std::uint16_t>(options.nclxTransfer));
            heif_nclx_color_profile_set_matrix_coefficients(nclx, 6);
            nclx->full_range_flag = 1;
            heif_image_set_nclx_color_profile(image, nclx);
            encoding->output_nclx_profile = nclx;
            // libheif 1.15 leaves the nclx box out by default, for older macOS.
            encoding->macOS_compatibility_workaround_no_nclx_profile = 0;
        }
        if (options.premultipliedAlpha) {
            heif_image_set_premultiplied_alpha(image, 1);
        }
        // The pixels are passed unturned; the number only tells libheif which rotation and
        // mirroring to record in the file.
        encoding->image_orientation = static_cast<heif_orientation>(options.orientation);
        const heif_error encoded =
            heif_context_encode_image(context, image, encoder, encoding, nullptr);
        // The encoding options hold a bare pointer to this profile, so it is freed only after the
        // encoding. Clearing the pointer keeps them from referring to freed memory.
        if (nclx != nullptr) {
            heif_nclx_color_profile_free(nclx);
            encoding->output_nclx_profile = nullptr;
        }
        if (encoded.code != heif_error_Ok) {
            break;
        }
        Bytes out;
        heif_writer writer{};
        writer.writer_api_version = 1;
        writer.write = appendHeif;
        if (heif_context_write(context, &writer, &out).code == heif_error_Ok) {
            result = std::move(out);
        }
    } while (false);
    heif_encoding_options_free(encoding);
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return result;
}

// ---- The libraries' own decoding ------------------------------------------------------------

std::optional<Raster> WebpLibraryDecode(const Bytes& file) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(file.data(), file.size(), &features) != VP8_STATUS_OK) {
        return std::nullopt;
    }
    int width = 0, height = 0;
    // The alpha flag picks the decoding call and the raster's channel count together. The two must
    // match, because the copy below takes width × height × channels bytes from libwebp's tightly
    // packed rows.
    const bool alpha = features.has_alpha != 0;
    std::uint8_t* pixels = alpha ? WebPDecodeRGBA(file.data(), file.size(), &width, &height)
                                 : WebPDecodeRGB(file.data(), file.size(), &width, &height);
    if (pixels == nullptr) {
        return std::nullopt;
    }
    Raster r(width, height, alpha ? 4 : 3, 8);
    std::copy(pixels, pixels + r.samples.size(), r.samples.begin());
    WebPFree(pixels);
    return r;
}

std::optional<Raster> HeifLibraryDecode(const Bytes& file) {
    std::optional<Raster> result;
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    // The context refers to the caller's bytes without copying them, so `file` must stay unchanged
    // until the context is freed at the end of this function.
    if (heif_context_read_from_memory_without_copy(context, file.data(), file.size(), nullptr)
                .code == heif_error_Ok &&
        heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok) {
        const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
        const bool wide = heif_image_handle_get_luma_bits_per_pixel(handle) > 8;
        const heif_chroma chroma =
            wide ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
                 : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
        if (heif_decode_image(handle, &image, heif_colorspace_RGB, chroma, nullptr).code ==
            heif_error_Ok) {
            int stride = 0;
            const std::uint8_t* plane =
                heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
            // This asks for the depth in use, not the size of the container: a 10-bit picture
            // gives 10 although each sample takes 16 bits.
            const int bits = heif_image_get_bits_per_pixel_range(image, heif_channel_interleaved);
            // The size comes from the decoded image, so it matches the plane being read even when
            // a rotation has swapped width and height.
            Raster r(heif_image_get_width(image, heif_channel_interleaved),
                     heif_image_get_height(image, heif_channel_interleaved), alpha ? 4 : 3, bits);
            for (int y = 0; y < r.height; ++y) {
                const std::uint8_t* row = plane + static_cast<std::size_t>(stride) * y;
                for (int i = 0; i < r.width * r.channels; ++i) {
                    r.samples[static_cast<std::size_t>(y) * r.width * r.channels + i] =
                        wide ? static_cast<std::uint16_t>(row[2 * i] | (row[2 * i + 1] << 8))
                             : row[i];
                }
            }
            result = std::move(r);
        }
    }
    heif_image_release(image);
    heif_image_handle_release(handle);
    heif_context_free(context);
    return result;
}

std::optional<Raster> TiffLibraryDecode(const Bytes& file) {
    std::string name = (std::filesystem::temp_directory_path() / "orvane-tiff-XXXXXX").string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        return std::nullopt;
    }
    // A short or failed write leaves `tiff` null below, so the result is none and the temporary
    // file is still removed.
    const bool written = ::write(fd, file.data(), file.size()) == static_cast<ssize_t>(file.size());
    ::close(fd);
    std::optional<Raster> result;
    TIFF* tiff = written ? TIFFOpen(name.c_str(), "r") : nullptr;
    if (tiff != nullptr) {
        std::uint32_t width = 0, height = 0;
        TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
        std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * height);
        // libtiff converts whatever the file holds to packed 8-bit RGBA, so the raster has 4
        // channels whether or not the file has alpha. The final 0 lets libtiff carry on after a
        // read error instead of stopping at the first one.
        if (TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0) !=
            0) {
            Raster r(static_cast<int>(width), static_cast<int>(height), 4, 8);
            for (std::size_t i = 0; i < raster.size(); ++i) {
                for (int c = 0; c < 4; ++c) {
                    // Red sits in the lowest byte of each packed pixel and alpha in the highest:
                    // 0xFF0000FF becomes 255, 0, 0, 255.
                    r.samples[4 * i + c] =
                        static_cast<std::uint16_t>((raster[i] >> (8 * c)) & 0xFF);
                }
            }
            result = std::move(r);
        }
        TIFFClose(tiff);
    }
    std::remove(name.c_str());
    return result;
}

// ---- Profiles -----------------------------------------------------------------------------

namespace {

// Takes over the profile and closes it in every case, so callers can pass a freshly created one
// directly and must not use it afterwards. The first save call, without a buffer, only asks for
// the size.
Bytes saved(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    Bytes out;
    if (profile != nullptr && cmsSaveProfileToMem(profile, nullptr, &size)) {
        out.resize(size);
        cmsSaveProfileToMem(profile, out.data(), &size);
        // The header's creation time (bytes 24 to 35) is cleared, so that the same profile
        // gives the same bytes on every run.
        std::fill(out.begin() + 24, out.begin() + 36, std::uint8_t{0});
    }
    cmsCloseProfile(profile);
    return out;
}

}  // namespace

Bytes DisplayP3Profile() {
    // The order is that of LittleCMS's parametric type 4: exponent, scale, offset, slope of the
    // linear part, and the threshold between the two. An input of 0.5 gives ((0.5 + 0.055) /
    // 1.055)^2.4, about 0.214, while 0.04 lies below the threshold and gives 0.04 / 12.92, about
    // 0.0031.
    const cmsFloat64Number srgbCurve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgbCurve);
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
    // The three channels share one curve object, so it is freed once, after the profile has been
    // saved and closed.
    cmsToneCurve* curves[3] = {curve, curve, curve};
    Bytes out = saved(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    return out;
}

Bytes SrgbProfile() {
    return saved(cmsCreate_sRGBProfile());
}

Bytes LinearGreyProfile() {
    // An exponent of 1.0 makes the curve the identity, so a sample at half the range stands for
    // half the light.
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    Bytes out = saved(cmsCreateGrayProfile(cmsD50_xyY(), linear));
    cmsFreeToneCurve(linear);
    return out;
}

}  // namespace orvane::testing
