// SPDX-License-Identifier: GPL-3.0-or-later
// The conversion run and the making of the page.

#include <new>

#include "document/messages.h"
#include "document/orvane_doc.h"
#include "document/pen_lines.h"
#include "picture/jpeg_codec.h"

namespace orvane::document {

void COrvaneDoc::paint(std::int32_t progress, PaintRequest request) {
    progress_ = progress;
    host_.paintNow(progress, request);
}

std::optional<engine::Page> COrvaneDoc::runConversion(const engine::PageValues& values,
                                                      bool keepEdges, engine::Page* recycle) {
    // The view is painted once the page's memory exists and after each stage, so the progress
    // bar moves through 1, 10, 30, 50, 70 and 100 while the run holds the thread.
    engine::RunOptions options{runContext()};
    options.keepEdges = keepEdges;
    // A page made for paper that is shown keeps the picture at its size, to be blended with
    // and shown beside.
    options.keepPicture = keepEdges;
    // What the page style takes of the open picture for one page serves the next ones too.
    options.keep = &pictureKeep_;
    options.recycle = recycle;
    try {
        return engine::MakePage(pictureRows(), values, options, [this](std::int32_t progress) {
            paint(progress, PaintRequest::Progress);
        });
    } catch (const std::bad_alloc&) {
        host_.showMessage(messages::kOutOfMemory);
        return std::nullopt;
    }
}

OutputNames COrvaneDoc::savedNames() const {
    NameOptions options;
    options.colorized = state_.values.colorize;
    return OutputNamesFor(picturePath_, options);
}

bool COrvaneDoc::writePageFiles() {
    const std::optional<engine::Page> page = runConversion(state_.values, /*keepEdges=*/false);
    if (!page) {
        return false;
    }
    const OutputNames names = savedNames();
    // The page and its ADJ file change together or not at all, as the converter writes them:
    // the ADJ file first, in full, to its temporary; then the page; only then does the ADJ file
    // take its place. Whatever fails, no page is left beside an ADJ file of other values.
    Result<fileio::AtomicFile> adj = prepareAdj(names.adj);
    if (!adj ||
        !picture::WriteJpegFile(names.page, page->rows.data(), page->width, page->height,
                                DotsPerInchOf(state_.values).value_or(picture::kPageDotsPerInch))
             .ok() ||
        !adj->commit().ok()) {
        host_.showMessage(messages::kJpegStoreFailed);
        return false;
    }
    written_.push_back(names.page);
    written_.push_back(names.adj);
    return true;
}

void COrvaneDoc::CreatePage() {
    if (!HasPicture()) {
        host_.showMessage(messages::kDropPictureFirst);
        return;
    }
    // The new page is shown toned with the line tone as the slider shows it: a value outside
    // the slider's range (from a hand-edited last-used file) is brought into it.
    engine::PageValues shown = state_.values;
    shown.lineTone = engine::ClampLineTone(shown.lineTone);
    // The new page may be written into the blocks of the page before it (a page of the
    // print's size is large, and new memory is slow to touch), as its style decides; the view
    // shows no page meanwhile.
    engine::Page recycled;
    recycled.rows = std::move(pageBits_);
    recycled.edges = std::move(edges_);
    ReleasePage();
    std::optional<engine::Page> page = runConversion(shown, /*keepEdges=*/true, &recycled);
    recycled = engine::Page{};
    if (!page) {
        return;
    }
    state_.values = shown;
    pageBits_ = std::move(page->rows);
    edges_ = std::move(page->edges);
    pagePicture_ = std::move(page->picture);
    pageWidth_ = page->width;
    pageHeight_ = page->height;
    pagePattern_ = shown.pattern;
    paint(progress_, PaintRequest::NewPage);
}

void COrvaneDoc::ReTonePage() {
    if (!pageBits_) {
        return;
    }
    engine::TonePage(pagePictureRows(), state_.values, edges_.data(), pageBits_.data(),
                     runContext());
}

}  // namespace orvane::document
