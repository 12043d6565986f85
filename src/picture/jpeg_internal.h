// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The libjpeg side of the JPEG row reader and writer (jpeg_internal.cpp): the error manager, the
// one guard that catches libjpeg's fatal errors, the decoder and encoder with the limits on
// what a file may make libjpeg take, the page encoding settings and the decoding of one row into
// blue, green, red. Internal to the picture library: only its own sources include this header,
// since it pulls in jpeglib.h.

// jpeglib.h uses FILE and size_t without including their headers.
#include <csetjmp>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <cstdint>
#include <string>

#include "picture/picture_result.h"

namespace orvane::picture::jpeg_internal {

// libjpeg reports a fatal error by calling error_exit, which must not return. Ours formats the
// message while the codec state it describes still exists and jumps back to runGuarded.
// Warnings and trace messages go through output_message; ours keeps the first warning's text
// and prints nothing.
struct ErrorManager {
    jpeg_error_mgr pub;  // first member: libjpeg only sees this part
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    char firstWarning[JMSG_LENGTH_MAX];
    // Set when the picture's data ended before the picture did (libjpeg goes on with made-up
    // data).
    bool endOfData = false;
    // errno when the fatal error was raised: the system's reason for a failed write.
    int systemError = 0;
};

// Runs `step`, a run of libjpeg calls, so that a fatal libjpeg error makes this return false
// instead of ending the process. This is the only place that calls setjmp. Contract for
// `step`: it creates no object with a destructor and allocates nothing itself, because the
// longjmp out of libjpeg passes over its frame without unwinding it. Everything that owns
// memory lives in the callers, outside the jump.
template <typename Step>
bool runGuarded(ErrorManager& manager, Step&& step) {
    if (setjmp(manager.jump) != 0) {
        return false;
    }
    step();
    return true;
}

// A decompressor. jpeg_destroy_decompress frees everything libjpeg allocated for it, and is
// harmless on a zeroed struct whose creation failed or never happened.
struct Decoder {
    ErrorManager errors;
    jpeg_decompress_struct info{};

    jpeg_progress_mgr progress{};  // installed by readHeader (creating the stream clears it)
    long long fileBytes = 0;       // the size of the file, once readHeader has seen it
    // The file read and libjpeg's own way of filling its buffer from it (see fillAfterEnd).
    std::FILE* file = nullptr;
    boolean (*fillFromFile)(j_decompress_ptr) = nullptr;

    Decoder();
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
};

struct Encoder {
    ErrorManager errors;
    jpeg_compress_struct info{};

    Encoder();
    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // The reason for a fatal encoder error, in words: the system's for a write that failed
    // ("No space left on device", "File too large"), else libjpeg's own message.
    std::string reason() const;
};

// The error a fatal decoder error stands for: libjpeg running out of its own working memory
// (or of what it may take: jmemnobs has no backing store to spill to) is a shortage like any
// other, everything else a file that cannot be read.
ErrorKind decoderError(const Decoder& decoder);

// The reason for a fatal decoder error, in words: "not a JPEG file" for a file that does not
// begin as one, the picture's size when it needs more memory than it may take, else libjpeg's
// own message.
std::string decoderReason(const Decoder& decoder);

// True when the rows still to come cannot hold anything of the file: its data has ended and
// either it is read one scan after the other and the band of rows decoded together (one row of
// MCUs, which the end may have cut partway) has been delivered, or it is a file of several
// scans and the rows lie below all it could reach (rowsWithData). Those rows are left black
// instead of being made up from nothing, which for a short file that claims a huge picture
// saves the time and the memory of them.
bool nothingMoreToDecode(const jpeg_decompress_struct& info, const ErrorManager& errors,
                         long long fileBytes, JDIMENSION nextRow);

// Opens the stream of `decoder` on `file` of `fileBytes` bytes, keeping the APP1 markers for the
// EXIF orientation, and reads the header. To be called inside runGuarded.
void readHeader(Decoder& decoder, std::FILE* file, long long fileBytes);

// True when the file's rows are fetched as CMYK (four components; libjpeg turns YCCK into
// CMYK) and converted by cmykRowToBgr; grey, YCbCr and RGB files come out as blue, green, red
// straight from libjpeg. Any other kind of file makes jpeg_start_decompress refuse.
bool hasFourComponents(const jpeg_decompress_struct& info);

// Sets the output colour space for hasFourComponents; after jpeg_read_header, before
// jpeg_start_decompress.
void chooseOutput(jpeg_decompress_struct& info);

// Whether jpeg_start_decompress produced the rows asked for.
bool outputAsChosen(const jpeg_decompress_struct& info);

// The orientation recorded in the first EXIF block among the saved APP1 markers; 1 without
// one. Other APP1 blocks (XMP, for one) start with another identifier and are passed over.
int orientationOf(const jpeg_decompress_struct& info);

// Turns one decoded CMYK row into blue, green, red (see the definition for the arithmetic).
void cmykRowToBgr(const JSAMPLE* cmyk, std::uint8_t* bgr, JDIMENSION width, bool inverted);

// Sets up `info`, created with its destination in place, for a picture of `width` × `height`
// pixels given as rows of `components` samples in `layout`: YCbCr with every sampling factor
// 1×1 (no chroma halved), `quality` with the standard tables. To be called inside runGuarded,
// before jpeg_start_compress.
void setFullChromaEncoding(jpeg_compress_struct& info, std::int32_t width, std::int32_t height,
                           int components, J_COLOR_SPACE layout, int quality);

// Sets up `info`, created with its destination in place, for a page of `width` × `height`
// pixels given as blue, green, red rows: JFIF, YCbCr with every sampling factor 1×1, quality
// 80 with the standard tables, density unit 1 with `dotsPerInch` each way. To be called inside
// runGuarded, before jpeg_start_compress.
void setPageEncoding(jpeg_compress_struct& info, std::int32_t width, std::int32_t height,
                     std::int32_t dotsPerInch);

}  // namespace orvane::picture::jpeg_internal
