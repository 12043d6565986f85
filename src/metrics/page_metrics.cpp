// SPDX-License-Identifier: GPL-3.0-or-later
#include "metrics/page_metrics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "engine/pen/components.h"
#include "engine/pen/skeleton.h"
#include "engine/resample.h"

namespace orvane::metrics {

namespace {

// Measures a page as a map of ink pixels (1 ink, 0 paper, rows top first) and compares it with
// another page or a photograph. FitPage makes that map at the measuring resolution; Measure,
// Agreement and MeasureFaithfulness start from it, and work on copies where they thin the lines.
// Lengths and areas given in millimetres are turned into pixels through kFitPixelMm just before
// they are compared. Maps compared with one another must have the same width and height, since
// they are matched by index. Labels from the component labeller start at 1, with 0 for a pixel of
// no piece.
constexpr double kFar = 1e30;

// A page plane (0 ink, 255 paper) with ink where `set` is not 0, for the labeller.
std::vector<std::uint8_t> planeOf(const std::vector<std::uint8_t>& set) {
    std::vector<std::uint8_t> plane(set.size());
    std::transform(set.begin(), set.end(), plane.begin(),
                   [](std::uint8_t on) -> std::uint8_t { return on != 0 ? 0 : 255; });
    return plane;
}

// The number of the 8 neighbours of (x, y) set in `set`.
int neighboursOf(const std::vector<std::uint8_t>& set, std::int32_t width, std::int32_t height,
                 std::int32_t x, std::int32_t y) {
    int count = 0;
    for (std::int32_t dy = -1; dy <= 1; ++dy) {
        for (std::int32_t dx = -1; dx <= 1; ++dx) {
            const std::int32_t nx = x + dx, ny = y + dy;
            // Places beyond the border count as not set, so a line running off the picture has an
            // end at its border.
            if ((dx != 0 || dy != 0) && nx >= 0 && ny >= 0 && nx < width && ny < height &&
                set[static_cast<std::size_t>(ny) * width + nx] != 0) {
                ++count;
            }
        }
    }
    return count;
}

// The lower envelope of parabolas (Felzenszwalb and Huttenlocher): f[i] becomes
// min over j of f[j] + (i − j)², for n values `step` apart.
void distances1d(double* f, std::size_t n, std::size_t step, std::vector<double>& copy,
                 std::vector<std::size_t>& v, std::vector<double>& z) {
    // The buffers come from the caller and are reused from one row or column to the next. The copy
    // is needed because f is overwritten while its old values are still read. There must be at
    // least one value.
    copy.resize(n);
    v.resize(n);
    z.resize(n + 1);
    for (std::size_t i = 0; i < n; ++i) {
        copy[i] = f[i * step];
    }
    std::size_t k = 0;
    v[0] = 0;
    // v[k] is the centre of the k-th parabola of the envelope, which is the lowest from z[k] to
    // z[k + 1]. For {0, far, far, 0} the envelope ends up with the centres 0 and 3 meeting at 1.5,
    // and the result is {0, 1, 1, 0}.
    z[0] = -kFar;
    z[1] = kFar;
    for (std::size_t q = 1; q < n; ++q) {
        for (;;) {
            const auto p = static_cast<double>(v[k]);
            const auto qd = static_cast<double>(q);
            // Where the parabolas of q and v[k] cross. kFar is finite for this line's sake: two
            // far values subtract to 0, where two infinities would give NaN.
            const double s = ((copy[q] + qd * qd) - (copy[v[k]] + p * p)) / (2 * qd - 2 * p);
            // The new parabola undercuts the last one before that one's stretch begins, so the
            // last is lowest nowhere; it is dropped and the new one is tried against its
            // predecessor.
            if (s <= z[k] && k > 0) {
                --k;
                continue;
            }
            if (s <= z[k]) {  // k == 0: the new parabola is lower everywhere
                v[0] = q;
                z[0] = -kFar;
                z[1] = kFar;
                break;
            }
            ++k;
            v[k] = q;
            z[k] = s;
            z[k + 1] = kFar;
            break;
        }
    }
    k = 0;
    for (std::size_t q = 0; q < n; ++q) {
        // The last bound is kFar, which no index reaches, so the walk stops without a test on k. k
        // never goes back, which keeps the whole pass linear in n.
        while (z[k + 1] < static_cast<double>(q)) {
            ++k;
        }
        const double d = static_cast<double>(q) - static_cast<double>(v[k]);
        f[q * step] = d * d + copy[v[k]];
    }
}

// The 8-connected pieces of `set` of at least `minPixels` pixels.
std::vector<std::uint8_t> piecesOfAtLeast(const std::vector<std::uint8_t>& set, std::int32_t width,
                                          std::int32_t height, double minPixels) {
    std::vector<std::uint8_t> kept(set.size());
    const std::vector<std::uint8_t> plane = planeOf(set);
    engine::ComponentLabeller labeller;
    // Without a piece, the map of zeros is already the answer.
    if (labeller.label(plane.data(), width, height, width, engine::PageSide::Ink) == 0) {
        return kept;
    }
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::int32_t piece = labeller.at(x, y);
            // The limit may be a fraction: with 59.06 pixels, a piece of 60 is kept and one of 59
            // is dropped.
            kept[static_cast<std::size_t>(y) * width + x] =
                piece != 0 && static_cast<double>(labeller.sizeOf(piece)) >= minPixels ? 1 : 0;
        }
    }
    return kept;
}

}  // namespace

FitSize FittedSize(std::int32_t width, std::int32_t height, double dpi) {
    const auto scaled = [dpi](std::int32_t side) {
        // Each side is rounded by itself and never falls below 1, so that a tiny picture still
        // gives a map. At 300 dpi, 2480 × 3508 becomes 1240 × 1754.
        return std::max<std::int32_t>(
            1,
            static_cast<std::int32_t>(std::lround(static_cast<double>(side) * kMeasureDpi / dpi)));
    };
    return {scaled(width), scaled(height)};
}

InkMap FitPage(const picture::DibImage& page, double dpi) {
    return FitPage(page, FittedSize(page.width, page.height, dpi));
}

InkMap FitPage(const picture::DibImage& page, FitSize size) {
    // Luma with the weights 0.587, 0.299, 0.114 (in 8192ths), rounded; rows top first.
    const auto width = static_cast<std::size_t>(page.width);
    std::vector<std::uint8_t> luma(width * static_cast<std::size_t>(page.height));
    for (std::int32_t y = 0; y < page.height; ++y) {
        // The picture's rows lie bottom-up, so row y of the map is read from height − 1 − y.
        const std::uint8_t* row = page.pixel(0, page.height - 1 - y);
        std::uint8_t* out = luma.data() + static_cast<std::size_t>(y) * width;
        for (std::size_t x = 0; x < width; ++x) {
            // Pixels are stored blue, green, red. The weights add up to 8192 and 4096 is half of
            // that, for rounding: white gives 255 · 8192 + 4096, which shifts down to 255 and
            // still fits a byte.
            const std::uint32_t sum =
                4809u * row[3 * x + 1] + 2449u * row[3 * x + 2] + 934u * row[3 * x] + 4096u;
            out[x] = static_cast<std::uint8_t>(sum >> 13);
        }
    }
    InkMap map;
    map.width = size.width;
    map.height = size.height;
    map.ink.resize(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
    // The grey values are averaged before the ink is decided. Deciding first would lose how much
    // of each small pixel a thin line covers.
    engine::ResamplePlane(luma.data(), page.width, page.height, page.width, map.ink.data(),
                          size.width, size.height, engine::ResampleFilter::Area);
    for (std::uint8_t& value : map.ink) {
        // From here on the map holds only 0 and 1; the sums in Measure and the bit operations in
        // Agreement rely on it.
        value = engine::IsInk(value) ? 1 : 0;
    }
    return map;
}

void ThinToSkeleton(InkMap& map) {
    engine::ThinInk(map.ink.data(), map.width, map.height);
}

PageMeasures Measure(const InkMap& map) {
    PageMeasures measures;
    for (const std::uint8_t ink : map.ink) {
        // Adding the values counts the ink, as each is 0 or 1.
        measures.inkPixels += ink;
    }
    if (!map.ink.empty()) {
        measures.inkShare =
            static_cast<double>(measures.inkPixels) / static_cast<double>(map.ink.size());
    }
    // The labeller reads page bytes, ink below 128.
    std::vector<std::uint8_t> page(map.ink.size());
    std::transform(map.ink.begin(), map.ink.end(), page.begin(),
                   [](std::uint8_t ink) -> std::uint8_t { return ink != 0 ? 0 : 255; });
    engine::ComponentLabeller labeller;
    const std::int32_t areas =
        labeller.label(page.data(), map.width, map.height, map.width, engine::PageSide::Ink);
    for (std::int32_t k = 1; k <= areas; ++k) {
        // A piece of exactly kSpeckPixels pixels is no speck.
        measures.specks += labeller.sizeOf(k) < kSpeckPixels ? 1 : 0;
    }
    // The thinning is done on a copy, because the full ink is still needed for the line width.
    InkMap skeleton = map;
    ThinToSkeleton(skeleton);
    for (const std::uint8_t ink : skeleton.ink) {
        measures.skeletonPixels += ink;
    }
    // With no skeleton the line width keeps its initial value instead of dividing by zero.
    // Otherwise 3000 ink pixels on a skeleton of 1000 give a width of 3.
    if (measures.skeletonPixels > 0) {
        measures.lineWidth =
            static_cast<double>(measures.inkPixels) / static_cast<double>(measures.skeletonPixels);
    }
    // The map's area in sheets, the divisor for the counts per sheet: on half a sheet, 10 ends
    // become 20 per sheet.
    const double sheets = static_cast<double>(map.width) * static_cast<double>(map.height) *
                          kFitPixelMm * kFitPixelMm / kSheetAreaMm2;

    // Dashes: ink pieces (labelled above) whose skeleton is short.
    std::vector<std::int64_t> skeletonOf(static_cast<std::size_t>(areas) + 1, 0);
    for (std::int32_t y = 0; y < map.height; ++y) {
        for (std::int32_t x = 0; x < map.width; ++x) {
            if (skeleton.ink[static_cast<std::size_t>(y) * map.width + x] != 0) {
                // The thinned lines lie on the ink they came from, so the label of the ink piece
                // tells whose skeleton a pixel belongs to. Slot 0 stands for no piece and is not
                // read below.
                ++skeletonOf[static_cast<std::size_t>(labeller.at(x, y))];
            }
        }
    }
    for (std::int32_t k = 1; k <= areas; ++k) {
        // Only the length of the skeleton decides, so a speck counts as a dash too, and so does a
        // piece of which thinning left nothing.
        measures.dashes +=
            static_cast<double>(skeletonOf[static_cast<std::size_t>(k)]) < kDashMm / kFitPixelMm
                ? 1
                : 0;
    }

    // Ends, but not those near the edge: a line that runs off the picture is closed by its edge.
    const std::vector<std::uint8_t> ends = LineEnds(skeleton);
    const double margin = kEdgeMarginMm / kFitPixelMm;
    for (std::int32_t y = 0; y < map.height; ++y) {
        for (std::int32_t x = 0; x < map.width; ++x) {
            // Measured from the pixel's centre to the nearest border, hence the halves: the first
            // and the last pixel of a row are both 0.5 away.
            const double fromEdge = std::min(std::min(x + 0.5, map.width - x - 0.5),
                                             std::min(y + 0.5, map.height - y - 0.5));
            if (ends[static_cast<std::size_t>(y) * map.width + x] != 0 && fromEdge >= margin) {
                ++measures.ends;
            }
        }
    }

    // Areas to color: paper through the sides of its pixels.
    const std::int32_t paperAreas =
        labeller.label(page.data(), map.width, map.height, map.width, engine::PageSide::Paper);
    // The labeller now holds the paper areas in place of the ink pieces. Specks and dashes need
    // the ink labels and so have to be counted before this second labelling.
    for (std::int32_t k = 1; k <= paperAreas; ++k) {
        // The limit in square millimetres is divided by the area of one pixel. At 150 dpi, 25 mm²
        // is about 871.9 pixels, so an area needs 872.
        measures.areas +=
            static_cast<double>(labeller.sizeOf(k)) >= kAreaMm2 / (kFitPixelMm * kFitPixelMm) ? 1
                                                                                              : 0;
    }
    // A map without pixels has no area to divide by, and the counts per sheet keep their initial
    // values.
    if (sheets > 0) {
        measures.endsPerSheet = static_cast<double>(measures.ends) / sheets;
        measures.dashesPerSheet = static_cast<double>(measures.dashes) / sheets;
    }
    return measures;
}

std::vector<std::uint8_t> LineEnds(const InkMap& skeleton) {
    const std::int32_t width = skeleton.width, height = skeleton.height;
    // A copy, from which the spurs are erased below; the skeleton passed in stays as it is.
    std::vector<std::uint8_t> lines = skeleton.ink;
    // Forks: pixels with three neighbours or more. What is left without them falls into pieces.
    std::vector<std::uint8_t> forks(lines.size());
    std::vector<std::uint8_t> pieces(lines.size());
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            if (lines[i] != 0) {
                // Every fork is judged on the whole skeleton, before anything is erased, so the
                // order of the pixels does not matter.
                const bool fork = neighboursOf(lines, width, height, x, y) >= 3;
                forks[i] = fork ? 1 : 0;
                pieces[i] = fork ? 0 : 1;
            }
        }
    }
    // A piece that holds an end, touches a fork and is shorter than kSpurMm is a spur.
    engine::ComponentLabeller labeller;
    const std::vector<std::uint8_t> plane = planeOf(pieces);
    const std::int32_t count =
        labeller.label(plane.data(), width, height, width, engine::PageSide::Ink);
    // One slot more than there are pieces, so that labels index directly and slot 0 stays unused.
    std::vector<std::uint8_t> holdsEnd(static_cast<std::size_t>(count) + 1);
    std::vector<std::uint8_t> touchesFork(static_cast<std::size_t>(count) + 1);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const auto piece = static_cast<std::size_t>(labeller.at(x, y));
            if (piece == 0) {
                continue;
            }
            // Neighbours are counted on the whole skeleton and not on the pieces. Otherwise a
            // pixel beside a removed fork would look like an end, and every short link between two
            // forks would pass for a spur.
            if (neighboursOf(lines, width, height, x, y) == 1) {
                holdsEnd[piece] = 1;
            }
            if (neighboursOf(forks, width, height, x, y) > 0) {
                touchesFork[piece] = 1;
            }
        }
    }
    // The length of a piece is its number of pixels, without the fork it hangs from. At 150 dpi a
    // limit of 1.5 mm is 8.86 pixels, so pieces of up to 8 go.
    const double spur = kSpurMm / kFitPixelMm;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::int32_t piece = labeller.at(x, y);
            const auto k = static_cast<std::size_t>(piece);
            // All the conditions are needed: a short dash on its own touches no fork and keeps
            // both its ends, and a short link between two forks holds no end.
            if (piece != 0 && holdsEnd[k] != 0 && touchesFork[k] != 0 &&
                static_cast<double>(labeller.sizeOf(piece)) < spur) {
                lines[static_cast<std::size_t>(y) * width + x] = 0;
            }
        }
    }
    std::vector<std::uint8_t> ends(lines.size());
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            // Counted afresh after the erasing. The fork at the end of a line that split into two
            // short prongs is left with one neighbour and can become the single end in their
            // place. A lone pixel has no neighbour and is no end.
            ends[i] = lines[i] != 0 && neighboursOf(lines, width, height, x, y) == 1 ? 1 : 0;
        }
    }
    return ends;
}

GreyMap PhotoGrey(const picture::DibImage& photo, FitSize size) {
    // The colours are averaged down to the map's size first and turned to grey afterwards.
    const picture::DibImage fitted =
        engine::ResamplePicture(photo, size.width, size.height, engine::ResampleFilter::Area);
    GreyMap map;
    map.width = size.width;
    map.height = size.height;
    map.grey.resize(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
    for (std::int32_t y = 0; y < size.height; ++y) {
        const std::uint8_t* row = fitted.pixel(0, size.height - 1 - y);
        double* out = map.grey.data() + static_cast<std::size_t>(y) * size.width;
        for (std::int32_t x = 0; x < size.width; ++x) {
            const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
            // The weights add up to 1, so the grey runs from 0 to 1, the scale the Canny
            // thresholds are given in. They differ slightly from those of FitPage, which only has
            // to tell ink from paper.
            out[x] = (0.2125 * p[2] + 0.7154 * p[1] + 0.0721 * p[0]) / 255.0;
        }
    }
    return map;
}

std::vector<std::uint8_t> CannyEdges(const GreyMap& picture, double sigma, double low,
                                     double high) {
    const std::int32_t width = picture.width, height = picture.height;
    const auto w = static_cast<std::size_t>(width);
    const std::size_t pixels = w * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> edges(pixels);
    // A gradient is compared with neighbours on both sides, so a picture under three pixels either
    // way has no pixel to judge and gives no edges.
    if (width < 3 || height < 3) {
        return edges;
    }
    // Gaussian weights to 4 σ, rounded to whole pixels.
    const auto radius = static_cast<std::int32_t>(4.0 * sigma + 0.5);
    std::vector<double> weights(static_cast<std::size_t>(2 * radius + 1));
    double sum = 0;
    for (std::int32_t i = -radius; i <= radius; ++i) {
        const double v = std::exp(-0.5 * i * i / (sigma * sigma));
        weights[static_cast<std::size_t>(i + radius)] = v;
        sum += v;
    }
    // With weights that add up to 1, an even area keeps its value.
    for (double& v : weights) {
        v /= sum;
    }
    // Smoothing with zeros beyond the borders, divided by the smoothing of a picture of ones:
    // the weights that fall inside, so that the borders keep their brightness.
    const auto smooth = [&](std::vector<double> plane) {
        // The Gaussian is applied down the columns into this buffer and then along the rows, which
        // gives the same as the full square at far less work: for sigma 3, 50 products a pixel and
        // not 625. The argument is taken by value, so its storage can receive the result.
        std::vector<double> across(pixels);
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                double s = 0;
                for (std::int32_t i = -radius; i <= radius; ++i) {
                    const std::int32_t ny = y + i;
                    if (ny >= 0 && ny < height) {
                        s += weights[static_cast<std::size_t>(i + radius)] *
                             plane[static_cast<std::size_t>(ny) * w + x];
                    }
                }
                across[static_cast<std::size_t>(y) * w + x] = s;
            }
        }
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                double s = 0;
                for (std::int32_t i = -radius; i <= radius; ++i) {
                    const std::int32_t nx = x + i;
                    if (nx >= 0 && nx < width) {
                        s += weights[static_cast<std::size_t>(i + radius)] *
                             across[static_cast<std::size_t>(y) * w + nx];
                    }
                }
                plane[static_cast<std::size_t>(y) * w + x] = s;
            }
        }
        return plane;
    };
    std::vector<double> smoothed = smooth(picture.grey);
    const std::vector<double> bleed = smooth(std::vector<double>(pixels, 1.0));
    for (std::size_t i = 0; i < pixels; ++i) {
        // If an even area of 0.8 has only 0.6 of the weights inside the picture, smoothing gives
        // 0.48, and 0.48 / 0.6 is 0.8 again. The tiny addend keeps the divisor above zero.
        smoothed[i] /= bleed[i] + std::numeric_limits<double>::epsilon();
    }
    // Sobel gradients down the rows (gi) and along them (gj), mirrored at the borders.
    const auto at = [&](std::int32_t x, std::int32_t y) {
        // The border pixel itself is repeated: −1 reads 0, and width reads width − 1. The
        // gradients ask for no more than one pixel beyond.
        x = x < 0 ? -x - 1 : (x >= width ? 2 * width - x - 1 : x);
        y = y < 0 ? -y - 1 : (y >= height ? 2 * height - y - 1 : y);
        return smoothed[static_cast<std::size_t>(y) * w + x];
    };
    std::vector<double> gi(pixels), gj(pixels), magnitude(pixels);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::size_t k = static_cast<std::size_t>(y) * w + x;
            // The sums are not divided by their weights, so a sharp step of height h gives a
            // magnitude of 4h. The thresholds low and high are meant on this scale.
            gi[k] = (at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1)) -
                    (at(x - 1, y - 1) + 2 * at(x, y - 1) + at(x + 1, y - 1));
            gj[k] = (at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1)) -
                    (at(x - 1, y - 1) + 2 * at(x - 1, y) + at(x - 1, y + 1));
            magnitude[k] = std::hypot(gi[k], gj[k]);
        }
    }
    // Only the largest gradients across the edge stay: each is compared with the gradients
    // interpolated on either side of it along the gradient's direction, in one of four sectors.
    // A pixel on the boundary of two sectors is judged by the later one.
    std::vector<std::uint8_t> maxima(pixels);
    const auto m = [&](std::int32_t x, std::int32_t y) {
        return magnitude[static_cast<std::size_t>(y) * w + x];
    };
    // The outermost pixels are left out, because the comparison reads a neighbour on every side;
    // no edge ever lies on the border.
    for (std::int32_t y = 1; y + 1 < height; ++y) {
        for (std::int32_t x = 1; x + 1 < width; ++x) {
            const std::size_t k = static_cast<std::size_t>(y) * w + x;
            // Besides having no edge, a pixel without gradient would make the weight below 0 / 0.
            if (!(magnitude[k] > 0)) {
                continue;
            }
            const double ai = std::abs(gi[k]), aj = std::abs(gj[k]);
            // Both hold when the two gradients are equally strong, and a zero gradient counts as
            // either sign, so more than one sector can apply.
            const bool across = ai >= aj, along = ai <= aj;
            const bool up = gi[k] >= 0, down = gi[k] <= 0, right = gj[k] >= 0, left = gj[k] <= 0;
            const bool same = (up && right) || (down && left);
            const bool opposite = (down && right) || (up && left);
            // (di1, dj1) and (di2, dj2) the neighbours on the plus side, mirrored on the minus.
            struct Sector {
                bool applies;
                int di1, dj1, di2, dj2;
                bool alongRows;  // weight |gj| / |gi|, else |gi| / |gj|
            };
            const Sector sectors[4] = {
                {same && across, 1, 0, 1, 1, true},
                {same && along, 0, 1, 1, 1, false},
                {opposite && along, 0, 1, -1, 1, false},
                {opposite && across, -1, 0, -1, 1, true},
            };
            for (const Sector& s : sectors) {
                if (!s.applies) {
                    continue;
                }
                // The smaller gradient is divided by the larger, so the weight lies between 0 and
                // 1 and the divisor is not zero. With gi = 4 and gj = 1 it is 0.25: the plus side
                // is a quarter of the pixel at (x + 1, y + 1) and three quarters of the one at (x,
                // y + 1).
                const double weight = s.alongRows ? aj / ai : ai / aj;
                const double plus =
                    m(x + s.dj2, y + s.di2) * weight + m(x + s.dj1, y + s.di1) * (1 - weight);
                const double minus =
                    m(x - s.dj2, y - s.di2) * weight + m(x - s.dj1, y - s.di1) * (1 - weight);
                // Equal neighbours do not rule a pixel out, so where two adjacent magnitudes tie
                // both stay and the edge is two pixels thick there.
                maxima[k] = plus <= magnitude[k] && minus <= magnitude[k] ? 1 : 0;
            }
        }
    }
    // Hysteresis: pieces of weak maxima that hold a strong one.
    std::vector<std::uint8_t> weak(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        weak[i] = maxima[i] != 0 && magnitude[i] >= low ? 1 : 0;
    }
    const std::vector<std::uint8_t> plane = planeOf(weak);
    engine::ComponentLabeller labeller;
    const std::int32_t count =
        labeller.label(plane.data(), width, height, width, engine::PageSide::Ink);
    std::vector<std::uint8_t> strong(static_cast<std::size_t>(count) + 1);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::size_t k = static_cast<std::size_t>(y) * w + x;
            // One strong pixel saves its whole piece. With the thresholds 0.08 and 0.2, a piece of
            // 0.09, 0.1 and 0.25 is kept entirely, while one that peaks at 0.19 is dropped.
            if (weak[k] != 0 && magnitude[k] >= high) {
                strong[static_cast<std::size_t>(labeller.at(x, y))] = 1;
            }
        }
    }
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::int32_t piece = labeller.at(x, y);
            edges[static_cast<std::size_t>(y) * w + x] =
                piece != 0 && strong[static_cast<std::size_t>(piece)] != 0 ? 1 : 0;
        }
    }
    return edges;
}

std::vector<double> SquaredDistances(const std::vector<std::uint8_t>& set, std::int32_t width,
                                     std::int32_t height) {
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    std::vector<double> d(set.size());
    for (std::size_t i = 0; i < set.size(); ++i) {
        // When nothing is set, the values stay about this large, beyond any reach they are
        // compared with.
        d[i] = set[i] != 0 ? 0.0 : kFar;
    }
    std::vector<double> copy, z;
    std::vector<std::size_t> v;
    for (std::size_t x = 0; x < w; ++x) {
        // Column x starts at d + x and its values lie w apart. Afterwards each pixel holds the
        // squared distance to the nearest set pixel of its own column.
        distances1d(d.data() + x, h, w, copy, v, z);
    }
    for (std::size_t y = 0; y < h; ++y) {
        // The rows then add the sideways part: for a set pixel 3 columns and 4 rows away, the
        // first pass leaves 16 in its column and this one makes 9 + 16 = 25.
        distances1d(d.data() + y * w, w, 1, copy, v, z);
    }
    return d;
}

Faithfulness MeasureFaithfulness(const InkMap& map, const GreyMap& photo) {
    Faithfulness result;
    const std::int32_t width = map.width, height = map.height;
    // Recall asks how much of the photograph's long edges the page has drawn. The photograph's
    // grey map must have the size of the page's map, since both are read with the same index.
    const std::vector<std::uint8_t> longEdges = piecesOfAtLeast(
        CannyEdges(photo, 3.0, 0.08, 0.2), width, height, kLongEdgeMm / kFitPixelMm);
    const std::vector<double> fromInk = SquaredDistances(map.ink, width, height);
    const double recallReach = kRecallMm / kFitPixelMm;
    std::int64_t found = 0;
    for (std::size_t i = 0; i < longEdges.size(); ++i) {
        if (longEdges[i] != 0) {
            ++result.longEdgePixels;
            // Squares are compared, which spares a root for each pixel.
            found += fromInk[i] <= recallReach * recallReach ? 1 : 0;
        }
    }
    InkMap skeleton = map;
    ThinToSkeleton(skeleton);
    // Precision asks the reverse, how much of the drawn line follows an edge. It uses the finer
    // edges of a smaller sigma and keeps the short pieces, so that a line along a small detail is
    // not counted as invented.
    const std::vector<double> fromEdge =
        SquaredDistances(CannyEdges(photo, 1.5, 0.1, 0.2), width, height);
    const double precisionReach = kPrecisionMm / kFitPixelMm;
    std::int64_t near = 0;
    for (std::size_t i = 0; i < skeleton.ink.size(); ++i) {
        if (skeleton.ink[i] != 0) {
            ++result.skeletonPixels;
            // Only the skeleton is tested, so a thick line weighs no more than a thin one of the
            // same length.
            near += fromEdge[i] <= precisionReach * precisionReach ? 1 : 0;
        }
    }
    // With no long edge, or below with no skeleton, the share keeps its initial value instead of
    // dividing by zero.
    if (result.longEdgePixels > 0) {
        result.recall = static_cast<double>(found) / static_cast<double>(result.longEdgePixels);
    }
    if (result.skeletonPixels > 0) {
        result.precision = static_cast<double>(near) / static_cast<double>(result.skeletonPixels);
    }
    return result;
}

double Agreement(const InkMap& a, const InkMap& b) {
    std::int64_t both = 0;
    std::int64_t either = 0;
    // The shorter map bounds the loop. Index i is the same place in both only when the widths are
    // equal, so callers fit both pages to one size.
    const std::size_t n = std::min(a.ink.size(), b.ink.size());
    for (std::size_t i = 0; i < n; ++i) {
        both += a.ink[i] & b.ink[i];
        either += a.ink[i] | b.ink[i];
    }
    // Two blank pages agree fully. Otherwise 90 pixels inked on both and 120 on either give 0.75.
    return either == 0 ? 1.0 : static_cast<double>(both) / static_cast<double>(either);
}

}  // namespace orvane::metrics
