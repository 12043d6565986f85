// SPDX-License-Identifier: GPL-3.0-or-later
// orvane_paper_targets PHOTO...: measures pages made for paper against their targets, for the
// three line widths of the window, beside the default page of the same photo.
//
// For each photo: the page's specks, line width (in pixels at 150 dpi, with the target's) and
// ink share, and its agreement with the page of the same photo at half its width and height;
// the same for the default page. scripts/paper-targets makes photos of 2 to 24 megapixels from
// the samples and runs this on them.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/page_engine.h"
#include "engine/pen/components.h"
#include "engine/pen/page_maker.h"
#include "engine/pen/stroke_raster.h"
#include "engine/resample.h"
#include "metrics/page_metrics.h"
#include "picture/bmp_reader.h"
#include "picture/jpeg_codec.h"
#include "picture/lossless_writers.h"
#include "picture/picture_format.h"

// clang-format off
#include <stb_image_resize.h>
// clang-format on

namespace {

using namespace orvane;
using Clock = std::chrono::steady_clock;

// Turns a plane of one byte per pixel, top row first and without padding, into the bottom-up
// picture of three bytes per pixel that the PNG writer and the metrics take.
picture::DibImage pictureOfPlane(const std::vector<std::uint8_t>& plane, std::int32_t width,
                                 std::int32_t height) {
    picture::DibImage page;
    page.width = width;
    page.height = height;
    // Width and height must be set before this, since imageSize() has only the picture's own
    // fields to go by.
    page.bits = picture::PixelBlock::Zeroed(static_cast<std::size_t>(page.imageSize()));
    for (std::int32_t y = 0; y < height; ++y) {
        // Flips the rows: with a height of 400, plane row 0 lands in picture row 399 and plane row
        // 399 in picture row 0.
        std::uint8_t* row = page.pixel(0, height - 1 - y);
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint8_t v = plane[static_cast<std::size_t>(y) * width + x];
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
        }
    }
    return page;
}

// The default page has the photo's own pixel size, unlike the page for paper, whose size comes
// from PenGeometry. Only the pattern is set; the other page values keep their defaults.
picture::DibImage defaultPage(const picture::DibImage& photo, std::int32_t pattern) {
    engine::PageValues values;
    values.pattern = pattern;
    engine::Page made =
        engine::MakePage({photo.bits.data(), photo.width, photo.height}, values, {});
    picture::DibImage page;
    page.width = photo.width;
    page.height = photo.height;
    // Takes over the made page's pixels instead of copying them; `made` is not used afterwards.
    page.bits = std::move(made.rows);
    return page;
}

// The untoned page for paper, stage by stage; the working picture made by the engine's resampler
// or by stb_image_resize with its default filter.
std::vector<std::uint8_t> penPlane(const picture::DibImage& photo,
                                   const engine::PenGeometry& geometry, std::int32_t pattern,
                                   bool stb) {
    std::vector<std::uint8_t> working;
    if (stb) {
        working.resize(3 * static_cast<std::size_t>(geometry.workWidth) * geometry.workHeight);
        // Starts at the last row in memory, the top of the picture, and steps backwards through
        // the negative stride. The output stride of 0 means tightly packed rows, which matches the
        // size given to `working`.
        stbir_resize_uint8(photo.pixel(0, photo.height - 1), photo.width, photo.height,
                           -photo.stride(), working.data(), geometry.workWidth, geometry.workHeight,
                           0, 3);
    } else {
        working = engine::WorkingPicture(photo, geometry);
    }
    // One labeller serves both the cleaning of the outlines and the strokes, and it stays in
    // scope, like `outlines`, until the last row is drawn.
    engine::ComponentLabeller labeller;
    const std::vector<std::uint8_t> outlines =
        engine::WorkingOutlines(working, geometry, pattern, labeller);
    std::vector<std::uint8_t> page(static_cast<std::size_t>(geometry.pageWidth) *
                                   geometry.pageHeight);
    const engine::OutlineStrokes strokes = engine::StrokesOf(outlines, geometry, labeller);
    for (std::int32_t y = 0; y < geometry.pageHeight; ++y) {
        strokes.row(y, page.data() + static_cast<std::size_t>(y) * geometry.pageWidth);
    }
    return page;
}

// The figures of one printed line. `milliseconds` covers making the full-size page only, not the
// half-size page or the measuring.
struct Row {
    metrics::PageMeasures measures;
    metrics::Faithfulness faithfulness;
    double agreement = 0.0;
    double milliseconds = 0.0;
};

// A target of 0 means there is none, as for the default page. Otherwise the deviation is printed
// in per cent: lines of 0.5 mm have a target of 0.5 × 150 / 25.4 = 2.95 px, so a measured 3.10 px
// shows as +5 %.
void print(const char* mode, double target, const Row& row) {
    std::printf("  %-9s ends %6.0f dashes %5.0f specks %4lld width %5.2f px", mode,
                row.measures.endsPerSheet, row.measures.dashesPerSheet,
                static_cast<long long>(row.measures.specks), row.measures.lineWidth);
    if (target > 0) {
        std::printf(" (%+4.0f %%)", 100.0 * (row.measures.lineWidth / target - 1.0));
    } else {
        // Nine spaces, as wide as the deviation they replace, keep the later columns aligned.
        std::printf("         ");
    }
    std::printf(" recall %5.1f precision %5.1f agreement %.3f ink %5.1f %% areas %4lld %7.1f ms\n",
                100.0 * row.faithfulness.recall, 100.0 * row.faithfulness.precision, row.agreement,
                100.0 * row.measures.inkShare, static_cast<long long>(row.measures.areas),
                row.milliseconds);
}

}  // namespace

// Returns 2 for a wrong command line and 1 at the first photo that cannot be read, after the
// results of the earlier photos have been printed. Missing a target does not change the exit code.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: orvane_paper_targets [--stb] [--no-default] [--pattern N] [--paper "
                     "NAME] [--line-mm "
                     "W] PHOTO...\n");
        return 2;
    }
    int first = 1;
    std::int32_t pattern = 50;
    layout::Paper paper = layout::Paper::A4;
    std::vector<double> widths = {engine::kFineLineMm, engine::kMediumLineMm, engine::kBoldLineMm};
    bool stb = false;
    bool withDefault = true;
    // Options must come before the photos. The bound keeps the last argument out of the loop, so
    // argv[first + 1] exists for options with a value, and a final argument is taken as a photo
    // even if it starts with a dash.
    while (first + 1 < argc && argv[first][0] == '-') {
        const std::string option = argv[first];
        // The conditional picks the variable to assign, and the same test gives its value: --stb
        // sets `stb` to true, --no-default sets `withDefault` to false. Neither takes a value, so
        // only one argument is consumed.
        if (option == "--stb" || option == "--no-default") {
            (option == "--stb" ? stb : withDefault) = option == "--stb";
            first += 1;
            continue;
        }
        if (option == "--pattern") {
            pattern = std::atoi(argv[first + 1]);
        } else if (option == "--paper") {
            // A paper name that is not recognized falls back to A4 without a message.
            paper = layout::PaperNamed(argv[first + 1]).value_or(layout::Paper::A4);
        } else if (option == "--line-mm") {
            // Replaces all three window widths, so each photo gets a single line for paper.
            widths = {std::atof(argv[first + 1])};
        } else {
            std::fprintf(stderr, "unknown option %s\n", option.c_str());
            return 2;
        }
        first += 2;
    }
    for (int i = first; i < argc; ++i) {
        const std::string name = argv[i];
        // The format is chosen from the file's name alone; the reader for that format then has to
        // accept the contents.
        const std::optional<picture::PictureFormat> format = picture::PictureFormatOf(name);
        if (!format) {
            std::fprintf(stderr, "%s: not the name of a picture file\n", name.c_str());
            return 1;
        }
        const picture::ReadResult read = picture::ReadPictureFile(*format, name);
        if (!read.ok()) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), read.error().detail.c_str());
            return 1;
        }
        const picture::DibImage& photo = read->image;
        // Halved once per photo and used by every mode below. Integer division rounds down, 4001
        // to 2000, and the lower bound of 1 keeps a side of one pixel from becoming 0.
        const picture::DibImage half =
            engine::ResamplePicture(photo, std::max(1, photo.width / 2),
                                    std::max(1, photo.height / 2), engine::ResampleFilter::Area);
        std::printf("%s: %d × %d (%.1f MP)\n", name.c_str(), photo.width, photo.height,
                    photo.width * static_cast<double>(photo.height) / 1e6);

        for (const double lineMm : widths) {
            engine::PenSettings settings;
            settings.paper = paper;
            settings.lineMm = lineMm;
            const engine::PenGeometry geometry =
                engine::PenGeometryOf(photo.width, photo.height, settings);
            // The clock covers the working picture, the outlines and the strokes; the geometry is
            // computed before it and the conversion to a picture comes after.
            const auto start = Clock::now();
            const std::vector<std::uint8_t> plane = penPlane(photo, geometry, pattern, stb);
            Row row;
            row.milliseconds =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            const picture::DibImage page =
                pictureOfPlane(plane, geometry.pageWidth, geometry.pageHeight);
            // The half-size photo gets its own geometry from the same paper and line width,
            // because the working and page sizes are derived from the source's size.
            const engine::PenGeometry halfGeometry =
                engine::PenGeometryOf(half.width, half.height, settings);
            const picture::DibImage halfPage =
                pictureOfPlane(penPlane(half, halfGeometry, pattern, stb), halfGeometry.pageWidth,
                               halfGeometry.pageHeight);
            if (const char* folder = std::getenv("ORVANE_PAGES_DIR")) {
                // Without a slash, find_last_of gives npos, and adding 1 wraps to 0, which keeps
                // the whole name. photos/cat.jpg at 0.5 mm becomes cat.jpg-5.png in the folder, so
                // photos of the same name from different directories overwrite each other's pages.
                const std::string stem = std::string(folder) + "/" +
                                         name.substr(name.find_last_of('/') + 1) + "-" +
                                         std::to_string(static_cast<int>(lineMm * 10));
                picture::WritePngFile(stem + ".png", page.bits.data(), page.width, page.height);
                picture::WritePngFile(stem + "-half.png", halfPage.bits.data(), halfPage.width,
                                      halfPage.height);
            }
            // The size of this map sets the scale for the rest of the block: the photo's grey and
            // the half-size page are both brought to it before they are compared.
            const metrics::InkMap map = metrics::FitPage(page);
            if (const char* folder = std::getenv("ORVANE_PAGES_DIR")) {
                // The page as measured: a crop of the fitted ink map, 600 × 400 from its middle.
                std::vector<std::uint8_t> crop;
                const std::int32_t x0 = map.width / 2 - 300, y0 = map.height / 2 - 200;
                for (std::int32_t y = 0; y < 400; ++y) {
                    for (std::int32_t x = 0; x < 600; ++x) {
                        // Ink becomes black and everything else white, the byte plane that
                        // pictureOfPlane expects.
                        crop.push_back(
                            map.ink[static_cast<std::size_t>(y0 + y) * map.width + x0 + x] ? 0
                                                                                           : 255);
                    }
                }
                const picture::DibImage fitted = pictureOfPlane(crop, 600, 400);
                picture::WritePngFile(
                    std::string(folder) + "/" + name.substr(name.find_last_of('/') + 1) + "-" +
                        std::to_string(static_cast<int>(lineMm * 10)) + "-fitted.png",
                    fitted.bits.data(), 600, 400);
            }
            row.measures = metrics::Measure(map);
            row.faithfulness = metrics::MeasureFaithfulness(
                map, metrics::PhotoGrey(photo, {map.width, map.height}));
            // Compares the pages made from the full and the halved photo at one common size, which
            // shows how far the drawing depends on the photo's resolution.
            row.agreement =
                metrics::Agreement(map, metrics::FitPage(halfPage, {map.width, map.height}));
            char mode[32];
            std::snprintf(mode, sizeof mode, "paper %.1f", lineMm);
            // The target: the line width in mm at 150 dpi.
            print(mode, lineMm * 150.0 / 25.4, row);
        }
        // The default page takes no line width, so it is made once per photo, after the loop over
        // the widths.
        if (withDefault) {
            const auto start = Clock::now();
            const picture::DibImage page = defaultPage(photo, pattern);
            Row row;
            row.milliseconds =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            // The default page printed on the same sheet: in the rectangle of the page for paper.
            engine::PenSettings settings;
            settings.paper = paper;
            // Only the page's width and height are used from this geometry; no strokes are drawn
            // from it.
            const engine::PenGeometry geometry =
                engine::PenGeometryOf(photo.width, photo.height, settings);
            const metrics::InkMap map = metrics::FitPage(
                page, metrics::FittedSize(geometry.pageWidth, geometry.pageHeight));
            row.measures = metrics::Measure(map);
            row.faithfulness = metrics::MeasureFaithfulness(
                map, metrics::PhotoGrey(photo, {map.width, map.height}));
            // The half-size default page has half the pixels each way, so it is fitted to the same
            // map size before the comparison.
            row.agreement = metrics::Agreement(
                map, metrics::FitPage(defaultPage(half, pattern), {map.width, map.height}));
            print("default", 0.0, row);
        }
        // Output to a pipe or file is buffered in blocks; flushing here shows each photo's results
        // as soon as they are complete.
        std::fflush(stdout);
    }
    return 0;
}
