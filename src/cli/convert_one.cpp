// SPDX-License-Identifier: GPL-3.0-or-later
// The conversion of one picture: its values, its page made whole or as a stream of rows, its
// files written together; and the words for a conversion that failed.

#include <new>

#include "adjust/adj_file.h"
#include "cli/converter.h"
#include "cli/page_writers.h"
#include "cli/wording.h"
#include "document/messages.h"
#include "document/orvane_doc.h"
#include "document/output_names.h"
#include "document/pen_lines.h"
#include "fileio/atomic_file.h"
#include "picture/jpeg_codec.h"
#include "picture/jpeg_stream.h"
#include "picture/picture_format.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;
namespace messages = document::messages;

// Where a picture's page is made: the run's workers, with options.threads threads (1 when
// unset), and its kernel.
engine::RunContext runContextOf(const ConvertOptions& options) {
    return {options.pool, static_cast<std::int32_t>(options.threads.value_or(1)), options.kernel};
}

JobResult failed(JobOutcome outcome, std::string detail = {}) {
    JobResult result;
    result.outcome = outcome;
    result.detail = std::move(detail);
    return result;
}

JobResult readFailed(picture::PictureFormat format, const Error& error) {
    JobResult result = failed(JobOutcome::ReadFailed, error.detail);
    result.readFormat = format;
    result.readError = error.kind;
    return result;
}

JobResult adjFailed(JobOutcome outcome, const fs::path& file, std::string reason) {
    JobResult result = failed(outcome, std::move(reason));
    result.file = file;
    return result;
}

// The picture's ADJ file, written in full as soon as the picture has been opened and put in
// place last; when the job ends early, it goes away with its temporary file.
class PendingAdj {
public:
    PendingAdj(const ConversionJob& job, const engine::PageValues& values)
        : job_(job), values_(values) {}

    JobResult prepare() {
        if (job_.adj) {
            Result<fileio::AtomicFile> file = adjust::PrepareAdjFile(
                *job_.adj, values_.pattern, values_.lineTone, document::PenLinesOf(values_));
            if (!file) {
                return adjFailed(JobOutcome::AdjUnwritable, *job_.adj, file.error().detail);
            }
            file_.emplace(std::move(*file));
        }
        return {};
    }

    JobResult commit() {
        if (file_) {
            if (Result<void> committed = file_->commit(); !committed) {
                return adjFailed(JobOutcome::AdjUnwritable, *job_.adj, committed.error().detail);
            }
        }
        return {};
    }

private:
    const ConversionJob& job_;
    const engine::PageValues& values_;
    std::optional<fileio::AtomicFile> file_;
};

// A page of a JPEG picture alone can be made row by row in a format that takes its rows so; a
// picture of another family, a page with its picture and a page in another format are made
// from the picture read whole.
bool streamable(const ConversionJob& job, const ConvertOptions& options) {
    return picture::PictureFormatOf(job.input) == picture::PictureFormat::Jpeg &&
           WriterOf(options.format).streamsJpegPictures && !job.composite;
}

// The page of an opened JPEG picture, decoded, made and encoded a few rows at a time.
JobResult streamPage(picture::JpegRowReader& reader, const ConversionJob& job,
                     const engine::PageValues& values, const engine::RunContext& context,
                     PendingAdj& adj) {
    if (JobResult prepared = adj.prepare(); !prepared.ok()) {
        return prepared;
    }
    picture::JpegRowWriter writer;
    const engine::PageSize size = engine::PageSizeOf(reader.width(), reader.height(), values);
    const std::int32_t dotsPerInch =
        document::DotsPerInchOf(values).value_or(picture::kPageDotsPerInch);
    if (const picture::WriteResult started =
            writer.start(job.page, size.width, size.height, dotsPerInch);
        !started) {
        return StoreFailed(PageFormat::Jpg, started.error().detail);
    }
    const engine::RunOptions run{context};
    if (engine::StreamPage(reader, writer, values, run) == engine::StreamOutcome::SourceFailed) {
        return readFailed(picture::PictureFormat::Jpeg, reader.failure());
    }
    // After a refused row finish() tells why and removes what was written.
    const picture::WriteResult finished = writer.finish();
    return finished ? JobResult{} : StoreFailed(PageFormat::Jpg, finished.error().detail);
}

// The page (and its composite, with --with-picture) from the picture read whole, written in the
// page format.
JobResult pageFromWholePicture(const picture::ReadResult& read, const ConversionJob& job,
                               const ConvertOptions& options, const engine::PageValues& values,
                               const engine::RunContext& context, PendingAdj& adj) {
    if (!read) {
        return readFailed(document::ReaderFormatOf(job.input), read.error());
    }
    if (JobResult prepared = adj.prepare(); !prepared.ok()) {
        return prepared;
    }
    const picture::DibImage& source = read->image;
    const engine::PictureRows rows{source.bits.data(), source.width, source.height};
    const PageWriter& writer = WriterOf(options.format);
    // A page made for paper goes beside the picture resampled to its size.
    const MadePage made = MakePageFor(writer, rows, values, context, job.composite.has_value());
    return writer.write(
        {job, made.page, source, values, options, made.strokes ? &*made.strokes : nullptr});
}

// The page files of the picture, made as a stream of rows when the picture allows it, else
// from the picture read whole.
JobResult makePageFiles(const ConversionJob& job, const ConvertOptions& options,
                        const engine::PageValues& values, const engine::RunContext& context,
                        PendingAdj& adj) {
    if (streamable(job, options)) {
        picture::JpegRowReader reader;
        if (Result<void> opened = reader.open(job.input); !opened) {
            return readFailed(picture::PictureFormat::Jpeg, opened.error());
        }
        if (reader.orientation() == 1) {
            return streamPage(reader, job, values, context, adj);
        }
        // A picture to be turned upright needs it whole, read on from the file opened.
        return pageFromWholePicture(picture::ReadJpegRows(reader), job, options, values, context,
                                    adj);
    }
    return pageFromWholePicture(document::ReadPictureFile(job.input), job, options, values, context,
                                adj);
}

// The ADJ files that may hold the values of `input`: where this run writes it (in the --out
// folder) first, so that a second run with the same --out makes the same pages, then the one
// beside the picture, which the window reads and writes.
std::vector<fs::path> ownAdjFiles(const ConversionJob& job, const ConvertOptions& options) {
    std::vector<fs::path> files;
    document::NameOptions naming;
    if (!job.stem.empty()) {
        naming.stem = job.stem;
    }
    if (options.outDir) {
        document::NameOptions inOut = naming;
        inOut.folder = options.outDir;
        files.push_back(document::OutputNamesFor(job.input, inOut).adj);
    }
    files.push_back(document::OutputNamesFor(job.input, naming).adj);
    return files;
}

// What every picture's conversion starts with: the problem planning found, a name the program
// opens as a picture, and its values (ValuesFor); a result when it cannot go on.
std::variant<JobValues, JobResult> prologue(const ConversionJob& job, const ConvertOptions& options,
                                            const std::optional<engine::PageValues>& base) {
    if (!job.problem.empty()) {
        return failed(JobOutcome::Refused, job.problem);
    }
    if (!document::IsPictureName(job.input)) {
        return failed(JobOutcome::UnsupportedName);
    }
    return ValuesFor(job, options, base);
}

}  // namespace

std::string MessageFor(const JobResult& result, const document::MessageCatalogue* catalogue) {
    switch (result.outcome) {
        case JobOutcome::Converted:
            return {};
        case JobOutcome::Refused:
            return result.detail;
        case JobOutcome::UnsupportedName:
            return Reason(catalogue, messages::kUnsupportedFileType);
        case JobOutcome::AdjUnreadable:
            return "cannot read " + result.file.string() + ": " + result.detail;
        case JobOutcome::ReadFailed:
            return Reason(catalogue,
                          document::ReadFailureMessage(result.readFormat, result.readError),
                          result.detail);
        case JobOutcome::StoreFailed:
            return Reason(catalogue, WriterOf(result.format).storeFailed, result.detail);
        case JobOutcome::AdjUnwritable:
            return "cannot write " + result.file.string() + ": " + result.detail;
        case JobOutcome::OutOfMemory:
            break;
    }
    return Reason(catalogue, messages::kOutOfMemory, result.detail);
}

std::string PenLinesPassedOver(const fs::path& file, const std::string& problem) {
    return "the lines for paper in " + file.string() + " are passed over: " + problem;
}

std::variant<JobValues, JobResult> ValuesFor(const ConversionJob& job,
                                             const ConvertOptions& options,
                                             const std::optional<engine::PageValues>& base) {
    // An ADJ file that cannot be read holds values nobody can see; it is never replaced
    // unseen.
    if (job.adj) {
        const Result<adjust::AdjValues> existing = adjust::ReadAdjFileWithReason(*job.adj);
        if (!existing && existing.error().kind != ErrorKind::Missing) {
            return adjFailed(JobOutcome::AdjUnreadable, *job.adj, existing.error().detail);
        }
    }
    engine::PageValues values = base.value_or(engine::PageValues{});
    std::string note;
    if (!base && !options.pattern && !options.lineTone) {
        // As opening the picture in the window would: its own ADJ file, clamped.
        for (const fs::path& file : ownAdjFiles(job, options)) {
            const Result<adjust::AdjValues> own = adjust::ReadAdjFileWithReason(file);
            if (own) {
                values.pattern = engine::ClampPattern(own->pattern.value_or(values.pattern));
                values.lineTone = engine::ClampLineTone(own->lineTone.value_or(values.lineTone));
                const std::string problem = document::TakePenLines(*own, values);
                if (!problem.empty() && !options.pen) {
                    note = PenLinesPassedOver(file, problem);
                }
                break;
            }
            if (own.error().kind != ErrorKind::Missing) {
                return adjFailed(JobOutcome::AdjUnreadable, file, own.error().detail);
            }
        }
    }
    values.pattern = options.pattern.value_or(values.pattern);
    values.lineTone = options.lineTone.value_or(values.lineTone);
    values.colorize = options.colorize;
    if (options.pen) {
        values.pen = options.pen;
    }
    // A page for paper is made for the sheet as it will be printed: turned as --orientation
    // says, whatever the picture's shape (from the command line or from an ADJ file alike).
    if (values.pen) {
        values.pen->orientation = options.orientation;
    }
    return JobValues{values, std::move(note)};
}

JobResult ConvertOne(const ConversionJob& job, const ConvertOptions& options,
                     const std::optional<engine::PageValues>& base) {
    const std::variant<JobValues, JobResult> found = prologue(job, options, base);
    if (const JobResult* problem = std::get_if<JobResult>(&found)) {
        return *problem;
    }
    const engine::PageValues& values = std::get<JobValues>(found).values;
    JobResult result;
    try {
        PendingAdj adj(job, values);
        result = makePageFiles(job, options, values, runContextOf(options), adj);
        if (result.ok()) {
            result = adj.commit();
        }
    } catch (const std::bad_alloc&) {
        result = failed(JobOutcome::OutOfMemory);
    }
    result.note = std::get<JobValues>(found).note;
    return result;
}

BookPage MakeBookPage(const ConversionJob& job, const ConvertOptions& options,
                      const std::optional<engine::PageValues>& base) {
    BookPage made;
    const std::variant<JobValues, JobResult> found = prologue(job, options, base);
    if (const JobResult* problem = std::get_if<JobResult>(&found)) {
        made.result = *problem;
        return made;
    }
    const JobValues& values = std::get<JobValues>(found);
    try {
        picture::ReadResult read = document::ReadPictureFile(job.input);
        if (!read) {
            made.result = readFailed(document::ReaderFormatOf(job.input), read.error());
            return made;
        }
        made.source = std::move(read->image);
        const engine::PictureRows rows{made.source.bits.data(), made.source.width,
                                       made.source.height};
        MadePage page = MakePageFor(WriterOf(PageFormat::Pdf), rows, values.values,
                                    runContextOf(options), /*keepPicture=*/false);
        made.page = std::move(page.page);
        made.strokes = std::move(page.strokes);
        made.values = values.values;
    } catch (const std::bad_alloc&) {
        made = BookPage{};
        made.result = failed(JobOutcome::OutOfMemory);
    }
    made.result.note = values.note;
    return made;
}

JobResult AddBookPage(pdf::PdfBook& book, const BookPage& page, const ConvertOptions& options) {
    if (!page.result.ok()) {
        return page.result;
    }
    JobResult added = AddSheets(book, page.page, page.strokes ? &*page.strokes : nullptr,
                                page.source, page.values, options);
    added.note = page.result.note;
    return added;
}

}  // namespace orvane::cli
