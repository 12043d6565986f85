// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading and writing JPEG files one row at a time, top row first, so that a picture passes
// through memory a few rows at a time instead of whole.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "fileio/regular_file.h"
#include "picture/picture_result.h"
#include "picture/row_stream.h"

namespace orvane::picture {

// Delivers the rows of a JPEG file as stored in it, top row first, as blue, green, red bytes
// (grey files with three equal components, CMYK and YCCK converted to RGB). ReadJpegFile is a
// loop over this reader. The orientation is only reported; turning the picture upright is the
// caller's business.
class JpegRowReader final : public RowSource {
public:
    JpegRowReader();
    ~JpegRowReader();
    JpegRowReader(const JpegRowReader&) = delete;
    JpegRowReader& operator=(const JpegRowReader&) = delete;

    // Takes the opened `file` and reads its header, ready to deliver the first row. Fails as
    // JpegRead, with the reason in words, when it is no JPEG that can be decoded, and as
    // OutOfMemory (TooLargeReason) when its picture is too large to be held whole, turned
    // upright or not, as is a picture whose decoding needs more working memory than it may
    // take. Call once.
    Result<void> open(fileio::InputFile file);
    // The same for the file at `path`, opened through fileio::OpenRegularFile; a file that
    // cannot be opened or is no regular file is refused as JpegRead with the reason.
    Result<void> open(const std::filesystem::path& path);

    // The stored size; at least 1 × 1 after a successful open.
    std::int32_t width() const override { return width_; }
    std::int32_t height() const override { return height_; }
    // The EXIF orientation, 1 to 8; 1 without one.
    int orientation() const { return orientation_; }
    // The number of the row the next readRow delivers.
    std::int32_t nextRow() const { return nextRow_; }

    // Writes row nextRow() into `row` (3·width() bytes) and moves on. After the last row the
    // rest of the file is read as well, so a fatal error there is reported by the call that
    // delivered the last row. False on a fatal libjpeg error (failure() says why, as open does)
    // and when every row has been delivered already. A warning on a damaged but readable
    // file keeps the rows coming, as libjpeg makes them; warning() then tells the first.
    bool readRow(std::uint8_t* row) override;
    // The same for a row that the caller has filled with zero bytes already: a row after the
    // end of the file's data, which is black, is then left as it is, so that memory nobody
    // wrote stays untouched (a short file may claim a huge picture).
    bool readRowOverBlack(std::uint8_t* row);
    // How many of the rows delivered so far were decoded from the file's data; the rows after
    // them were black.
    std::int32_t rowsWithData() const { return rowsWithData_; }

    // Why the reader failed, in open or on a row; only after a failure.
    const Error& failure() const { return failure_; }
    // The text of the first warning so far; empty while there was none.
    std::string warning() const;

private:
    struct Codec;

    Error fail();
    bool deliver(std::uint8_t* row, bool rowIsBlack);

    std::unique_ptr<Codec> codec_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    int orientation_ = 1;
    std::int32_t nextRow_ = 0;
    std::int32_t rowsWithData_ = 0;
    bool failed_ = false;
    Error failure_{ErrorKind::JpegRead, {}};
};

// Writes a page as a JPEG file row by row, top row first: JFIF, three components YCbCr, every
// sampling factor 1×1, quality 80 with the standard tables, density unit 1 (dots per inch)
// with the density given to start(), 762 × 762 unless told otherwise. WriteJpegFile is a loop over
// this writer. The file is written beside its path under a temporary name and renamed over it by
// finish(); after any failure, and when the writer goes away unfinished, nothing is left and an
// existing file is untouched.
class JpegRowWriter final : public RowSink {
public:
    JpegRowWriter();
    ~JpegRowWriter();
    JpegRowWriter(const JpegRowWriter&) = delete;
    JpegRowWriter& operator=(const JpegRowWriter&) = delete;

    // Creates the temporary file for `path` and starts a JPEG of `width` × `height` pixels of
    // `dotsPerInch` (1 to 65535). Fails for a size that PixelBlockBytes refuses and when the
    // file cannot be created. Call once. Throws std::bad_alloc when the codec's memory cannot
    // be had.
    WriteResult start(const std::filesystem::path& path, std::int32_t width, std::int32_t height,
                      std::int32_t dotsPerInch = kPageDotsPerInch);

    // Encodes the next row: 3·width blue, green, red bytes. False once the writer has failed
    // (finish() then tells why), when it was not started and after the last row.
    bool writeRow(const std::uint8_t* row) override;

    // After the last row: completes the JPEG and renames the temporary over the path. Fails
    // when a row is missing or anything failed before.
    WriteResult finish();

private:
    struct Codec;

    void fail(std::string reason);

    std::unique_ptr<Codec> codec_;
    std::filesystem::path path_;
    std::int32_t height_ = 0;
    std::int32_t nextRow_ = 0;
    bool started_ = false;
    bool failed_ = false;
    bool finished_ = false;
    std::string reason_;
};

}  // namespace orvane::picture
