// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/paper_page.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/line_art.h"
#include "engine/page_tone.h"
#include "engine/resample.h"

namespace orvane::engine {

namespace {

// Sizes a page for paper, then makes it in stages that hand buffers on: the picture resampled to a
// small working size, outlines found and cleaned there, and strokes drawn at the page's dots.
// UntonedPaperPlane runs the stages in one go for a picture in memory; PaperPageMaker takes the
// picture row by row and keeps the working picture between them. A maker needs every picture row
// pushed before makeOutlines, and makeOutlines before toneRows. Working buffers run top row first
// while whole pictures are held bottom-up, so the row index is flipped where the two meet.
constexpr double kMmPerInch = 25.4;
constexpr ResampleFilter kWorkingFilter = ResampleFilter::Lanczos3;

// Rounds to the nearest whole dot: 210 mm is 210 · 300 / 25.4 = 2480.3, so 2480 dots.
std::int32_t dotsOf(double mm) {
    return static_cast<std::int32_t>(std::lround(mm * kPaperDotsPerInch / kMmPerInch));
}

}  // namespace

bool ValidPaperSettings(const PaperSettings& settings) {
    // A NaN in either setting is refused too, because every comparison with it is false.
    return settings.lineMm >= kMinLineMm && settings.lineMm <= kMaxLineMm &&
           settings.speckMm2 >= 0.0 && settings.speckMm2 <= kMaxSpeckMm2;
}

PaperGeometry PaperPageGeometry(std::int32_t pictureWidth, std::int32_t pictureHeight,
                                const PaperSettings& settings) {
    PaperGeometry geometry;
    const layout::PaperSize sheet = layout::SizeOf(settings.paper);
    geometry.sheetWidth = dotsOf(sheet.widthMm);
    geometry.sheetHeight = dotsOf(sheet.heightMm);
    // With Auto a square picture does not count as landscape, so the sheet stays as SizeOf gives
    // it.
    const bool landscape = settings.orientation == layout::Orientation::Auto
                               ? pictureWidth > pictureHeight
                               : settings.orientation == layout::Orientation::Landscape;
    if (landscape) {
        std::swap(geometry.sheetWidth, geometry.sheetHeight);
    }
    const layout::PixelRect fitted = layout::PrintPageRect(
        geometry.sheetWidth, geometry.sheetHeight, pictureWidth, pictureHeight);
    // A picture far longer than wide is fitted to a page one dot across, not none.
    geometry.pageWidth = std::max(fitted.width, 1);
    geometry.pageHeight = std::max(fitted.height, 1);

    // Settings out of their ranges (which callers refuse) are taken as the nearest in range,
    // so that no size is ever computed from a width of zero or a number that is none.
    const double lineMm = std::isnan(settings.lineMm)
                              ? kMediumLineMm
                              : std::clamp(settings.lineMm, kMinLineMm, kMaxLineMm);
    // std::clamp hands a NaN back unchanged, as neither of its comparisons holds, so NaN has to be
    // caught before it; an infinity is clamped like any other number.
    const double speckMm2 = std::isnan(settings.speckMm2)
                                ? kDefaultSpeckMm2
                                : std::clamp(settings.speckMm2, 0.0, kMaxSpeckMm2);
    // A 0.8 mm line asks for working pixels of 0.4 mm and gets the floor of 0.6 mm.
    geometry.workPixelMm = std::max(kFinestWorkPixelMm, kWorkingPixelPerLine * lineMm);
    // Working pixels per page dot: 25.4 / 300 / 0.6 is about 0.141, so a page 2480 dots wide is
    // worked on at 350 pixels. A page one dot across would round to 0, hence the minimum of 1
    // below.
    const double workPerDot = kMmPerInch / kPaperDotsPerInch / geometry.workPixelMm;
    geometry.workWidth = std::max<std::int32_t>(
        1, static_cast<std::int32_t>(std::lround(geometry.pageWidth * workPerDot)));
    geometry.workHeight = std::max<std::int32_t>(
        1, static_cast<std::int32_t>(std::lround(geometry.pageHeight * workPerDot)));
    // Rounded up, so that an area that is kept covers at least the speck size: 1 mm² over pixels
    // of 0.36 mm² is 2.78, hence 3. A speck size of 0 gives 0, and no area is smaller than that.
    geometry.minAreaPixels = static_cast<std::int64_t>(
        std::ceil(speckMm2 / (geometry.workPixelMm * geometry.workPixelMm)));
    geometry.lineWidth = lineMm * kPaperDotsPerInch / kMmPerInch;
    // A centre line of n points strokes (n − 1) working pixels' length and a round end at
    // each end, a disc of the line width together. A point alone is never drawn: a round dot
    // is a speck on a page to color, whatever its size.
    const double ends = std::numbers::pi * lineMm * lineMm / 4;
    // For a 0.8 mm line, 0.6 mm pixels and a 1 mm² speck, the ends cover 0.50 mm² and each step
    // 0.48, so 1.04 steps are needed, rounded up to 2, which makes 3 points. When the ends alone
    // exceed the speck size the quotient is negative, and the inner maximum still asks for one
    // step, so 2 points.
    geometry.minCentrePixels =
        1 + static_cast<std::int64_t>(
                std::max(1.0, std::ceil((speckMm2 - ends) / (geometry.workPixelMm * lineMm))));
    return geometry;
}

std::vector<std::uint8_t> WorkingPicture(const picture::DibImage& picture,
                                         const PaperGeometry& geometry) {
    const auto rowBytes = 3 * static_cast<std::size_t>(geometry.workWidth);
    std::vector<std::uint8_t> working(rowBytes * static_cast<std::size_t>(geometry.workHeight));
    RowResampler resampler(picture.width, picture.height, geometry.workWidth, geometry.workHeight,
                           3, kWorkingFilter);
    // Input rows are asked for counted from the top, so y = 0 reads the last row held.
    RunResampler(
        resampler, [&](std::int32_t y) { return picture.pixel(0, picture.height - 1 - y); },
        [&](std::int32_t y) { return working.data() + static_cast<std::size_t>(y) * rowBytes; });
    return working;
}

std::vector<std::uint8_t> WorkingOutlines(const std::vector<std::uint8_t>& workingPicture,
                                          const PaperGeometry& geometry, std::int32_t pattern,
                                          ComponentLabeller& labeller) {
    const std::int32_t width = geometry.workWidth;
    const std::int32_t height = geometry.workHeight;
    const auto w = static_cast<std::size_t>(width);
    std::vector<std::uint8_t> outlines(w * static_cast<std::size_t>(height));
    // The untoned page (lineTone 255) has the edge values as its bytes; the filter hands them
    // out beside the page row.
    const EdgeRule rule(pattern);
    const PageTone untoned = PageTone::Toned(0, false);
    LineArtRows filter(width, height, rule, untoned);
    std::vector<std::uint8_t> pageRow(3 * w);
    // Finished rows are taken before another is pushed, and the loop ends only when none is ready
    // and no source row is wanted. The pass after the last push therefore still collects the rows
    // that push completed. pageRow is only a place for the toned row, which nobody reads.
    for (;;) {
        while (filter.pageRowReady()) {
            filter.takePageRow(pageRow.data(), outlines.data() + filter.nextPageRow() * w);
        }
        if (!filter.needsSourceRow()) {
            break;
        }
        filter.pushSourceRow(workingPicture.data() + filter.nextSourceRow() * 3 * w);
    }
    // Cleans in place, with the same threshold for ink areas and for paper holes.
    CleanPage(outlines.data(), width, height, width, geometry.minAreaPixels, geometry.minAreaPixels,
              labeller);
    return outlines;
}

OutlineStrokes StrokesOf(const std::vector<std::uint8_t>& outlines, const PaperGeometry& geometry,
                         ComponentLabeller& labeller) {
    // The outlines are packed, so their stride is the working width.
    return OutlineStrokes(outlines.data(), geometry.workWidth, geometry.workHeight,
                          geometry.workWidth, geometry.pageWidth, geometry.pageHeight,
                          geometry.lineWidth, geometry.minCentrePixels, labeller);
}

std::vector<std::uint8_t> UntonedPaperPlane(const picture::DibImage& picture,
                                            const PaperSettings& settings, std::int32_t pattern) {
    const PaperGeometry geometry = PaperPageGeometry(picture.width, picture.height, settings);
    ComponentLabeller labeller;
    // One labeller serves the cleaning here and then the centre lines in StrokesOf, one after the
    // other.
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

// The header only declares this type. `page` is filled only when the colours are kept, and
// pushPictureRow tests it to know whether there is a second picture to make.
struct PaperPageMaker::Resamplers {
    Resamplers(std::int32_t width, std::int32_t height, const PaperGeometry& geometry)
        : working(width, height, geometry.workWidth, geometry.workHeight, 3, kWorkingFilter) {}
    RowResampler working;
    std::optional<RowResampler> page;
};

// geometry_ is declared before working_ and resamplers_ in the class, so it is ready when their
// initialisers read it; members are initialised in declaration order, whatever the order written
// here.
PaperPageMaker::PaperPageMaker(std::int32_t pictureWidth, std::int32_t pictureHeight,
                               const PaperSettings& settings, bool keepColour)
    : pictureHeight_(pictureHeight),
      geometry_(PaperPageGeometry(pictureWidth, pictureHeight, settings)),
      working_(3 * static_cast<std::size_t>(geometry_.workWidth) *
               static_cast<std::size_t>(geometry_.workHeight)),
      resamplers_(std::make_unique<Resamplers>(pictureWidth, pictureHeight, geometry_)) {
    if (keepColour) {
        resamplers_->page.emplace(pictureWidth, pictureHeight, geometry_.pageWidth,
                                  geometry_.pageHeight, 3, kWorkingFilter);
        const std::int64_t bytes =
            picture::PixelBlockBytes(geometry_.pageWidth, geometry_.pageHeight);
        // Tested while still signed: cast to std::size_t, a negative size would become a huge one.
        if (bytes < 0) {
            throw std::bad_alloc();
        }
        pagePictureStride_ = static_cast<std::size_t>(picture::StrideFor(geometry_.pageWidth));
        pagePicture_ = std::make_shared<picture::PixelBlock>(
            picture::PixelBlock::Zeroed(static_cast<std::size_t>(bytes)));
    }
}

// Defined here because the unique_ptr can destroy Resamplers only where that type is complete.
PaperPageMaker::~PaperPageMaker() = default;

void PaperPageMaker::pushPictureRow(const std::uint8_t* row) {
    const auto rowBytes = 3 * static_cast<std::size_t>(geometry_.workWidth);
    RowResampler& working = resamplers_->working;
    working.pushInputRow(row);
    // One input row may complete no output row, one or several, depending on the scale, so this
    // drains all that are ready before the next push.
    while (working.outputRowReady()) {
        working.takeOutputRow(working_.data() +
                              static_cast<std::size_t>(working.nextOutputRow()) * rowBytes);
    }
    if (resamplers_->page) {
        RowResampler& page = *resamplers_->page;
        page.pushInputRow(row);
        while (page.outputRowReady()) {
            // pagePictureRow flips the index, so rows that come out top first land bottom-up in
            // the block.
            page.takeOutputRow(pagePictureRow(page.nextOutputRow()));
        }
    }
    ++nextRow_;
}

// Only reads working_, so it can be called again with another pattern; each call replaces
// outlines_ and strokes_. It must not overlap with toneRows, which reads strokes_.
void PaperPageMaker::makeOutlines(std::int32_t pattern) {
    outlines_ = WorkingOutlines(working_, geometry_, pattern, labeller_);
    strokes_.emplace(StrokesOf(outlines_, geometry_, labeller_));
}

void PaperPageMaker::toneRows(const PageTone& tone, std::int32_t firstRow, std::int32_t endRow,
                              std::uint8_t* rows, std::ptrdiff_t stride, std::uint8_t* edges,
                              std::ptrdiff_t edgeStride, Kernel kernel) const {
    const auto pageWidth = static_cast<std::size_t>(geometry_.pageWidth);
    // Local to the call, so bands on several threads do not share it. It stays empty when the
    // caller gives `edges`, as the strokes are then drawn straight into that plane.
    std::vector<std::uint8_t> row(edges == nullptr ? pageWidth : 0);
    for (std::int32_t y = firstRow; y < endRow; ++y) {
        // Signed, so that negative strides step backwards from the first row's address.
        const std::ptrdiff_t i = y - firstRow;
        std::uint8_t* untoned = edges != nullptr ? edges + i * edgeStride : row.data();
        strokes_->row(y, untoned);
        // A colorizing tone needs a maker built with keepColour, since pagePictureRow reads
        // through pagePicture_, which is null otherwise.
        const std::uint8_t* colour = tone.colorize() ? pagePictureRow(y) : nullptr;
        ToneRow(tone, untoned, colour, rows + i * stride, geometry_.pageWidth, kernel);
    }
}

}  // namespace orvane::engine
