// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/page_writers.h"

#include "document/composite.h"
#include "document/messages.h"
#include "document/pen_lines.h"
#include "document/stroke_pages.h"
#include "pdf/svg_page.h"
#include "picture/jpeg_codec.h"
#include "picture/lossless_writers.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;
namespace messages = document::messages;

// A picture format's encoder: rows bottom-up, StrideFor(width) bytes each, and the density the
// file records when given (else the format's default).
using Encode = picture::WriteResult (*)(const fs::path& path, const std::uint8_t* rows,
                                        std::int32_t width, std::int32_t height,
                                        std::optional<std::int32_t> dotsPerInch);

picture::WriteResult encodeJpeg(const fs::path& path, const std::uint8_t* rows, std::int32_t width,
                                std::int32_t height, std::optional<std::int32_t> dotsPerInch) {
    return picture::WriteJpegFile(path, rows, width, height,
                                  dotsPerInch.value_or(picture::kPageDotsPerInch));
}

// The page beside its picture (with --with-picture), then the page, as picture files of the
// format `format` encodes. A page made for paper goes beside the picture resampled to its size.
template <PageFormat format, Encode encode>
JobResult writePictureFiles(const PageFiles& files) {
    const engine::Page& page = files.page;
    const std::optional<std::int32_t> dotsPerInch = document::DotsPerInchOf(files.values);
    if (files.job.composite) {
        const document::Composite composite = document::ComposePageWithPicture(
            page.rows.data(), page.picture ? page.picture->data() : files.source.bits.data(),
            page.width, page.height);
        const picture::WriteResult written = encode(*files.job.composite, composite.rows.data(),
                                                    composite.width, composite.height, dotsPerInch);
        if (!written) {
            return StoreFailed(format, written.error().detail);
        }
    }
    const picture::WriteResult written =
        encode(files.job.page, page.rows.data(), page.width, page.height, dotsPerInch);
    return written ? JobResult{} : StoreFailed(format, written.error().detail);
}

// The PDF file of one picture, its title the picture's file name.
JobResult writePdf(const PageFiles& files) {
    Result<pdf::PdfBook> book = pdf::PdfBook::create(
        files.job.page, {files.job.input.filename().string(), pdf::ProgramCreator()});
    if (!book) {
        return StoreFailed(PageFormat::Pdf, book.error().detail);
    }
    if (JobResult added =
            AddSheets(*book, files.page, files.strokes, files.source, files.values, files.options);
        !added.ok()) {
        return added;
    }
    const picture::WriteResult finished = book->finish();
    return finished ? JobResult{} : StoreFailed(PageFormat::Pdf, finished.error().detail);
}

// The SVG file of a page made for paper, its title the picture's file name.
JobResult writeSvg(const PageFiles& files) {
    if (files.strokes == nullptr) {
        return StoreFailed(PageFormat::Svg, "not a page for paper");
    }
    const pdf::StrokePage page =
        document::StrokePageOf({files.page.width, files.page.height}, *files.strokes, files.values,
                               files.page.picture ? files.page.picture->data() : nullptr);
    const picture::WriteResult written =
        pdf::WriteSvgFile(files.job.page, page, files.job.input.filename().string());
    return written ? JobResult{} : StoreFailed(PageFormat::Svg, written.error().detail);
}

const PageWriter kWriters[] = {
    {PageFormat::Jpg, "jpg", messages::kJpegStoreFailed, true, true, false, false,
     writePictureFiles<PageFormat::Jpg, encodeJpeg>},
    {PageFormat::Png, "png", messages::kPngStoreFailed, true, false, false, false,
     writePictureFiles<PageFormat::Png, picture::WritePngFile>},
    {PageFormat::Bmp, "bmp", messages::kBmpStoreFailed, true, false, false, false,
     writePictureFiles<PageFormat::Bmp, picture::WriteBmpFile>},
    {PageFormat::Pdf, "pdf", messages::kPdfStoreFailed, false, false, true, false, writePdf},
    {PageFormat::Svg, "svg", messages::kSvgStoreFailed, false, false, true, true, writeSvg},
};

}  // namespace

std::span<const PageWriter> PageWriters() {
    return kWriters;
}

const PageWriter& WriterOf(PageFormat format) {
    for (const PageWriter& writer : kWriters) {
        if (writer.format == format) {
            return writer;
        }
    }
    return kWriters[0];
}

const PageWriter* WriterNamed(std::string_view name) {
    for (const PageWriter& writer : kWriters) {
        if (writer.name == name) {
            return &writer;
        }
    }
    return nullptr;
}

std::string WriterNames() {
    std::string names;
    for (std::size_t i = 0; i < std::size(kWriters); ++i) {
        names += i == 0 ? "" : i + 1 == std::size(kWriters) ? " or " : ", ";
        names += kWriters[i].name;
    }
    return names;
}

JobResult StoreFailed(PageFormat format, std::string detail) {
    JobResult result;
    result.outcome = JobOutcome::StoreFailed;
    result.detail = std::move(detail);
    result.format = format;
    return result;
}

MadePage MakePageFor(const PageWriter& writer, const engine::PictureRows& rows,
                     const engine::PageValues& values, const engine::RunContext& context,
                     bool keepPicture) {
    engine::RunOptions run{context};
    MadePage made;
    if (!writer.drawsStrokes || !values.pen) {
        run.keepPicture = keepPicture;
        made.page = engine::MakePage(rows, values, run);
        return made;
    }
    if (!keepPicture && !values.colorize) {
        const engine::PageSize size = engine::PageSizeOf(rows.width, rows.height, values);
        made.page.width = size.width;
        made.page.height = size.height;
        made.strokes = engine::MakePageStrokes(rows, values, run);
        return made;
    }
    // The picture at the page's size comes with the page made whole; the strokes are then drawn
    // from what that page kept of the picture, not from the picture again.
    engine::PictureKeep keep;
    run.keep = &keep;
    run.keepPicture = true;
    made.page = engine::MakePage(rows, values, run);
    made.strokes = engine::MakePageStrokes(rows, values, run);
    return made;
}

JobResult AddSheets(pdf::PdfBook& book, const engine::Page& page,
                    const engine::PageStrokes* strokes, const picture::DibImage& source,
                    const engine::PageValues& values, const ConvertOptions& options) {
    const pdf::SheetPaper paper{options.paperSize, options.orientation};
    const auto added = [](const picture::WriteResult& result) {
        return result ? JobResult{} : StoreFailed(PageFormat::Pdf, result.error().detail);
    };
    // A page made for paper is drawn with its strokes, on the sheet at the print's size.
    // Otherwise outlines are kept exact; photographic colour may be JPEG (pdf_book.h).
    JobResult result =
        strokes != nullptr
            ? added(book.addSheet(
                  document::StrokePageOf({page.width, page.height}, *strokes, values,
                                         page.picture ? page.picture->data() : nullptr),
                  paper))
            : added(book.addSheet(
                  {page.rows.data(), page.width, page.height,
                   values.colorize ? pdf::Compression::LosslessOrJpeg : pdf::Compression::Lossless},
                  paper));
    if (result.ok() && options.withPicture) {
        result = added(book.addSheet(
            {source.bits.data(), source.width, source.height, pdf::Compression::LosslessOrJpeg},
            paper));
    }
    return result;
}

}  // namespace orvane::cli
