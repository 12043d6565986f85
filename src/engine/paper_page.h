// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page made for paper: outlines of a chosen width on a chosen sheet, the same whatever the
// picture's resolution.
//
// 1. The picture is resampled to its working size: the size at which it lies fitted on the
//    sheet as a print places it, counted in working pixels of 0.6 mm (for lines up to 1.2 mm;
//    half the line width for wider ones). The outline rule sees the same shapes there whether
//    the picture has 0.3 or 24 megapixels.
// 2. The outline rule of the default page, with its pattern, draws the outlines there.
// 3. Specks of ink smaller than the speck size on paper are removed, and pin holes of paper
//    inside lines smaller than it are filled.
// 4. The outlines are thinned to their centre lines, smoothed, and drawn again as strokes of
//    the chosen width at the print's own resolution, 300 dots per inch over the fitted area,
//    with anti-aliased edges (line_strokes.h). That is the page, whatever the picture's size:
//    the page is the print.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/ink_components.h"
#include "engine/line_strokes.h"
#include "engine/page_tone.h"
#include "engine/paper_settings.h"
#include "layout/paper.h"
#include "picture/dib.h"

namespace orvane::engine {

// The resolution of the page, dots per inch.
inline constexpr double kPaperDotsPerInch = 300.0;
// A working pixel's side as a share of the line width, and the finest working pixel, in mm.
// The outline rule finds a picture's edges at the working size; the strokes then draw them at
// the width chosen, so the working pixel sets how much detail the page keeps, not how wide its
// lines are. Finer working pixels see the grain and texture of a photograph more than its
// shapes: the rule breaks them into short strokes that change with the picture's resolution
// (at 0.4 mm the page of a 2-megapixel photo and the page of the same photo at half its size
// had 0.71 of their ink in common, at 0.6 mm 0.80), and soft pictures give next to no edges.
inline constexpr double kWorkingPixelPerLine = 0.5;
inline constexpr double kFinestWorkPixelMm = 0.6;

// The sizes of the page of a `pictureWidth` × `pictureHeight` picture (both positive). Settings
// out of range are taken as the nearest value in range (a width that is not a number as the
// default).
struct PaperGeometry {
    // The sheet at 300 dpi, turned as the settings say; by default like the picture: a
    // landscape picture lies on a landscape sheet.
    std::int32_t sheetWidth = 0;
    std::int32_t sheetHeight = 0;
    // The page: the picture fitted on the sheet as a print fits it (PrintPageRect), at 300 dpi.
    std::int32_t pageWidth = 0;
    std::int32_t pageHeight = 0;
    // The working size and a working pixel's side on paper.
    std::int32_t workWidth = 0;
    std::int32_t workHeight = 0;
    double workPixelMm = 0.0;
    // The line width in the page's pixels.
    double lineWidth = 0.0;
    // Ink areas and paper holes of fewer working pixels than this are cleaned away, and centre
    // lines of fewer pixels than minCentrePixels (at least 2), whose strokes would cover less
    // than the speck size or be a dot.
    std::int64_t minAreaPixels = 0;
    std::int64_t minCentrePixels = 0;
    bool operator==(const PaperGeometry&) const = default;
};
PaperGeometry PaperPageGeometry(std::int32_t pictureWidth, std::int32_t pictureHeight,
                                const PaperSettings& settings);

// Step 1: the picture (rows bottom-up, as held) at the working size, rows top first,
// 3 · workWidth bytes each, no padding. Throws std::bad_alloc.
std::vector<std::uint8_t> WorkingPicture(const picture::DibImage& picture,
                                         const PaperGeometry& geometry);

// Steps 2 and 3: the cleaned outlines of a working picture for `pattern`: one byte a pixel, 0 ink
// and 255 paper (other values for a pattern outside 0..127), rows top first. Throws std::bad_alloc.
std::vector<std::uint8_t> WorkingOutlines(const std::vector<std::uint8_t>& workingPicture,
                                          const PaperGeometry& geometry, std::int32_t pattern,
                                          ComponentLabeller& labeller);

// Step 4: the cleaned outlines as strokes of the line width on the page.
OutlineStrokes StrokesOf(const std::vector<std::uint8_t>& outlines, const PaperGeometry& geometry,
                         ComponentLabeller& labeller);

// All four steps: the untoned page as one byte a pixel, pageWidth × pageHeight, rows top
// first. Throws std::bad_alloc.
std::vector<std::uint8_t> UntonedPaperPlane(const picture::DibImage& picture,
                                            const PaperSettings& settings, std::int32_t pattern);

// The page for paper of one picture whose rows come in top first, from a decoder or from a
// picture in memory, holding no more than the working picture and, for a page blended with
// the picture's colours, the picture at the page's size. The working picture is kept, so the
// outlines of another pattern are made without the picture again.
//
// Use: while needsPictureRow(), push row nextPictureRow(); then makeOutlines(pattern) and take
// the page's rows with toneRows.
class PaperPageMaker {
public:
    // `keepColour`: also resample the picture to the page's size, for the colour blend and
    // for the page beside its picture. Throws std::bad_alloc.
    PaperPageMaker(std::int32_t pictureWidth, std::int32_t pictureHeight,
                   const PaperSettings& settings, bool keepColour);
    ~PaperPageMaker();
    PaperPageMaker(const PaperPageMaker&) = delete;
    PaperPageMaker& operator=(const PaperPageMaker&) = delete;

    const PaperGeometry& geometry() const { return geometry_; }

    bool needsPictureRow() const { return nextRow_ < pictureHeight_; }
    std::int32_t nextPictureRow() const { return nextRow_; }
    // Takes picture row nextPictureRow(): pictureWidth pixels of blue, green, red (copied).
    void pushPictureRow(const std::uint8_t* row);

    // Once every row is in: the cleaned outlines at the working size for `pattern`.
    void makeOutlines(std::int32_t pattern);
    const std::vector<std::uint8_t>& outlines() const { return outlines_; }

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
                  std::uint8_t* rows, std::ptrdiff_t stride, std::uint8_t* edges = nullptr,
                  std::ptrdiff_t edgeStride = 0, Kernel kernel = Kernel::Best) const;

private:
    // Row y (top first) of the picture at the page's size.
    std::uint8_t* pagePictureRow(std::int32_t y) const {
        return pagePicture_->data() +
               static_cast<std::size_t>(geometry_.pageHeight - 1 - y) * pagePictureStride_;
    }

    std::int32_t pictureHeight_;
    PaperGeometry geometry_;
    std::int32_t nextRow_ = 0;
    std::vector<std::uint8_t> working_;
    std::vector<std::uint8_t> outlines_;
    std::optional<OutlineStrokes> strokes_;
    std::shared_ptr<picture::PixelBlock> pagePicture_;
    std::size_t pagePictureStride_ = 0;
    ComponentLabeller labeller_;
    struct Resamplers;
    std::unique_ptr<Resamplers> resamplers_;
};

}  // namespace orvane::engine
