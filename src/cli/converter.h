// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Converting many pictures into coloring pages, several at a time.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/options.h"
#include "document/catalogue.h"
#include "document/output_names.h"
#include "engine/page_engine.h"
#include "pdf/pdf_book.h"
#include "picture/dib.h"
#include "picture/picture_format.h"

namespace orvane::cli {

// One picture to convert and the files it becomes.
struct ConversionJob {
    std::filesystem::path input;
    std::filesystem::path page;                      // <stem>_nri[-c].<ext>
    std::optional<std::filesystem::path> composite;  // <stem>_nrie[-c].<ext>, with --with-picture
    std::optional<std::filesystem::path> adj;        // <stem>.adj, unless --no-adj
    // What the files are named after: the picture's stem, or its whole file name when another
    // picture beside it has the same stem (document::OutputStem).
    std::string stem;
    std::string problem;  // set when the job cannot run at all (e.g. it would overwrite a picture)
};

// The names of the files of `input`, beside the picture or in `outDir`, as the window names
// them (document/output_names.h), among the pictures of `folder` (the picture's folder), or of
// the picture's folder as it is now when not given.
ConversionJob NamesFor(const std::filesystem::path& input, const ConvertOptions& options,
                       const document::FolderPictures* folder = nullptr);

// What a run is to do.
struct Plan {
    std::vector<ConversionJob> jobs;
    // Failures found while planning: folders that cannot be read or hold no picture.
    std::vector<std::string> problems;
    // Names given on the command line that are pages of an earlier run, each with a line
    // saying so; they are not converted, and not counted as failures.
    std::vector<std::string> skipped;
};

// Expands folders into their pictures (*.bmp, *.jpg, *.jpeg, *.jpe, *.jfif, *.png, *.webp,
// *.tif, *.tiff, *.heic, *.heif, *.avif in any case; not recursive, in the natural order of
// their names: img2 before img10; leaving out pages an earlier run wrote: names ending in
// _nri, _nri-c, _nrie or _nrie-c), skips pictures named on the command line that carry such a
// name, takes a picture named more than once (say as a folder's picture and by its own name)
// once, and names every picture's files. Names are compared by the folder they lead to (its
// device and inode, so that "a", "./a", an absolute name and a name through a symbolic link to
// the folder agree) and the file's name in it, whether or not the file exists yet. A file that
// is one of the pictures, or that an earlier job already writes, gives the job a problem
// instead of being written. The pages of a book all go to the book.
Plan PlanJobs(const ConvertOptions& options);

// How the conversion of one picture ended.
enum class JobOutcome {
    Converted,
    Refused,          // the job has a problem from planning (in detail)
    UnsupportedName,  // a name the program does not open as a picture
    AdjUnreadable,    // an ADJ file that is looked at exists but cannot be read
    ReadFailed,       // the picture could not be read (readFormat, readError)
    StoreFailed,      // the page or the page with its picture could not be written (format)
    AdjUnwritable,    // the picture's ADJ file could not be written
    OutOfMemory,
};

struct JobResult {
    JobOutcome outcome = JobOutcome::Converted;
    picture::PictureFormat readFormat = picture::PictureFormat::Bmp;  // ReadFailed
    ErrorKind readError = ErrorKind::CannotOpen;                      // ReadFailed
    PageFormat format = PageFormat::Jpg;  // StoreFailed: the format of the file
    std::filesystem::path file;           // AdjUnreadable, AdjUnwritable: the ADJ file
    std::string detail;                   // the reason in words; the problem of Refused
    // What the converter says of the picture besides how it ended: lines for paper of the ADJ
    // file its values came from that were passed over, and why. Empty when there is nothing.
    std::string note;

    bool ok() const { return outcome == JobOutcome::Converted; }
};

// The converter's words for a result that is no success: the program's message in the
// language of `catalogue` (as the program wrote it without one), on one line, with the detail
// in parentheses (cli/wording.h); or the converter's own line, which is English in every
// language: the problem found while planning, an ADJ file that cannot be read or written.
std::string MessageFor(const JobResult& result,
                       const document::MessageCatalogue* catalogue = nullptr);

// The values for `job`: those given on the command line; for what is not given, the values
// of `base` (from --adj) or, when neither values nor --adj were given, those of the picture's
// own ADJ file (clamped, as loading one in the window does), looked for where this run writes
// it (the --out folder when given) and then beside the picture; else 50 and 255; colorize as
// the command line says. The page is made for paper with the settings of --paper-lines, else
// with those of the ADJ file the values came from when it holds usable ones, else not.
//
// An AdjUnreadable result when an ADJ file that is looked at exists but cannot be read (no
// permission, not a regular file): the values it holds are unknown, and it is not to be
// written over. The ADJ file the job writes is looked at in any case for that reason.
//
// With the values, a note when the picture's own ADJ file gave them but its lines for paper
// could not be taken (and --paper-lines did not set others): the page is then the default one,
// and the note says so and why.
struct JobValues {
    engine::PageValues values;
    std::string note;
};
std::variant<JobValues, JobResult> ValuesFor(const ConversionJob& job,
                                             const ConvertOptions& options,
                                             const std::optional<engine::PageValues>& base);

// The note for lines for paper in `file` passed over for `problem`: "the lines for paper in
// FILE are passed over: PROBLEM".
std::string PenLinesPassedOver(const std::filesystem::path& file, const std::string& problem);

// Converts one picture with options.threads threads (1 when unset). A JPEG page of a JPEG
// picture without an EXIF orientation is made as a stream of rows (engine::StreamPage); every
// other page from the picture read whole. Both ways give the same files.
//
// The files of a picture change together or not at all: once the picture is open, the ADJ
// file is written first, in full, to its temporary file; then the page with its picture, then
// the page; only then does the ADJ file take its place. Whatever fails, no page is left
// beside an ADJ file of other values.
JobResult ConvertOne(const ConversionJob& job, const ConvertOptions& options,
                     const std::optional<engine::PageValues>& base);

// A picture's page made for a book (--book), held until it is its turn to be added: the page
// and the picture, or why there are none.
struct BookPage {
    JobResult result;
    // The page (for a page made for paper, its strokes; page_writers.h) and the values it was
    // made with.
    engine::Page page;
    std::optional<engine::PageStrokes> strokes;
    engine::PageValues values;
    picture::DibImage source;
};

// Reads the picture and makes its page with the values ValuesFor gives, with options.threads
// threads (1 when unset). Writes nothing: a book's pages leave no other file.
BookPage MakeBookPage(const ConversionJob& job, const ConvertOptions& options,
                      const std::optional<engine::PageValues>& base);

// Adds the sheets of a page made for a book: the page's, then with --with-picture the
// picture's. A page that was not made is not added: its result is returned.
JobResult AddBookPage(pdf::PdfBook& book, const BookPage& page, const ConvertOptions& options);

// A line made safe to print on a terminal: control characters (C0, DEL and C1) and bytes
// that are not UTF-8 are shown as escapes (\n, \t, \r, \xHH), so that a file name cannot move
// the cursor or change the terminal's state. Other text, Japanese included, is left as is.
std::string EscapedForTerminal(std::string_view text);

// Runs the whole command: reads --adj, prepares --out, plans, converts with options.jobs
// threads, reports progress on `err` (a bar when `terminal`, else one line per picture) and
// failures with their names (escaped on a terminal). When `err` fails (a closed pipe), the
// run goes on without progress. Returns the exit status: 0 when every picture was converted,
// 1 otherwise, 2 when the --adj file cannot be read or holds no values (nothing is made then,
// not even the --out folder).
int RunConverter(const ConvertOptions& options, std::ostream& err, bool terminal);

}  // namespace orvane::cli
