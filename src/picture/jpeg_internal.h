// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The libjpeg side of the JPEG row reader and writer: the error manager, the one guard that
// catches libjpeg's fatal errors, the limits on what a file may make libjpeg take, the page
// encoding settings and the decoding of one row into blue, green, red. Internal to the picture
// library: only its own sources include this header, since it pulls in jpeglib.h.

// jpeglib.h uses FILE and size_t without including their headers.
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "picture/dib.h"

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

[[noreturn]] inline void jumpOnError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    manager->systemError = errno;
    manager->pub.format_message(info, manager->message);
    std::longjmp(manager->jump, 1);
}

inline void keepFirstWarning(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    if (manager->firstWarning[0] == '\0') {
        manager->pub.format_message(info, manager->firstWarning);
    }
}

// Counts warnings as libjpeg's own does, keeps the first one's text and notes the end of the
// data; trace messages (levels above 0) are dropped.
inline void noteMessage(j_common_ptr info, int level) {
    if (level >= 0) {
        return;
    }
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    // The data has ended when the file does, or when the decoder runs into the end-of-image
    // marker (the real one, or the one libjpeg puts in place of a missing end) before the
    // picture is complete. Running into a restart marker is damage inside the data: what
    // follows it is still read.
    if (manager->pub.msg_code == JWRN_JPEG_EOF ||
        (manager->pub.msg_code == JWRN_HIT_MARKER && info->is_decompressor != 0 &&
         reinterpret_cast<j_decompress_ptr>(info)->unread_marker == JPEG_EOI)) {
        manager->endOfData = true;
    }
    if (manager->pub.num_warnings == 0) {
        keepFirstWarning(info);
    }
    ++manager->pub.num_warnings;
}

inline void installErrorManager(ErrorManager& manager) {
    jpeg_std_error(&manager.pub);
    manager.pub.error_exit = jumpOnError;
    manager.pub.output_message = keepFirstWarning;
    manager.pub.emit_message = noteMessage;
    manager.message[0] = '\0';
    manager.firstWarning[0] = '\0';
    manager.endOfData = false;
}

// A progressive file is read in scans; a real one has about ten. Very many tiny scans over a
// large picture would take the decoder minutes, so a file with more is refused.
inline constexpr int kMaxScans = 100;

// Called by libjpeg as it works; ends the read of a file with too many scans.
inline void limitScans(j_common_ptr info) {
    if (info->is_decompressor == 0) {
        return;
    }
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) {
        auto* manager = reinterpret_cast<ErrorManager*>(info->err);
        std::snprintf(manager->message, sizeof manager->message, "the file has more than %d scans",
                      kMaxScans);
        std::longjmp(manager->jump, 1);
    }
}

// What libjpeg may take beside the coefficients of a file of several scans: row buffers,
// tables and markers, ample for any picture a JPEG file can describe.
inline constexpr long long kWorkingMemoryFloor = 256LL << 20;
// No file may make libjpeg take more than this, whatever it holds.
inline constexpr long long kWorkingMemoryCap = 2LL << 30;

// The coefficient buffer libjpeg keeps for a file of several scans (a progressive one, or a
// sequential one with a scan for each component): one block of 64 two-byte coefficients for
// every 8 × 8 block of every component, each component's blocks rounded up to whole MCUs.
// After jpeg_read_header.
inline long long coefficientBytes(const jpeg_decompress_struct& info) {
    long long bytes = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        const auto roundUp = [](long long value, long long step) {
            return step <= 0 ? value : (value + step - 1) / step * step;
        };
        bytes += roundUp(component.width_in_blocks, component.h_samp_factor) *
                 roundUp(component.height_in_blocks, component.v_samp_factor) *
                 static_cast<long long>(sizeof(JBLOCK));
    }
    return bytes;
}

// Whether a file of `fileBytes` bytes can hold data for every block of its picture. In
// Huffman coding every block of a component costs at least one bit in the component's first
// DC scan, so a whole file holds at least a bit for each block; a file with fewer bits claims a
// picture that it cannot fill. Arithmetic coding can spend less than a bit on a block, so no
// such file is known to fall short.
inline bool fileCanFillBlocks(const jpeg_decompress_struct& info, long long fileBytes) {
    if (info.arith_code) {
        return false;
    }
    long long blocks = 0;
    for (int c = 0; c < info.num_components; ++c) {
        blocks += static_cast<long long>(info.comp_info[c].width_in_blocks) *
                  info.comp_info[c].height_in_blocks;
    }
    return blocks <= 8 * fileBytes;
}

// The working memory any file of `fileBytes` bytes may have libjpeg take, whatever it claims:
// the floor, or 64 times its size, which holds the coefficients of any real photograph of
// that file size; never above the cap.
inline long workingMemoryForSize(long long fileBytes) {
    return static_cast<long>(
        std::min(std::max(kWorkingMemoryFloor, fileBytes * 64), kWorkingMemoryCap));
}

// The most working memory libjpeg may take for the file whose header `info` holds
// (jpeg_read_header has run), `fileBytes` long. A file read in one scan needs only row
// buffers. A file of several scans needs its whole coefficient buffer, which for a picture of
// smooth content is hundreds of times the file's size (8000 × 6000 pixels of three full
// components: 288 MB from a 1.3 MB file); it gets that, up to the cap, when its bytes can fill
// the blocks. A short file that claims a picture it cannot fill gets only what its size
// allows.
inline long workingMemoryFor(const jpeg_decompress_struct& info, long long fileBytes) {
    long long limit = workingMemoryForSize(fileBytes);
    if (jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&info)) &&
        fileCanFillBlocks(info, fileBytes)) {
        limit = std::max(limit, kWorkingMemoryFloor + coefficientBytes(info));
    }
    return static_cast<long>(std::min(limit, kWorkingMemoryCap));
}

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

    Decoder() {
        installErrorManager(errors);
        info.err = &errors.pub;
        progress.progress_monitor = limitScans;
    }
    ~Decoder() { jpeg_destroy_decompress(&info); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
};

struct Encoder {
    ErrorManager errors;
    jpeg_compress_struct info{};

    Encoder() {
        installErrorManager(errors);
        info.err = &errors.pub;
    }
    ~Encoder() { jpeg_destroy_compress(&info); }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // The reason for a fatal encoder error, in words: the system's for a write that failed
    // ("No space left on device", "File too large"), else libjpeg's own message.
    std::string reason() const {
        if (errors.pub.msg_code == JERR_FILE_WRITE && errors.systemError != 0) {
            return std::strerror(errors.systemError);
        }
        return errors.message;
    }
};

// The error a fatal decoder error stands for: libjpeg running out of its own working memory
// (or of what it may take: jmemnobs has no backing store to spill to) is a shortage like any
// other, everything else a file that cannot be read.
inline PictureError decoderError(const Decoder& decoder) {
    const int code = decoder.errors.pub.msg_code;
    return code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE ? PictureError::OutOfMemory
                                                                       : PictureError::JpegRead;
}

// The reason for a fatal decoder error, in words: "not a JPEG file" for a file that does not
// begin as one, the picture's size when it needs more memory than it may take, else libjpeg's
// own message.
inline std::string decoderReason(const Decoder& decoder) {
    switch (decoder.errors.pub.msg_code) {
        case JERR_NO_SOI:
        case JERR_INPUT_EMPTY:
            return "not a JPEG file";
        case JERR_NO_BACKING_STORE:
            return TooLargeReason(decoder.info.image_width, decoder.info.image_height);
        default:
            return decoder.errors.message;
    }
}

// The rows of the picture that can hold anything of a file of several scans whose data ended
// early: every block of the first scan that reaches it costs at least one bit of Huffman-coded
// data, so a file of `fileBytes` bytes reaches at most 8 · fileBytes blocks, in the order of
// the rows of MCUs; the rows below them hold nothing the file gave. (Arithmetic coding can
// spend less than a bit on a block, so it gets no such bound.)
inline JDIMENSION rowsWithData(const jpeg_decompress_struct& info, long long fileBytes) {
    if (info.arith_code || fileBytes <= 0) {
        return info.output_height;
    }
    long long blocksPerBand = 0;
    for (int c = 0; c < info.num_components; ++c) {
        blocksPerBand += static_cast<long long>(info.comp_info[c].width_in_blocks) *
                         info.comp_info[c].v_samp_factor;
    }
    if (blocksPerBand <= 0) {
        return info.output_height;
    }
    const long long bands = (8 * fileBytes + blocksPerBand - 1) / blocksPerBand;
    const long long rows = bands * info.max_v_samp_factor * DCTSIZE;
    return rows < info.output_height ? static_cast<JDIMENSION>(rows) : info.output_height;
}

// True when the rows still to come cannot hold anything of the file: its data has ended and
// either it is read one scan after the other and the band of rows decoded together (one row of
// MCUs, which the end may have cut partway) has been delivered, or it is a file of several
// scans and the rows lie below all it could reach (rowsWithData). Those rows are left black
// instead of being made up from nothing, which for a short file that claims a huge picture
// saves the time and the memory of them.
inline bool nothingMoreToDecode(const jpeg_decompress_struct& info, const ErrorManager& errors,
                                long long fileBytes, JDIMENSION nextRow) {
    if (!errors.endOfData) {
        return false;
    }
    if (jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&info))) {
        return nextRow >= rowsWithData(info, fileBytes);
    }
    const JDIMENSION band = static_cast<JDIMENSION>(info.max_v_samp_factor * DCTSIZE);
    return nextRow % band == 0;
}

// Fills libjpeg's buffer as its stdio source does, without asking the file again once it has
// ended. At the end of the data that source puts an end-of-image marker in the buffer, with a
// warning, every time it is asked for more, and it asks the file first each time: a marker that
// claims 64 KiB of a file that has ended makes it skip two bytes at a time, 32,767 reads of
// nothing. Past the end this gives the same marker and the same warning, and reads nothing.
inline boolean fillAfterEnd(j_decompress_ptr info) {
    const auto& decoder = *static_cast<const Decoder*>(info->client_data);
    if (!std::feof(decoder.file)) {
        return decoder.fillFromFile(info);
    }
    static constexpr JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};
    info->err->msg_code = JWRN_JPEG_EOF;
    info->err->emit_message(reinterpret_cast<j_common_ptr>(info), -1);
    info->src->next_input_byte = kEndOfImage;
    info->src->bytes_in_buffer = sizeof kEndOfImage;
    return TRUE;
}

// Opens the stream of `decoder` on `file` of `fileBytes` bytes, keeping the APP1 markers for the
// EXIF orientation, and reads the header. To be called inside runGuarded.
inline void readHeader(Decoder& decoder, std::FILE* file, long long fileBytes) {
    jpeg_decompress_struct& info = decoder.info;
    jpeg_create_decompress(&info);
    info.progress = &decoder.progress;
    info.client_data = &decoder;
    decoder.fileBytes = fileBytes;
    // Until the header tells what the picture needs, what any file of this size may take.
    info.mem->max_memory_to_use = workingMemoryForSize(decoder.fileBytes);
    jpeg_stdio_src(&info, file);
    decoder.file = file;
    decoder.fillFromFile = info.src->fill_input_buffer;
    info.src->fill_input_buffer = fillAfterEnd;
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    // The coefficient buffer is made by jpeg_start_decompress, under this bound.
    info.mem->max_memory_to_use = workingMemoryFor(info, decoder.fileBytes);
}

// True when the file's rows are fetched as CMYK (four components; libjpeg turns YCCK into
// CMYK) and converted by cmykRowToBgr; grey, YCbCr and RGB files come out as blue, green, red
// straight from libjpeg. Any other kind of file makes jpeg_start_decompress refuse.
inline bool hasFourComponents(const jpeg_decompress_struct& info) {
    return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

// Sets the output colour space for hasFourComponents; after jpeg_read_header, before
// jpeg_start_decompress.
inline void chooseOutput(jpeg_decompress_struct& info) {
    info.out_color_space = hasFourComponents(info) ? JCS_CMYK : JCS_EXT_BGR;
}

// Whether jpeg_start_decompress produced the rows asked for.
inline bool outputAsChosen(const jpeg_decompress_struct& info) {
    return info.output_width == info.image_width && info.output_height == info.image_height &&
           info.output_components == (hasFourComponents(info) ? 4 : 3);
}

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
