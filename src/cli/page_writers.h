// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The formats the converter writes pages in (--format), one row each: the option's value and
// the files' extension, the message of a file that cannot be written, the files it makes of a
// picture and how it writes them. Adding a format is adding a row; the option's parsing, its
// usage and refusal words, the names of the files and the writing are all taken from here.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/converter.h"
#include "engine/page_engine.h"
#include "pdf/pdf_book.h"
#include "picture/dib.h"

namespace orvane::cli {

// What a format writes for one picture: its page, made whole, and the picture it was made of.
struct PageFiles {
    const ConversionJob& job;
    const engine::Page& page;
    const picture::DibImage& source;
    const engine::PageValues& values;
    const ConvertOptions& options;
    // The page's strokes, for a format that draws a page made for paper with them (MadePage);
    // null for a page written as its pixels.
    const engine::PageStrokes* strokes = nullptr;
};

struct PageWriter {
    PageFormat format;
    // --format's value and the extension of the files: "jpg".
    std::string_view name;
    // The program's message when a file of the format cannot be written.
    std::string_view storeFailed;
    // With --with-picture, the page beside its picture is a file of its own, <name>_nrie.<ext>
    // (a PDF file holds the picture on a sheet after the page's instead).
    bool pageBesidePictureFile;
    // A page of a JPEG picture without an EXIF orientation can be made in it row by row, the
    // picture never whole in memory (when no page beside its picture is asked for).
    bool streamsJpegPictures;
    // A page made for paper is drawn with its strokes, not written as its pixels (MakePageFor).
    bool drawsStrokes;
    // The format holds pages made for paper alone (--paper-lines), and the page alone (no
    // --with-picture).
    bool pagesForPaperOnly;
    // Writes the job's files: the page beside its picture first when it has one, then the page,
    // so that a page is only written when everything that belongs with it was.
    JobResult (*write)(const PageFiles& files);
};

// A picture's page as a format writes it (MakePageFor).
struct MadePage {
    // The page: made whole; for a page drawn with strokes only its size, unless the colour
    // blend or the page beside its picture needs the page with its picture at the page's size
    // (Page::picture).
    engine::Page page;
    // For a page drawn with strokes, its strokes.
    std::optional<engine::PageStrokes> strokes;
};

// The page of `rows` with `values` as `writer` writes it: a page made for paper in a format
// that draws strokes is its strokes (engine::MakePageStrokes), with the page made whole too when
// `keepPicture` (a page beside its picture) or colorize needs the picture at the page's size;
// every other page is made whole, keeping that picture when `keepPicture`. Throws
// std::bad_alloc.
MadePage MakePageFor(const PageWriter& writer, const engine::PictureRows& rows,
                     const engine::PageValues& values, const engine::RunContext& context,
                     bool keepPicture);

// The formats, the default first.
std::span<const PageWriter> PageWriters();
const PageWriter& WriterOf(PageFormat format);
// The format of --format's value, or none.
const PageWriter* WriterNamed(std::string_view name);
// The formats' names as the usage says them: "jpg, png, bmp or pdf".
std::string WriterNames();

// A StoreFailed result of `format`: the file could not be written, for `detail`.
JobResult StoreFailed(PageFormat format, std::string detail);

// Adds the sheets of one picture to `book`: its page (drawn with `strokes` when it has them, in
// the tone of `values`), and with --with-picture the picture itself after it. A sheet that
// cannot be added fails the picture.
JobResult AddSheets(pdf::PdfBook& book, const engine::Page& page,
                    const engine::PageStrokes* strokes, const picture::DibImage& source,
                    const engine::PageValues& values, const ConvertOptions& options);

}  // namespace orvane::cli
