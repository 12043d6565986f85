// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/webp_reader.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "picture/decode_bounds.h"
#include "picture/read_support.h"
#include "picture/row_finisher.h"

namespace orvane::picture {
namespace {

using decode::Samples;
// Decodes a WebP file held whole in memory into a bottom-up 24-bit picture with the help of
// libwebp. The bytes are first probed for size, alpha and animation, and the size is checked
// before any pixel memory is taken. Still pictures are decoded in one call, animations through
// libwebp's animation decoder up to their first frame. Both ways share one row finisher, set up
// with the sample layout and the colour profile, and it must be prepared for the width before rows
// go through it. The profile, the demuxer and the decoders all point into the file's bytes, which
// therefore have to outlive them.
constexpr PictureFormat kWebp = PictureFormat::Webp;

// Lets a unique_ptr give the object back through libwebp's own delete function, whichever return
// is taken.
struct DemuxDeleter {
    void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};
struct AnimDecoderDeleter {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

std::string statusText(VP8StatusCode status) {
    switch (status) {
        case VP8_STATUS_OUT_OF_MEMORY:
            return "libwebp ran out of memory";
        case VP8_STATUS_INVALID_PARAM:
            return "invalid parameter";
        case VP8_STATUS_BITSTREAM_ERROR:
            return "damaged file: the picture's data is invalid";
        case VP8_STATUS_UNSUPPORTED_FEATURE:
            return "a feature of the file is not supported";
        // The whole file is already in memory when libwebp is called, so a wish for more bytes can
        // only mean that the file is cut short.
        case VP8_STATUS_SUSPENDED:
        case VP8_STATUS_NOT_ENOUGH_DATA:
            return "damaged file: the file ends before the picture does";
        default:
            return "the file cannot be decoded";
    }
}

// Memory shortage keeps its own error kind; every other status becomes CannotOpen and differs only
// in its text.
ReadResult failure(VP8StatusCode status) {
    return Error{
        status == VP8_STATUS_OUT_OF_MEMORY ? ErrorKind::OutOfMemory : ErrorKind::CannotOpen,
        statusText(status)};
}

// The first frame of an animation, on the animation's canvas (transparent where the frame does
// not cover it), as blue, green, red, alpha rows, top row first, finished into `image`. Returns
// a failure, or nothing when the frame was read.
std::optional<ReadResult> decodeFirstFrame(const WebPData& data, DibImage& image,
                                           decode::RowFinisher& finisher) {
    WebPAnimDecoderOptions options;
    // Fills in the defaults, so it has to run before the fields below are set. It fails when the
    // library's interface version does not match the header's.
    if (!WebPAnimDecoderOptionsInit(&options)) {
        return Error{ErrorKind::CannotOpen, "libwebp version mismatch"};
    }
    // Must agree with the Samples::Bgra that decodeBytes gives the finisher for animations.
    options.color_mode = MODE_BGRA;
    options.use_threads = 0;
    const std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter> decoder(
        WebPAnimDecoderNew(&data, &options));
    WebPAnimInfo info;
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info)) {
        return Error{ErrorKind::CannotOpen, "damaged file: the animation cannot be read"};
    }
    std::uint8_t* canvas = nullptr;
    int timestamp = 0;
    // The loop below walks the canvas by the picture's width and height, so a canvas of another
    // size would be read out of bounds or askew. The sizes are compared before a frame is decoded.
    if (info.canvas_width != static_cast<std::uint32_t>(image.width) ||
        info.canvas_height != static_cast<std::uint32_t>(image.height) ||
        !WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp)) {
        return Error{ErrorKind::CannotOpen, "damaged file: the first frame cannot be decoded"};
    }
    const std::size_t width = static_cast<std::size_t>(image.width);
    finisher.prepare(width);
    // The canvas has its top row first and the picture its bottom row first, so rows are mirrored:
    // with a height of 3, y = 0 goes to row 2 and y = 2 to row 0. The canvas belongs to the
    // decoder, so the rows are finished before it goes out of scope.
    for (std::int32_t y = 0; y < image.height; ++y) {
        finisher.finish(canvas + 4 * width * static_cast<std::size_t>(y),
                        image.pixel(0, image.height - 1 - y), width);
    }
    return std::nullopt;
}

ReadResult decodeBytes(const std::vector<std::uint8_t>& bytes, std::int64_t fileBytes) {
    WebPBitstreamFeatures features;
    const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
    if (status != VP8_STATUS_OK) {
        // The signature is looked at only after libwebp has refused the bytes, to tell a foreign
        // file from a damaged WebP. The length test comes first because the second comparison
        // reads bytes 8 to 11.
        if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
            std::memcmp(bytes.data() + 8, "WEBP", 4) != 0) {
            return Error{ErrorKind::CannotOpen, "not a WebP file"};
        }
        return failure(status);
    }
    if (std::optional<Error> problem = decode::SizeProblem(features.width, features.height, false,
                                                           fileBytes, decode::kPictureBudget)) {
        return std::move(*problem);
    }

    // The colour profile, if the file has the extended layout that carries one.
    const WebPData data{bytes.data(), bytes.size()};
    const std::unique_ptr<WebPDemuxer, DemuxDeleter> demux(WebPDemux(&data));
    const std::uint8_t* icc = nullptr;
    std::size_t iccBytes = 0;
    WebPChunkIterator chunk;
    // Without a demuxer, the flag or the chunk, the profile stays null with length 0 and decoding
    // goes on.
    if (demux && (WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS) & ICCP_FLAG) != 0 &&
        WebPDemuxGetChunk(demux.get(), "ICCP", 1, &chunk)) {
        icc = chunk.chunk.bytes;
        iccBytes = chunk.chunk.size;
        WebPDemuxReleaseChunkIterator(&chunk);  // the bytes stay: they lie in `bytes`
    }

    const bool animated = features.has_animation != 0;
    // Animations count as having alpha whatever the flag says, since a frame may leave parts of
    // the canvas uncovered.
    const bool alpha = animated || features.has_alpha != 0;
    // Opacity is decoded into a block of four bytes a pixel beside the picture (libwebp's
    // canvas, for an animation).
    if (std::optional<Error> tooLarge =
            alpha ? decode::WorkingBlockProblem(features.width, features.height, 4)
                  : std::nullopt) {
        return std::move(*tooLarge);
    }
    decode::RowFinisher finisher(alpha ? Samples::Bgra : Samples::Bgr, icc, iccBytes);
    DibImage image = decode::NewPicture(features.width, features.height);
    if (animated) {
        if (std::optional<ReadResult> failed = decodeFirstFrame(data, image, finisher)) {
            return std::move(*failed);
        }
    } else {
        // libwebp writes the rows bottom-up itself (flip): straight into the picture when the
        // samples need no finishing or only an in-place colour conversion, else into a block
        // of blue, green, red, alpha rows that are then laid over white.
        WebPDecoderConfig config;
        if (!WebPInitDecoderConfig(&config)) {
            return Error{ErrorKind::CannotOpen, "libwebp version mismatch"};
        }
        config.options.flip = 1;
        PixelBlock rgba;
        // MODE_BGR and MODE_BGRA both use the RGBA member of the output union, so one reference
        // serves both branches.
        WebPRGBABuffer& out = config.output.u.RGBA;
        config.output.is_external_memory = 1;
        if (alpha) {
            // Rows lie without padding, as the finishing loop expects: 1000 pixels give 4000 bytes
            // a row.
            const std::size_t rowBytes = 4 * static_cast<std::size_t>(features.width);
            rgba = PixelBlock::Uninitialized(rowBytes * static_cast<std::size_t>(features.height));
            config.output.colorspace = MODE_BGRA;
            out.rgba = rgba.data();
            out.stride = static_cast<int>(rowBytes);
            out.size = rgba.size();
        } else {
            config.output.colorspace = MODE_BGR;
            // The stride goes along because bitmap rows are padded to four bytes: 5 pixels take 15
            // bytes in a row of 16.
            out.rgba = image.bits.data();
            out.stride = image.stride();
            out.size = image.bits.size();
        }
        const VP8StatusCode decoded = WebPDecode(bytes.data(), bytes.size(), &config);
        WebPFreeDecBuffer(&config.output);  // frees nothing of external memory; kept for form
        // The alpha block starts uninitialised, so nothing may be read from it unless decoding
        // succeeded.
        if (decoded != VP8_STATUS_OK) {
            return failure(decoded);
        }
        if (alpha || finisher.converts()) {
            const std::size_t width = static_cast<std::size_t>(features.width);
            finisher.prepare(width);
            // Flip has already put the bottom row first in either buffer, so source and target
            // share the row index, unlike in decodeFirstFrame. Without alpha both pointers are the
            // same and the row is converted in place.
            for (std::int32_t row = 0; row < image.height; ++row) {
                const std::uint8_t* from =
                    alpha ? rgba.data() + 4 * width * static_cast<std::size_t>(row)
                          : image.pixel(0, row);
                finisher.finish(from, image.pixel(0, row), width);
            }
        }
    }
    return Decoded{std::move(image), finisher.note()};
}

}  // namespace

ReadResult ReadWebp(fileio::InputFile opened) {
    try {
        // The vector lives until decodeBytes has returned, which keeps the profile pointer and the
        // demuxer's data valid.
        const Result<std::vector<std::uint8_t>> file = decode::ReadWholeFile(opened);
        if (!file) {
            return file.error();
        }
        return decodeBytes(*file, static_cast<std::int64_t>(file->size()));
    } catch (const std::bad_alloc&) {
        return Error{ErrorKind::OutOfMemory, "not enough memory for the picture"};
    }
}

ReadResult ReadWebpFile(const std::filesystem::path& path) {
    return decode::OpenAndRead(kWebp, path, ReadWebp);
}

}  // namespace orvane::picture
