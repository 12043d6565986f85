// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a picture, saving its page, and the ways a picture is let go.

#include <new>

#include "document/composite.h"
#include "document/messages.h"
#include "document/orvane_doc.h"
#include "document/pen_lines.h"
#include "document/stroke_pages.h"
#include "pdf/pdf_book.h"
#include "pdf/svg_page.h"
#include "picture/jpeg_codec.h"

namespace orvane::document {

bool COrvaneDoc::askToSaveFirst(std::string_view question) {
    switch (host_.askSaveFirst(question)) {
        case Answer::Cancel:
            return false;
        case Answer::Yes:
            // A page that could not be written is not given up: the command stops as on
            // Cancel, the message has told the user why.
            return SavePage();
        case Answer::No:
            break;
    }
    return true;
}

std::int32_t COrvaneDoc::OpenPicture(const std::filesystem::path& path) {
    if (!IsPictureName(path)) {
        host_.showMessage(messages::kUnsupportedFileType);
        return 0;
    }
    if (HasPicture()) {
        if (!pageSaved_ && HasPage() && !askToSaveFirst(messages::kAskSaveBeforeOpen)) {
            return 0;
        }
        ClosePicture();
    }
    pageSaved_ = false;
    picturePath_ = path;
    ReadPicture(path);

    showInstructions_ = false;
    const std::string fileName = path.filename().string();
    mainTitle_ = std::string(kMainTitlePrefix) + fileName;
    enlargedTitle_ = std::string(kEnlargedTitlePrefix) + fileName;
    // The page is made at once with the values in force, whatever autoCreate says; without a
    // picture (the file could not be read) this tells the user to drop one.
    CreatePage();
    return 1;
}

bool COrvaneDoc::hasPageToSave() {
    if (!HasPicture()) {
        host_.showMessage(messages::kDropPictureFirst);
        return false;
    }
    if (!HasPage()) {
        host_.showMessage(messages::kCreatePageFirst);
        return false;
    }
    return true;
}

bool COrvaneDoc::SavePage() {
    if (!hasPageToSave()) {
        return false;
    }
    // The page leaves the slots for the saving run, so the view shows none while the run
    // paints. Its edge values are kept aside: if the page file cannot be written, the page is
    // put back from them, toned as the save command toned it. Only they are kept, not the
    // shown rows, so that a save needs no more memory than making the page did.
    picture::PixelBlock keptEdges = std::move(edges_);
    std::shared_ptr<const picture::PixelBlock> keptPicture = std::move(pagePicture_);
    const std::int32_t keptWidth = pageWidth_;
    const std::int32_t keptHeight = pageHeight_;
    ReleasePage();
    pageSaved_ = true;
    if (writePageFiles()) {
        ClosePicture();
        return true;
    }
    pageSaved_ = false;
    try {
        // The fill bytes at the ends of the rows are the picture's, as in a made page; a page
        // made for paper has its own size and fill bytes zero.
        pageBits_ = keptPicture
                        ? picture::PixelBlock::Zeroed(keptPicture->size())
                        : picture::PixelBlock::CopyOf(sourceBits_.data(), sourceBits_.size());
    } catch (const std::bad_alloc&) {
        host_.showMessage(messages::kOutOfMemory);
        return false;
    }
    pagePicture_ = std::move(keptPicture);
    pageWidth_ = keptWidth;
    pageHeight_ = keptHeight;
    engine::TonePage(pagePictureRows(), state_.values, keptEdges.data(), pageBits_.data(),
                     runContext());
    edges_ = std::move(keptEdges);
    return false;
}

void COrvaneDoc::SavePageWithPicture() {
    if (!hasPageToSave()) {
        return;
    }
    const std::filesystem::path target = savedNames().composite;
    Composite composite;
    try {
        composite = ComposePageWithPicture(pageBits_.data(), pagePictureRows().bits, pageWidth_,
                                           pageHeight_);
    } catch (const std::bad_alloc&) {
        host_.showMessage(messages::kOutOfMemory);
        return;
    }
    const picture::WriteResult written =
        picture::WriteJpegFile(target, composite.rows.data(), composite.width, composite.height,
                               DotsPerInchOf(state_.values).value_or(picture::kPageDotsPerInch));
    composite.rows.reset();
    if (!written) {
        host_.showMessage(messages::kJpegStoreFailed);
        return;
    }
    written_.push_back(target);
    host_.showMessage(messages::kCompositeSaved);
}

std::optional<engine::PageStrokes> COrvaneDoc::shownStrokes() {
    engine::PageValues values = state_.values;
    values.pattern = pagePattern_;
    engine::RunOptions options{runContext()};
    options.keep = &pictureKeep_;
    try {
        return engine::MakePageStrokes(pictureRows(), values, options);
    } catch (const std::bad_alloc&) {
        host_.showMessage(messages::kOutOfMemory);
        return std::nullopt;
    }
}

bool COrvaneDoc::SavePdf(layout::Paper paper) {
    if (!HasPicture()) {
        host_.showMessage(messages::kDropPictureFirst);
        return false;
    }
    if (printPage_ && !HasPage()) {
        host_.showMessage(messages::kCreatePageFirst);
        return false;
    }
    NameOptions naming;
    naming.extension = "pdf";
    naming.colorized = state_.values.colorize;
    const std::filesystem::path target = OutputNamesFor(picturePath_, naming).page;
    // A page made for paper is drawn with its strokes, on the sheet at the print's size.
    std::optional<engine::PageStrokes> strokes;
    if (printPage_ && pageMadeWithPen()) {
        strokes = shownStrokes();
        if (!strokes) {
            return false;
        }
    }
    // A page of outlines is kept exact; photographic colour may go as JPEG when smaller.
    const bool outlines = printPage_ && !state_.values.colorize;
    const pdf::SheetPicture sheet =
        printPage_ ? pdf::SheetPicture{pageBits_.data(), pageWidth_, pageHeight_,
                                       outlines ? pdf::Compression::Lossless
                                                : pdf::Compression::LosslessOrJpeg}
                   : pdf::SheetPicture{sourceBits_.data(), width_, height_,
                                       pdf::Compression::LosslessOrJpeg};
    const pdf::SheetPaper sheetPaper{paper, layout::Orientation::Auto};
    const pdf::DocumentInfo info{picturePath_.filename().string(), pdf::ProgramCreator()};
    // The PDF file and the picture's ADJ file are written together, as a saved page and its
    // ADJ file are (writePageFiles).
    Result<fileio::AtomicFile> adj = prepareAdj(savedNames().adj);
    const auto written = [&] {
        return strokes ? pdf::WritePdfFile(target,
                                           StrokePageOf({pageWidth_, pageHeight_}, *strokes,
                                                        state_.values, pagePicture_->data()),
                                           sheetPaper, info)
                       : pdf::WritePdfFile(target, sheet, sheetPaper, info);
    };
    if (!adj || !written().ok() || !adj->commit().ok()) {
        host_.showMessage(messages::kPdfStoreFailed);
        return false;
    }
    written_.push_back(target);
    written_.push_back(savedNames().adj);
    // The notice names the file, which lies beside the picture.
    host_.showNotice(messages::kPdfSaved, target.string());
    return true;
}

bool COrvaneDoc::SaveSvg() {
    if (!hasPageToSave()) {
        return false;
    }
    if (!pageMadeWithPen()) {
        return false;
    }
    const std::optional<engine::PageStrokes> strokes = shownStrokes();
    if (!strokes) {
        return false;
    }
    NameOptions naming;
    naming.extension = "svg";
    naming.colorized = state_.values.colorize;
    const std::filesystem::path target = OutputNamesFor(picturePath_, naming).page;
    // Written together with the picture's ADJ file, as the PDF file is.
    Result<fileio::AtomicFile> adj = prepareAdj(savedNames().adj);
    if (!adj ||
        !pdf::WriteSvgFile(
             target,
             StrokePageOf({pageWidth_, pageHeight_}, *strokes, state_.values, pagePicture_->data()),
             picturePath_.filename().string())
             .ok() ||
        !adj->commit().ok()) {
        host_.showMessage(messages::kSvgStoreFailed);
        return false;
    }
    written_.push_back(target);
    written_.push_back(savedNames().adj);
    host_.showNotice(messages::kSvgSaved, target.string());
    return true;
}

bool COrvaneDoc::DiscardPicture() {
    if (HasPicture() && !pageSaved_ && HasPage() &&
        !askToSaveFirst(messages::kAskSaveBeforeDiscard)) {
        return false;
    }
    ClosePicture();
    return true;
}

bool COrvaneDoc::ExitProgram() {
    if (HasPage() && !askToSaveFirst(messages::kAskSaveBeforeExit)) {
        return false;
    }
    ReleasePictures();
    return true;
}

bool COrvaneDoc::SaveModified() {
    return ExitProgram();
}

}  // namespace orvane::document
