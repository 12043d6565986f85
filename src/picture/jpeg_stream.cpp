// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/jpeg_stream.h"

#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "fileio/atomic_file.h"
#include "picture/jpeg_internal.h"
#include "picture/orientation.h"

namespace orvane::picture {

using namespace jpeg_internal;

// The file is declared before the decompressor, so the decompressor is destroyed first.
struct JpegRowReader::Codec {
    // Empty until open() moves the file in, since the Codec is made first.
    std::optional<fileio::InputFile> file;
    Decoder decoder;
    std::vector<JSAMPLE> cmykRow;  // the decoded row of a four-component file
    bool fourComponents = false;
    bool inverted = false;  // CMYK with an Adobe marker: values are amounts of light
};

// Constructor and destructor are defined in this source because Codec is complete only here, and
// destroying codec_ needs the complete type.
JpegRowReader::JpegRowReader() = default;
JpegRowReader::~JpegRowReader() = default;

// Turns the error libjpeg left in the error manager into failure_. Call it straight after a
// guarded run returned false, before another libjpeg call can overwrite the message.
Error JpegRowReader::fail() {
    failed_ = true;
    failure_ = {decoderError(codec_->decoder), decoderReason(codec_->decoder)};
    return failure_;
}

Result<void> JpegRowReader::open(const std::filesystem::path& path) {
    Result<fileio::InputFile> file = fileio::OpenRegularFile(path);
    if (!file) {
        failed_ = true;
        failure_ = {ErrorKind::JpegRead, file.error().detail};
        return failure_;
    }
    return open(std::move(*file));
}

Result<void> JpegRowReader::open(fileio::InputFile file) {
    // For refusals decided here, not raised by libjpeg: kind and text come from the caller, while
    // fail() takes them from the error manager.
    const auto refuse = [this](ErrorKind kind, std::string detail) {
        failed_ = true;
        failure_ = {kind, std::move(detail)};
        return failure_;
    };
    // A reader serves one file. A second call also sets failed_, so the rows still left of the
    // first file can no longer be read.
    if (codec_ || failed_) {
        return refuse(ErrorKind::JpegRead, "the reader was opened before");
    }
    try {
        codec_ = std::make_unique<Codec>();
    } catch (const std::bad_alloc&) {
        return refuse(ErrorKind::OutOfMemory, "not enough memory for the picture");
    }
    Codec& codec = *codec_;
    // The file moves into the codec before its stream is taken, so the FILE* libjpeg keeps belongs
    // to the object that outlives the decoder.
    codec.file.emplace(std::move(file));
    jpeg_decompress_struct& info = codec.decoder.info;
    std::FILE* const stream = codec.file->stream();
    const long long fileBytes = codec.file->size();
    if (!runGuarded(codec.decoder.errors, [&] { readHeader(codec.decoder, stream, fileBytes); })) {
        return fail();
    }
    // Read now, because the saved markers are released when decompression is finished or aborted.
    orientation_ = orientationOf(info);
    if (info.image_width == 0 || info.image_height == 0) {
        return refuse(ErrorKind::JpegRead, "the picture has no pixels");
    }
    // A picture that could not be held whole is refused before anything is decoded, however
    // it is read, so that whether a picture can be converted does not depend on how. A turned
    // picture has another stride, so its upright size is checked on its own.
    const std::int64_t storedWidth = info.image_width;
    const std::int64_t storedHeight = info.image_height;
    if (PixelBlockBytes(storedWidth, storedHeight) < 0 ||
        (SwapsSides(orientation_) && PixelBlockBytes(storedHeight, storedWidth) < 0) ||
        !WithinDecodeCap(storedWidth, storedHeight)) {
        return refuse(ErrorKind::OutOfMemory, TooLargeReason(storedWidth, storedHeight));
    }
    // The header decides the component count and jpeg_start_decompress acts on the colour space,
    // so both steps belong between the two.
    codec.fourComponents = hasFourComponents(info);
    chooseOutput(info);
    // For a file of several scans this call reads all of them into the coefficient buffer, so it
    // can take long and is where the memory bound and the scan limit bite.
    if (!runGuarded(codec.decoder.errors, [&] { jpeg_start_decompress(&info); })) {
        return fail();
    }
    // deliver() lets libjpeg write straight into the caller's row of width × 3 bytes; any other
    // width or component count would overrun it.
    if (!outputAsChosen(info)) {
        return refuse(ErrorKind::JpegRead, "unexpected output format");
    }
    // A JPEG is at most 65535 pixels each way, so both fit 32 bits.
    width_ = static_cast<std::int32_t>(info.output_width);
    height_ = static_cast<std::int32_t>(info.output_height);
    codec.inverted = info.saw_Adobe_marker != 0;
    try {
        // Four samples a pixel: 1000 pixels need 4000 bytes here and become 3000 in the caller's
        // row. Other files decode directly into that row and need no buffer.
        codec.cmykRow.resize(codec.fourComponents ? static_cast<std::size_t>(width_) * 4 : 0);
    } catch (const std::bad_alloc&) {
        return refuse(ErrorKind::OutOfMemory, "not enough memory for the picture");
    }
    return {};
}

// The row may hold anything on entry; it is zeroed when the file has no data for it.
bool JpegRowReader::readRow(std::uint8_t* row) {
    return deliver(row, /*rowIsBlack=*/false);
}

// The caller must pass a row that is already zero: a row without data is left untouched, which
// saves clearing it twice.
bool JpegRowReader::readRowOverBlack(std::uint8_t* row) {
    return deliver(row, /*rowIsBlack=*/true);
}

// Returns false both after the last row and after a failure; failed_ tells them apart.
bool JpegRowReader::deliver(std::uint8_t* row, bool rowIsBlack) {
    if (!codec_ || failed_ || nextRow_ >= height_) {
        return false;
    }
    Codec& codec = *codec_;
    jpeg_decompress_struct& info = codec.decoder.info;
    const bool last = nextRow_ + 1 == height_;
    // Rows after the end of a file's data are black, and nothing more is decoded.
    const auto next = static_cast<JDIMENSION>(nextRow_);
    // Once one row is skipped, output_scanline stays behind and keeps every later row black. With
    // bands of 16 rows and the data ended, row 16 is skipped because 16 % 16 is 0; row 17 fails
    // that test, but 16 < 17 catches it.
    if (info.output_scanline < next ||
        nothingMoreToDecode(info, codec.decoder.errors, codec.decoder.fileBytes, next)) {
        if (!rowIsBlack) {
            std::memset(row, 0, static_cast<std::size_t>(width_) * 3);
        }
        // Abort, not finish: jpeg_finish_decompress raises a fatal error while rows remain unread.
        if (last && !runGuarded(codec.decoder.errors, [&] { jpeg_abort_decompress(&info); })) {
            fail();
            return false;
        }
        ++nextRow_;
        return true;
    }
    JSAMPROW target = codec.fourComponents ? codec.cmykRow.data() : row;
    if (!runGuarded(codec.decoder.errors, [&] {
            jpeg_read_scanlines(&info, &target, 1);
            // Finishing shares the last row's guarded run, so an error there makes the last row
            // fail too.
            if (last) {
                jpeg_finish_decompress(&info);
            }
        })) {
        fail();
        return false;
    }
    if (codec.fourComponents) {
        // output_width is still valid here, even after jpeg_finish_decompress.
        cmykRowToBgr(codec.cmykRow.data(), row, info.output_width, codec.inverted);
    }
    ++nextRow_;
    // Counts decoded rows only, so it stays below the height when the tail was filled with black.
    ++rowsWithData_;
    return true;
}

std::string JpegRowReader::warning() const {
    if (!codec_ || codec_->decoder.errors.pub.num_warnings == 0) {
        return {};
    }
    return codec_->decoder.errors.firstWarning;
}

// The temporary file is declared before the compressor, so the compressor is destroyed first.
struct JpegRowWriter::Codec {
    std::optional<fileio::AtomicFile> file;
    Encoder encoder;
};

JpegRowWriter::JpegRowWriter() = default;
JpegRowWriter::~JpegRowWriter() = default;  // an uncommitted AtomicFile removes its temporary

// Ends the writing for good and drops the temporary file. There may be no codec or file yet, when
// start() refuses early.
void JpegRowWriter::fail(std::string reason) {
    failed_ = true;
    reason_ = std::move(reason);
    if (codec_ && codec_->file) {
        codec_->file->discard();
    }
}

WriteResult JpegRowWriter::start(const std::filesystem::path& path, std::int32_t width,
                                 std::int32_t height, std::int32_t dotsPerInch) {
    // A second start also gives up the picture in progress, through fail().
    if (started_ || failed_) {
        fail("the writer was started before");
        return Error{ErrorKind::WriteFailed, reason_};
    }
    // Set before the checks, so that finish() after a refused start reports that start's reason.
    started_ = true;
    path_ = path;
    if (PixelBlockBytes(width, height) < 0) {
        fail("no picture to write");
        return Error{ErrorKind::WriteFailed, reason_};
    }
    // The density fields have 16 bits; 65536 would be stored as 0.
    if (dotsPerInch < 1 || dotsPerInch > 0xFFFF) {
        fail("no density a JPEG file can hold: " + std::to_string(dotsPerInch));
        return Error{ErrorKind::WriteFailed, reason_};
    }
    height_ = height;
    codec_ = std::make_unique<Codec>();
    Result<fileio::AtomicFile> created = fileio::AtomicFile::create(path);
    if (!created) {
        fail("cannot create " + path.string() + ": " + created.error().detail);
        return Error{ErrorKind::WriteFailed, reason_};
    }
    codec_->file.emplace(std::move(*created));
    jpeg_compress_struct& info = codec_->encoder.info;
    std::FILE* const stream = codec_->file->stream();
    if (!runGuarded(codec_->encoder.errors, [&] {
            jpeg_create_compress(&info);
            jpeg_stdio_dest(&info, stream);
            setPageEncoding(info, width, height, dotsPerInch);
            jpeg_start_compress(&info, TRUE);
        })) {
        fail("cannot write " + path.string() + ": " + codec_->encoder.reason());
        return Error{ErrorKind::WriteFailed, reason_};
    }
    return {};
}

bool JpegRowWriter::writeRow(const std::uint8_t* row) {
    if (!started_ || failed_ || finished_ || nextRow_ >= height_) {
        return false;
    }
    jpeg_compress_struct& info = codec_->encoder.info;
    // libjpeg only reads the row; its interface just lacks the const.
    JSAMPROW samples = const_cast<JSAMPROW>(row);
    // An accepted row may still sit in a buffer, so a full disk can show up only at a later row or
    // in finish().
    if (!runGuarded(codec_->encoder.errors, [&] { jpeg_write_scanlines(&info, &samples, 1); })) {
        fail("cannot write " + path_.string() + ": " + codec_->encoder.reason());
        return false;
    }
    ++nextRow_;
    return true;
}

WriteResult JpegRowWriter::finish() {
    if (!started_) {
        return Error{ErrorKind::WriteFailed, "no picture to write"};
    }
    if (finished_) {
        return Error{ErrorKind::WriteFailed, "the picture was written already"};
    }
    // Checked ahead of jpeg_finish_compress, which would treat missing rows as a fatal error
    // without saying how many came.
    if (!failed_ && nextRow_ < height_) {
        fail("cannot write " + path_.string() + ": the picture ended after " +
             std::to_string(nextRow_) + " of " + std::to_string(height_) + " rows");
    }
    if (failed_) {
        return Error{ErrorKind::WriteFailed, reason_};
    }
    jpeg_compress_struct& info = codec_->encoder.info;
    if (!runGuarded(codec_->encoder.errors, [&] { jpeg_finish_compress(&info); })) {
        fail("cannot write " + path_.string() + ": " + codec_->encoder.reason());
        return Error{ErrorKind::WriteFailed, reason_};
    }
    // Commit comes last, once libjpeg has written the end of the image and flushed its output.
    if (Result<void> committed = codec_->file->commit(); !committed) {
        fail("cannot write " + path_.string() + ": " + committed.error().detail);
        return Error{ErrorKind::WriteFailed, reason_};
    }
    finished_ = true;
    return {};
}

}  // namespace orvane::picture
