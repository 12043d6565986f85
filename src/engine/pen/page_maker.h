// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page made for paper: outlines of a chosen width on a chosen sheet, the same whatever the
// picture's resolution.
//
// 1. The picture is resampled to its working size (working_picture.h): the size at which it
//    lies fitted on the sheet as a print places it (geometry.h), counted in working pixels of
//    0.6 mm (for lines up to 1.2 mm; half the line width for wider ones). The outlines are
//    found there, so they follow the same shapes whether the picture has 0.3 or 24 megapixels.
// 2. The picture's edges there, as strong as the pattern asks, become lines one pixel wide
//    that lie on the edges (edges.h).
// 3. The lines are closed (closing.h): texture and short open lines go, ends are bridged on to
//    the line ahead, so that every line ends on another or on the picture's edge.
// 4. The lines become smoothed centre lines (centre_lines.h), drawn again as strokes of the
//    chosen width at the print's own resolution, 300 dots per inch over the fitted area, with
//    anti-aliased edges (stroke_raster.h). That is the page, whatever the picture's size: the
//    page is the print.
//
// PenPageMaker does the four steps for one picture; the page style of pen_style.h makes
// whole pages and streams with it.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/kernel.h"
#include "engine/page_tone.h"
#include "engine/pen/centre_lines.h"
#include "engine/pen/components.h"
#include "engine/pen/geometry.h"
#include "engine/pen/stroke_raster.h"
#include "engine/pen/working_picture.h"
#include "engine/pen_settings.h"
#include "picture/dib.h"

namespace orvane::engine {

// Step 4: the closed outlines as strokes of the line width on the page.
OutlineStrokes StrokesOf(const std::vector<std::uint8_t>& outlines, const PenGeometry& geometry,
                         ComponentLabeller& labeller);

// All four steps: the untoned page as one byte a pixel, pageWidth × pageHeight, rows top
// first. Throws std::bad_alloc.
std::vector<std::uint8_t> UntonedPenPlane(const picture::DibImage& picture,
                                          const PenSettings& settings, std::int32_t pattern);

// The page for paper of one picture whose rows come in top first, from a decoder or from a
// picture in memory, holding no more than the working picture and, for a page blended with
// the picture's colours, the picture at the page's size. The working picture is kept, so the
// outlines of another pattern are made without the picture again.
//
// Use: while needsPictureRow(), push row nextPictureRow(); then makeOutlines(pattern)
// and take the page's rows with toneRows.
class PenPageMaker {
public:
    // `keepColour`: also resample the picture to the page's size, for the colour blend and
    // for the page beside its picture. Throws std::bad_alloc.
    PenPageMaker(std::int32_t pictureWidth, std::int32_t pictureHeight, const PenSettings& settings,
                 bool keepColour);
    ~PenPageMaker();
    PenPageMaker(const PenPageMaker&) = delete;
    PenPageMaker& operator=(const PenPageMaker&) = delete;

    const PenGeometry& geometry() const { return geometry_; }

    bool needsPictureRow() const { return nextRow_ < pictureHeight_; }
    std::int32_t nextPictureRow() const { return nextRow_; }
    // Takes picture row nextPictureRow(): pictureWidth pixels of blue, green, red (copied).
    void pushPictureRow(const std::uint8_t* row);

    // Once every row is in: the closed outlines at the working size for `pattern`, their
    // centre lines and the strokes along them.
    void makeOutlines(std::int32_t pattern);
    const std::vector<std::uint8_t>& outlines() const { return outlines_; }
    // After makeOutlines: the strokes drawn on the page, as polylines of the line width in the
    // page's pixels.
    PageStrokes polylines() const;

    // The picture at the page's size, rows bottom-up as a picture holds them, in the layout
    // of a pixel block (fill bytes zero); with keepColour, once every row is in, else null. It
    // is shared: the maker writes it no more once every row is in.
    std::shared_ptr<const picture::PixelBlock> pictureAtPageSize() const { return pagePicture_; }

    // Page rows [firstRow, endRow) (top first) toned by `tone` into `rows`, row firstRow + i at
    // rows + i · stride, 3 · pageWidth bytes each: the outlines drawn as strokes, then toned and,
    // with colour, blended with the picture at the page's size (keepColour needed). With `edges`,
    // also the strokes before toning, the page's edge values, row firstRow + i at edges + i ·
    // edgeStride (pageWidth bytes). Strides may be negative, for rows held bottom-up. Bands of rows
    // may be made on several threads at once. Throws std::bad_alloc.
    void toneRows(const PageTone& tone, std::int32_t firstRow, std::int32_t endRow,
                  std::uint8_t* rows, std::ptrdiff_t stride, std::uint8_t* edges,
                  std::ptrdiff_t edgeStride, Kernel kernel) const;

private:
    // Row y (top first) of the picture at the page's size.
    std::uint8_t* pagePictureRow(std::int32_t y) const {
        return pagePicture_->data() +
               static_cast<std::size_t>(geometry_.pageHeight - 1 - y) * pagePictureStride_;
    }

    std::int32_t pictureHeight_;
    PenGeometry geometry_;
    std::int32_t nextRow_ = 0;
    std::vector<std::uint8_t> working_;
    std::vector<std::uint8_t> outlines_;
    CentreLines centreLines_;
    std::optional<OutlineStrokes> strokes_;
    std::shared_ptr<picture::PixelBlock> pagePicture_;
    std::size_t pagePictureStride_ = 0;
    ComponentLabeller labeller_;
    struct Resamplers;
    std::unique_ptr<Resamplers> resamplers_;
};

}  // namespace orvane::engine
