// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pen/page_maker.h"

#include <new>

#include "engine/page_tone.h"
#include "engine/resample.h"

namespace orvane::engine {

// Turns a picture into a page of pen strokes: the picture is resampled to the working size,
// outlines are found there, centre lines are drawn along them at page size, and strokes are
// rendered from those one row at a time. UntonedPenPlane does all this in one call. PenPageMaker
// spreads it out: every picture row is pushed first, then makeOutlines builds the strokes, and
// only then can toneRows or polylines be used. The working picture stays as it was, so
// makeOutlines can run again for another pattern without pushing the rows again.
OutlineStrokes StrokesOf(const std::vector<std::uint8_t>& outlines, const PenGeometry& geometry,
                         ComponentLabeller& labeller) {
    return OutlineStrokes(CentreLinesAlong(outlines.data(), geometry.workWidth, geometry.workHeight,
                                           geometry.workWidth, geometry.pageWidth,
                                           geometry.pageHeight, geometry.minCentrePixels, labeller),
                          geometry.pageWidth, geometry.pageHeight, geometry.lineWidth);
}

std::vector<std::uint8_t> UntonedPenPlane(const picture::DibImage& picture,
                                          const PenSettings& settings, std::int32_t pattern) {
    const PenGeometry geometry = PenGeometryOf(picture.width, picture.height, settings);
    ComponentLabeller labeller;
    const std::vector<std::uint8_t> outlines =
        WorkingOutlines(WorkingPicture(picture, geometry), geometry, pattern, labeller);
    const OutlineStrokes strokes = StrokesOf(outlines, geometry, labeller);
    const auto pageWidth = static_cast<std::size_t>(geometry.pageWidth);
    std::vector<std::uint8_t> page(pageWidth * static_cast<std::size_t>(geometry.pageHeight));
    for (std::int32_t y = 0; y < geometry.pageHeight; ++y) {
        strokes.row(y, page.data() + static_cast<std::size_t>(y) * pageWidth);
    }
    return page;
}

// `page` stays empty unless colour is kept, and pushPictureRow tests it to know whether to
// resample a second time.
struct PenPageMaker::Resamplers {
    Resamplers(std::int32_t width, std::int32_t height, const PenGeometry& geometry)
        : working(width, height, geometry.workWidth, geometry.workHeight, 3, kWorkingFilter) {}
    RowResampler working;
    std::optional<RowResampler> page;
};

// working_ and resamplers_ are sized from geometry_, so geometry_ must be declared before them in
// the class: members are initialised in declaration order, whatever the order here.
PenPageMaker::PenPageMaker(std::int32_t pictureWidth, std::int32_t pictureHeight,
                           const PenSettings& settings, bool keepColour)
    : pictureHeight_(pictureHeight),
      geometry_(PenGeometryOf(pictureWidth, pictureHeight, settings)),
      working_(3 * static_cast<std::size_t>(geometry_.workWidth) *
               static_cast<std::size_t>(geometry_.workHeight)),
      resamplers_(std::make_unique<Resamplers>(pictureWidth, pictureHeight, geometry_)) {
    if (keepColour) {
        resamplers_->page.emplace(pictureWidth, pictureHeight, geometry_.pageWidth,
                                  geometry_.pageHeight, 3, kWorkingFilter);
        const std::int64_t bytes =
            picture::PixelBlockBytes(geometry_.pageWidth, geometry_.pageHeight);
        // Tested before the cast below, which would turn a negative count into an enormous size.
        if (bytes < 0) {
            throw std::bad_alloc();
        }
        pagePictureStride_ = static_cast<std::size_t>(picture::StrideFor(geometry_.pageWidth));
        pagePicture_ = std::make_shared<picture::PixelBlock>(
            picture::PixelBlock::Zeroed(static_cast<std::size_t>(bytes)));
    }
}

// Defaulted here, where Resamplers is complete, because unique_ptr needs the full type to delete
// it.
PenPageMaker::~PenPageMaker() = default;

void PenPageMaker::pushPictureRow(const std::uint8_t* row) {
    const auto rowBytes = 3 * static_cast<std::size_t>(geometry_.workWidth);
    RowResampler& working = resamplers_->working;
    working.pushInputRow(row);
    // One pushed row can finish no output row or several, hence a loop: 3000 rows reduced to 400
    // finish one about every 7.5 pushes, while 3000 enlarged to 3500 sometimes finish two at once.
    while (working.outputRowReady()) {
        working.takeOutputRow(working_.data() +
                              static_cast<std::size_t>(working.nextOutputRow()) * rowBytes);
    }
    if (resamplers_->page) {
        RowResampler& page = *resamplers_->page;
        page.pushInputRow(row);
        while (page.outputRowReady()) {
            page.takeOutputRow(pagePictureRow(page.nextOutputRow()));
        }
    }
    ++nextRow_;
}

void PenPageMaker::makeOutlines(std::int32_t pattern) {
    outlines_ = WorkingOutlines(working_, geometry_, pattern, labeller_);
    centreLines_ = CentreLinesAlong(outlines_.data(), geometry_.workWidth, geometry_.workHeight,
                                    geometry_.workWidth, geometry_.pageWidth, geometry_.pageHeight,
                                    geometry_.minCentrePixels, labeller_);
    // Replaces the strokes of an earlier call; centreLines_ is kept beside them for polylines.
    strokes_.emplace(centreLines_, geometry_.pageWidth, geometry_.pageHeight, geometry_.lineWidth);
}

PageStrokes PenPageMaker::polylines() const {
    return centreLines_.polylines(geometry_.lineWidth);
}

// `rows` and `edges` point at firstRow, not at the top of the page: with firstRow 100, page row
// 103 is written 3 strides in.
void PenPageMaker::toneRows(const PageTone& tone, std::int32_t firstRow, std::int32_t endRow,
                            std::uint8_t* rows, std::ptrdiff_t stride, std::uint8_t* edges,
                            std::ptrdiff_t edgeStride, Kernel kernel) const {
    const auto pageWidth = static_cast<std::size_t>(geometry_.pageWidth);
    // Scratch for the untoned row, left empty when the caller's `edges` receives it directly.
    std::vector<std::uint8_t> row(edges == nullptr ? pageWidth : 0);
    for (std::int32_t y = firstRow; y < endRow; ++y) {
        const std::ptrdiff_t i = y - firstRow;
        std::uint8_t* untoned = edges != nullptr ? edges + i * edgeStride : row.data();
        strokes_->row(y, untoned);
        // A colouring tone needs a maker built with keepColour, since only then is there a page
        // picture to read.
        const std::uint8_t* colour = tone.colorize() ? pagePictureRow(y) : nullptr;
        ToneRow(tone, untoned, colour, rows + i * stride, geometry_.pageWidth, kernel);
    }
}

}  // namespace orvane::engine
