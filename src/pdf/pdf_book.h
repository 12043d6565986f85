// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PDF files of sheets of paper: each picture on a sheet of its own, at a real paper size,
// fitted and centred as a print is (layout::PlaceOnSheet), with nothing else on the sheet.
//
// A PdfBook is one PDF file being written: sheets are added one at a time and go to the file as
// they are added, so a book of any number of sheets needs the memory of one. The file is
// written atomically (fileio::AtomicFile): it appears only when finish() succeeds, complete;
// until then, and after any failure, nothing is at its name but what was there before.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "layout/paper.h"
#include "pdf/stroke_page.h"
#include "picture/picture_result.h"

namespace orvane::pdf {

// How a picture may be embedded. A coloring page of outlines is always kept exactly (Flate, as
// cairo compresses a picture); a picture of photographic colour (a colorized page, the
// original) is embedded as JPEG at kJpegQuality when that is smaller than the exact form.
enum class Compression { Lossless, LosslessOrJpeg };
inline constexpr int kJpegQuality = 90;

// A picture to put on a sheet, as the picture library holds one: `height` rows of `width`
// pixels, bottom-up, blue, green, red, StrideFor(width) bytes each. Not owned.
struct SheetPicture {
    const std::uint8_t* rows = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    Compression compression = Compression::Lossless;
};

// The paper a sheet is cut from and how it is turned.
struct SheetPaper {
    layout::Paper paper = layout::Paper::A4;
    layout::Orientation orientation = layout::Orientation::Auto;
};

// The document information of a file: any bytes (a file name on Linux need not be UTF-8);
// what is not well-formed UTF-8 is written as U+FFFD.
struct DocumentInfo {
    std::string title;
    std::string creator;
};

// The creator this program writes into its files: "Orvane" and its version.
std::string ProgramCreator();

class PdfBook {
public:
    // Opens the book's temporary file beside `target`. Fails as WriteFailed with the reason when
    // it cannot be created (a missing or read-only folder, ...) or `target` is a folder ("Is a
    // directory"); nothing is left behind then.
    static Result<PdfBook> create(const std::filesystem::path& target, const DocumentInfo& info);

    PdfBook(PdfBook&& other) noexcept;
    PdfBook& operator=(PdfBook&& other) noexcept;
    // Discards the temporary file unless finish() succeeded.
    ~PdfBook();

    // Adds a sheet of `paper` with `picture` on it and writes it to the file. A picture that
    // cannot be put on a sheet (no rows, a size out of range, too little memory) fails on its
    // own: the book goes on without it. A failure to write the file fails the whole book:
    // every later sheet and finish() fail with the same reason.
    picture::WriteResult addSheet(const SheetPicture& picture, const SheetPaper& paper);

    // Adds a sheet of `paper` with `page` drawn on it as paths, where addSheet puts a picture of
    // the page's size, the page's pixels scaled to the place; with its picture beneath when it
    // has one (Compression::LosslessOrJpeg), blended as the raster page is. Fails on its own,
    // as a picture does, when the page has no size or no strokes, or its picture cannot be
    // held.
    picture::WriteResult addSheet(const StrokePage& page, const SheetPaper& paper);

    // Writes the end of the file and puts it in place of the target. Fails, leaving nothing,
    // when no sheet was added or anything failed to be written.
    picture::WriteResult finish();

    // The sheets added so far.
    int sheets() const;

private:
    struct State;
    explicit PdfBook(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// A PDF file of one sheet with `picture` (or `page`) on it, written atomically at `target`.
picture::WriteResult WritePdfFile(const std::filesystem::path& target, const SheetPicture& picture,
                                  const SheetPaper& paper, const DocumentInfo& info);
picture::WriteResult WritePdfFile(const std::filesystem::path& target, const StrokePage& page,
                                  const SheetPaper& paper, const DocumentInfo& info);

}  // namespace orvane::pdf
