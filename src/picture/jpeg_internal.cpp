// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/jpeg_internal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "picture/exif.h"

namespace orvane::picture::jpeg_internal {
namespace {

[[noreturn]] void jumpOnError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    manager->systemError = errno;
    manager->pub.format_message(info, manager->message);
    std::longjmp(manager->jump, 1);
}

void keepFirstWarning(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    if (manager->firstWarning[0] == '\0') {
        manager->pub.format_message(info, manager->firstWarning);
    }
}

// Counts warnings as libjpeg's own does, keeps the first one's text and notes the end of the
// data; trace messages (levels above 0) are dropped.
void noteMessage(j_common_ptr info, int level) {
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

void installErrorManager(ErrorManager& manager) {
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
constexpr int kMaxScans = 100;

// Called by libjpeg as it works; ends the read of a file with too many scans.
void limitScans(j_common_ptr info) {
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
constexpr long long kWorkingMemoryFloor = 256LL << 20;
// No file may make libjpeg take more than this, whatever it holds.
constexpr long long kWorkingMemoryCap = 2LL << 30;

// The coefficient buffer libjpeg keeps for a file of several scans (a progressive one, or a
// sequential one with a scan for each component): one block of 64 two-byte coefficients for
// every 8 × 8 block of every component, each component's blocks rounded up to whole MCUs.
// After jpeg_read_header.
long long coefficientBytes(const jpeg_decompress_struct& info) {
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
bool fileCanFillBlocks(const jpeg_decompress_struct& info, long long fileBytes) {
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
long workingMemoryForSize(long long fileBytes) {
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
long workingMemoryFor(const jpeg_decompress_struct& info, long long fileBytes) {
    long long limit = workingMemoryForSize(fileBytes);
    if (jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&info)) &&
        fileCanFillBlocks(info, fileBytes)) {
        limit = std::max(limit, kWorkingMemoryFloor + coefficientBytes(info));
    }
    return static_cast<long>(std::min(limit, kWorkingMemoryCap));
}

// The rows of the picture that can hold anything of a file of several scans whose data ended
// early: every block of the first scan that reaches it costs at least one bit of Huffman-coded
// data, so a file of `fileBytes` bytes reaches at most 8 · fileBytes blocks, in the order of
// the rows of MCUs; the rows below them hold nothing the file gave. (Arithmetic coding can
// spend less than a bit on a block, so it gets no such bound.)
JDIMENSION rowsWithData(const jpeg_decompress_struct& info, long long fileBytes) {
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

// Fills libjpeg's buffer as its stdio source does, without asking the file again once it has
// ended. At the end of the data that source puts an end-of-image marker in the buffer, with a
// warning, every time it is asked for more, and it asks the file first each time: a marker that
// claims 64 KiB of a file that has ended makes it skip two bytes at a time, 32,767 reads of
// nothing. Past the end this gives the same marker and the same warning, and reads nothing.
boolean fillAfterEnd(j_decompress_ptr info) {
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

}  // namespace

Decoder::Decoder() {
    installErrorManager(errors);
    info.err = &errors.pub;
    progress.progress_monitor = limitScans;
}

Decoder::~Decoder() {
    jpeg_destroy_decompress(&info);
}

Encoder::Encoder() {
    installErrorManager(errors);
    info.err = &errors.pub;
}

Encoder::~Encoder() {
    jpeg_destroy_compress(&info);
}

std::string Encoder::reason() const {
    if (errors.pub.msg_code == JERR_FILE_WRITE && errors.systemError != 0) {
        return std::strerror(errors.systemError);
    }
    return errors.message;
}

ErrorKind decoderError(const Decoder& decoder) {
    const int code = decoder.errors.pub.msg_code;
    return code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE ? ErrorKind::OutOfMemory
                                                                       : ErrorKind::JpegRead;
}

std::string decoderReason(const Decoder& decoder) {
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

bool nothingMoreToDecode(const jpeg_decompress_struct& info, const ErrorManager& errors,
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

void readHeader(Decoder& decoder, std::FILE* file, long long fileBytes) {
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

bool hasFourComponents(const jpeg_decompress_struct& info) {
    return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

void chooseOutput(jpeg_decompress_struct& info) {
    info.out_color_space = hasFourComponents(info) ? JCS_CMYK : JCS_EXT_BGR;
}

bool outputAsChosen(const jpeg_decompress_struct& info) {
    return info.output_width == info.image_width && info.output_height == info.image_height &&
           info.output_components == (hasFourComponents(info) ? 4 : 3);
}

int orientationOf(const jpeg_decompress_struct& info) {
    constexpr char kExifIdentifier[] = "Exif\0";  // with the array's own terminator: 6 bytes
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr;
         marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1 && marker->data_length >= sizeof kExifIdentifier &&
            std::memcmp(marker->data, kExifIdentifier, sizeof kExifIdentifier) == 0) {
            return ExifOrientation(marker->data, marker->data_length);
        }
    }
    return 1;
}

// Turns one decoded CMYK row into blue, green, red. Editors write CMYK JPEGs inverted (0 is
// full ink) and mark them with an Adobe APP14 segment; there each value is already the amount
// of light, so red = C·K/255. Without the marker the values are ink amounts and red =
// (255 − C)(255 − K)/255. The products fit 16 bits; adding 127 before the division rounds to
// the nearest integer (a product is never exactly halfway, since 255 is odd).
void cmykRowToBgr(const JSAMPLE* cmyk, std::uint8_t* bgr, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        bgr[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
        bgr[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        bgr[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
    }
}

// jpeg_set_colorspace resets the sampling factors to 2×2 for luminance, so the full-resolution
// chroma is set after it.
void setFullChromaEncoding(jpeg_compress_struct& info, std::int32_t width, std::int32_t height,
                           int components, J_COLOR_SPACE layout, int quality) {
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = layout;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_YCbCr);
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_set_quality(&info, quality, TRUE);
}

void setPageEncoding(jpeg_compress_struct& info, std::int32_t width, std::int32_t height,
                     std::int32_t dotsPerInch) {
    setFullChromaEncoding(info, width, height, 3, JCS_EXT_BGR, 80);
    info.write_JFIF_header = TRUE;
    info.density_unit = 1;  // dots per inch
    info.X_density = static_cast<UINT16>(dotsPerInch);
    info.Y_density = static_cast<UINT16>(dotsPerInch);
}

}  // namespace orvane::picture::jpeg_internal
