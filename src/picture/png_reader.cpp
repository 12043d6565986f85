// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/png_reader.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "picture/decode_bounds.h"
#include "picture/read_support.h"
#include "picture/row_finisher.h"

namespace orvane::picture {
namespace {

using decode::Samples;
constexpr PictureFormat kPng = PictureFormat::Png;

// libpng reports a fatal error by calling the error function, which must not return. Ours
// keeps the message and jumps back to runGuarded; warnings are dropped, but for one.
struct Errors {
    std::jmp_buf jump;
    char text[256] = {};
};

[[noreturn]] void jumpOnError(png_structp png, png_const_charp message) {
    auto* errors = static_cast<Errors*>(png_get_error_ptr(png));
    std::snprintf(errors->text, sizeof errors->text, "%s", message);
    std::longjmp(errors->jump, 1);
}

// The chunk libpng is reading, for messages: "its tEXt", or "a" when its type is no four
// letters (a damaged file's bytes). Written into `into`; nothing here may own memory, since
// png_error jumps over the frames of its callers.
void nameChunk(png_structp png, char (&into)[16]) {
    const png_uint_32 type = png_get_io_chunk_type(png);
    char letters[5] = {};
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((type >> (24 - 8 * i)) & 0xFF);
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
            std::snprintf(into, sizeof into, "a");
            return;
        }
        letters[i] = c;
    }
    std::snprintf(into, sizeof into, "its %s", letters);
}

// libpng takes a chunk that claims more bytes than it allows (png_set_chunk_malloc_max) for a
// benign error, a warning when reading: it would then go on and allocate what the chunk claims
// (a 57-byte file that claims a gigabyte of text costs a gigabyte). That one warning is made
// fatal here; the others are dropped.
void onWarning(png_structp png, png_const_charp message) {
    if (std::strstr(message, "chunk data is too large") != nullptr) {
        char chunk[16];
        nameChunk(png, chunk);
        char reason[96];
        std::snprintf(reason, sizeof reason, "%s chunk is larger than the file can hold", chunk);
        png_error(png, reason);
    }
}

// Where libpng reads from: the opened file, so that a file cut short says so in words rather
// than as libpng's "Read Error".
struct Source {
    std::FILE* stream = nullptr;
};

void readFromFile(png_structp png, png_bytep into, std::size_t count) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (std::fread(into, 1, count, source->stream) == count) {
        return;
    }
    char reason[128];
    if (std::ferror(source->stream) != 0) {
        const int code = errno;
        std::snprintf(reason, sizeof reason, "the file cannot be read: %s",
                      std::strerror(code != 0 ? code : EIO));
    } else if ((png_get_io_state(png) & (PNG_IO_CHUNK_DATA | PNG_IO_CHUNK_CRC)) != 0) {
        char chunk[16];
        nameChunk(png, chunk);
        std::snprintf(reason, sizeof reason, "the file ends inside %s chunk", chunk);
    } else {
        std::snprintf(reason, sizeof reason, "the file ends early");
    }
    png_error(png, reason);
}

// Runs `step`, a run of libpng calls, so that a fatal libpng error makes this return false. As
// with libjpeg, `step` creates no object with a destructor: the jump passes over its frame.
template <typename Step>
bool runGuarded(Errors& errors, Step&& step) {
    if (setjmp(errors.jump) != 0) {
        return false;
    }
    step();
    return true;
}

// The read and info structures; png_destroy_read_struct frees all libpng allocated for them.
struct Reader {
    Errors errors;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~Reader() { png_destroy_read_struct(&png, &info, nullptr); }
};

// The ancillary chunks the reader has no use for. libpng is told to pass them over unread, as it
// does unknown chunks, so that none of them costs memory: text, time, background, histogram,
// physical size, palettes suggested, offsets, calibration, scale, stereo, EXIF, significant bits.
constexpr png_byte kUnusedChunks[] =
    "tEXt\0zTXt\0iTXt\0tIME\0bKGD\0hIST\0pHYs\0sPLT\0oFFs\0"
    "pCAL\0sCAL\0sTER\0eXIf\0sBIT";
// What libpng may allocate for one chunk: as much as the file holds, and at least libpng's own
// default bound (8 MB), which an embedded colour profile may need in a small file after it is
// inflated.
constexpr png_alloc_size_t kLeastChunkBound = 8000000;

ReadResult libpngFailure(const Reader& reader) {
    const std::string message = reader.errors.text;
    // libpng's own words for a truncated file or a failed read.
    return Error{ErrorKind::CannotOpen,
                 message.empty() ? "the file is damaged" : "damaged file: " + message};
}

ReadResult decodeFile(Source& source, std::int64_t fileBytes) {
    png_byte signature[8] = {};
    if (std::fread(signature, 1, sizeof signature, source.stream) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        return Error{ErrorKind::CannotOpen, "not a PNG file"};
    }

    Reader reader;
    reader.png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader.errors, jumpOnError, onWarning);
    if (reader.png == nullptr) {
        throw std::bad_alloc();
    }
    png_structp png = reader.png;
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_bytep iccData = nullptr;
    png_uint_32 iccBytes = 0;
    if (!runGuarded(reader.errors, [&] {
            reader.info = png_create_info_struct(png);
            if (reader.info == nullptr) {
                png_error(png, "out of memory");
            }
            png_set_read_fn(png, &source, readFromFile);
            png_set_sig_bytes(png, sizeof signature);
            png_set_chunk_malloc_max(
                png, std::max(kLeastChunkBound, static_cast<png_alloc_size_t>(fileBytes)));
            png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
            png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kUnusedChunks,
                                        static_cast<int>(sizeof kUnusedChunks / 5));
            png_read_info(png, reader.info);
            png_get_IHDR(png, reader.info, &width, &height, &depth, &colourType, &interlace,
                         nullptr, nullptr);
            png_charp name = nullptr;
            int compression = 0;
            if (png_get_iCCP(png, reader.info, &name, &compression, &iccData, &iccBytes) == 0) {
                iccData = nullptr;
                iccBytes = 0;
            }
        })) {
        return libpngFailure(reader);
    }

    if (std::optional<Error> problem =
            decode::SizeProblem(width, height, false, fileBytes, decode::kPictureBudget)) {
        return std::move(*problem);
    }

    // libpng turns every kind into 8-bit samples: palette entries and low depths expanded, a
    // transparency chunk made into an alpha channel, 16 bits scaled with rounding (exactly
    // (c + 128) / 257), colour as blue, green, red. Grey stays one sample until the end, so
    // that a grey profile can be applied to it.
    const bool grey = (colourType & PNG_COLOR_MASK_COLOR) == 0;
    const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 ||
                       png_get_valid(png, reader.info, PNG_INFO_tRNS) != 0;
    const Samples samples = grey ? (alpha ? Samples::GreyAlpha : Samples::Grey)
                                 : (alpha ? Samples::Bgra : Samples::Bgr);
    decode::RowFinisher finisher(samples, iccData, iccBytes);
    int passes = 1;
    std::size_t rowBytes = 0;
    if (!runGuarded(reader.errors, [&] {
            png_set_expand(png);
            png_set_scale_16(png);
            if (!grey) {
                png_set_bgr(png);
            }
            passes = png_set_interlace_handling(png);
            png_read_update_info(png, reader.info);
            rowBytes = png_get_rowbytes(png, reader.info);
        })) {
        return libpngFailure(reader);
    }
    const std::size_t channels = static_cast<std::size_t>(decode::ChannelsOf(samples));
    if (rowBytes != channels * width) {
        return Error{ErrorKind::CannotOpen, "unexpected row layout"};
    }

    DibImage image = decode::NewPicture(width, height);
    const std::size_t stride = static_cast<std::size_t>(image.stride());
    std::uint8_t* const bits = image.bits.data();
    const auto pictureRow = [&](png_uint_32 y) { return bits + (height - 1 - y) * stride; };

    if (passes == 1) {
        // Row by row: straight into the picture when no finishing is needed, else through one
        // working row.
        std::vector<std::uint8_t> working(finisher.passThrough() ? 0 : rowBytes);
        finisher.prepare(width);
        if (!runGuarded(reader.errors, [&] {
                for (png_uint_32 y = 0; y < height; ++y) {
                    if (working.empty()) {
                        png_read_row(png, pictureRow(y), nullptr);
                    } else {
                        png_read_row(png, working.data(), nullptr);
                        finisher.finish(working.data(), pictureRow(y), width);
                    }
                }
            })) {
            return libpngFailure(reader);
        }
    } else {
        // Interlaced: every pass touches every row, so the whole picture is decoded first, in
        // the picture's own block when it needs no finishing, else in one of its samples.
        std::vector<png_bytep> rows(height);
        PixelBlock samplesBlock;
        if (finisher.passThrough()) {
            for (png_uint_32 y = 0; y < height; ++y) {
                rows[y] = pictureRow(y);
            }
        } else {
            if (std::optional<Error> tooLarge =
                    decode::WorkingBlockProblem(width, height, static_cast<int>(channels))) {
                return std::move(*tooLarge);
            }
            samplesBlock = PixelBlock::Zeroed(rowBytes * height);
            for (png_uint_32 y = 0; y < height; ++y) {
                rows[y] = samplesBlock.data() + rowBytes * y;
            }
        }
        if (!runGuarded(reader.errors, [&] { png_read_image(png, rows.data()); })) {
            return libpngFailure(reader);
        }
        if (samplesBlock) {
            finisher.prepare(width);
            for (png_uint_32 y = 0; y < height; ++y) {
                finisher.finish(rows[y], pictureRow(y), width);
            }
        }
    }
    return Decoded{std::move(image), finisher.note()};
}

}  // namespace

ReadResult ReadPng(fileio::InputFile file) {
    Source source{file.stream()};
    try {
        return decodeFile(source, file.size());
    } catch (const std::bad_alloc&) {
        return Error{ErrorKind::OutOfMemory, "not enough memory for the picture"};
    }
}

ReadResult ReadPngFile(const std::filesystem::path& path) {
    return decode::OpenAndRead(kPng, path, ReadPng);
}

}  // namespace orvane::picture
