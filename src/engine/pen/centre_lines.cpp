// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pen/centre_lines.h"

#include <cassert>

#include "engine/pen/skeleton.h"

namespace orvane::engine {

namespace {

// Runs of the centre lines between their ends and forks, smoothed: every inner point moves
// towards its two neighbours along the run, in kSmoothingPasses passes of weights 1/4, 1/2,
// 1/4, so that a line that the working pixels drew as a staircase runs straight. Ends and forks
// stay where they are. More passes round the corners of small shapes off and move lines that
// the grain drew a little differently further apart.
constexpr int kSmoothingPasses = 3;

void smoothRun(std::vector<std::uint32_t>& run, bool closed, std::vector<float>& pointX,
               std::vector<float>& pointY, std::vector<float>& scratch) {
    const std::size_t n = run.size();
    if (n < 3) {
        return;
    }
    scratch.resize(2 * n);
    for (int pass = 0; pass < kSmoothingPasses; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            scratch[2 * i] = pointX[run[i]];
            scratch[2 * i + 1] = pointY[run[i]];
        }
        const std::size_t first = closed ? 0 : 1;
        const std::size_t end = closed ? n : n - 1;
        for (std::size_t i = first; i < end; ++i) {
            const std::size_t before = (i + n - 1) % n, after = (i + 1) % n;
            pointX[run[i]] =
                0.25f * (scratch[2 * before] + scratch[2 * after]) + 0.5f * scratch[2 * i];
            pointY[run[i]] = 0.25f * (scratch[2 * before + 1] + scratch[2 * after + 1]) +
                             0.5f * scratch[2 * i + 1];
        }
    }
}

// Smooths every run of the centre lines (smoothRun): the runs from each end or fork along its
// joins, then the closed loops that are left, and keeps them as the lines' runs. The joins are
// lines.joinA[j]–lines.joinB[j]; degree holds the joins of each point.
void smoothChains(CentreLines& lines, const std::vector<std::uint8_t>& degree) {
    const std::vector<std::uint32_t>& a = lines.joinA;
    const std::vector<std::uint32_t>& b = lines.joinB;
    std::vector<float>& pointX = lines.pointX;
    std::vector<float>& pointY = lines.pointY;
    const auto keepRun = [&lines](const std::vector<std::uint32_t>& run, bool closed) {
        lines.runPoints.insert(lines.runPoints.end(), run.begin(), run.end());
        lines.runStart.push_back(static_cast<std::uint32_t>(lines.runPoints.size()));
        lines.runClosed.push_back(closed ? 1 : 0);
    };
    // The joins of each point, as indices into a and b.
    const std::size_t points = degree.size();
    std::vector<std::uint32_t> start(points + 1, 0);
    for (std::size_t p = 0; p < points; ++p) {
        start[p + 1] = start[p] + degree[p];
    }
    std::vector<std::uint32_t> joins(start[points]);
    std::vector<std::uint32_t> filled(start.begin(), start.end() - 1);
    for (std::size_t j = 0; j < a.size(); ++j) {
        joins[filled[a[j]]++] = static_cast<std::uint32_t>(j);
        joins[filled[b[j]]++] = static_cast<std::uint32_t>(j);
    }
    std::vector<std::uint8_t> walked(a.size());
    std::vector<std::uint32_t> run;
    std::vector<float> scratch;
    // Walks from `from` along join j until a point that is not inside a run.
    const auto walk = [&](std::uint32_t from, std::uint32_t j) {
        run.assign(1, from);
        std::uint32_t at = from;
        for (;;) {
            walked[j] = 1;
            at = a[j] == at ? b[j] : a[j];
            run.push_back(at);
            if (degree[at] != 2 || at == from) {
                return;
            }
            const std::uint32_t first = joins[start[at]], second = joins[start[at] + 1];
            j = first == j ? second : first;
            if (walked[j] != 0) {
                return;
            }
        }
    };
    for (std::uint32_t p = 0; p < points; ++p) {
        if (degree[p] == 0 || degree[p] == 2) {
            continue;
        }
        for (std::uint32_t k = start[p]; k < start[p + 1]; ++k) {
            if (walked[joins[k]] == 0) {
                walk(p, joins[k]);
                smoothRun(run, false, pointX, pointY, scratch);
                keepRun(run, false);
            }
        }
    }
    // What is left are closed loops, every point inside.
    for (std::uint32_t j = 0; j < a.size(); ++j) {
        if (walked[j] == 0) {
            walk(a[j], j);
            run.pop_back();  // the loop comes back to its first point
            smoothRun(run, true, pointX, pointY, scratch);
            keepRun(run, true);
        }
    }
}

// The ink of `outlines` (1 ink, 0 paper), packed.
std::vector<std::uint8_t> inkOf(const std::uint8_t* outlines, std::int32_t width,
                                std::int32_t height, std::ptrdiff_t stride) {
    const auto w = static_cast<std::size_t>(width);
    std::vector<std::uint8_t> ink(w * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            ink[static_cast<std::size_t>(y) * w + x] = IsInk(outlines[y * stride + x]) ? 1 : 0;
        }
    }
    return ink;
}

// The centre lines of `centre` (1 on the skeleton, 0 elsewhere, packed; overwritten), each
// point placed at the middle of `ink` around it, or, given `offsets`, where they put it within
// its pixel.
CentreLines centreLinesOfSkeleton(const std::vector<std::uint8_t>& ink,
                                  std::vector<std::uint8_t>& centre, std::int32_t width,
                                  std::int32_t height, std::int32_t outWidth,
                                  std::int32_t outHeight, std::int64_t minCentrePixels,
                                  ComponentLabeller& labeller, const LineOffsets* offsets) {
    assert(width > 0 && height > 0 && outWidth > 0 && outHeight > 0);
    CentreLines lines;
    const auto w = static_cast<std::size_t>(width);
    const auto pixels = w * static_cast<std::size_t>(height);

    // Short centre lines go: as page bytes (ink 0), labelled as areas of ink. The points of the
    // others are numbered in the order of the rows.
    for (std::uint8_t& value : centre) {
        value = value != 0 ? 0 : 255;
    }
    labeller.label(centre.data(), width, height, width, PageSide::Ink);
    std::vector<std::int32_t> pointOf(pixels, -1);
    std::int32_t points = 0;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::int32_t area = labeller.at(x, y);
            if (area != 0 && labeller.sizeOf(area) >= minCentrePixels) {
                pointOf[static_cast<std::size_t>(y) * w + x] = points++;
            }
        }
    }
    const auto point = [&](std::int32_t x, std::int32_t y) {
        return x < 0 || y < 0 || x >= width || y >= height
                   ? -1
                   : pointOf[static_cast<std::size_t>(y) * w + x];
    };

    // Every point at the middle of the ink of its 3 × 3 neighbourhood, in the large page's
    // coordinates; and the joins between them: to the east, south-east, south and south-west,
    // each pair once. A diagonal step that two side steps already join is left out, so that a
    // line that steps through a side and a corner is a chain, not a row of triangles. A point
    // with no neighbour is a dot.
    const double scaleX = static_cast<double>(outWidth) / width;
    const double scaleY = static_cast<double>(outHeight) / height;
    std::vector<float>& pointX = lines.pointX;
    std::vector<float>& pointY = lines.pointY;
    pointX.resize(static_cast<std::size_t>(points));
    pointY.resize(static_cast<std::size_t>(points));
    std::vector<std::uint8_t> degree(static_cast<std::size_t>(points));
    std::vector<std::uint32_t>& joinA = lines.joinA;
    std::vector<std::uint32_t>& joinB = lines.joinB;
    std::vector<std::uint32_t>& dots = lines.dots;
    const auto join = [&](std::int32_t a, std::int32_t b) {
        joinA.push_back(static_cast<std::uint32_t>(a));
        joinB.push_back(static_cast<std::uint32_t>(b));
        ++degree[static_cast<std::size_t>(a)];
        ++degree[static_cast<std::size_t>(b)];
    };
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::int32_t at = point(x, y);
            if (at < 0) {
                continue;
            }
            if (offsets != nullptr) {
                const std::size_t i = static_cast<std::size_t>(y) * w + x;
                pointX[static_cast<std::size_t>(at)] =
                    static_cast<float>((x + 0.5 + offsets->x[i]) * scaleX);
                pointY[static_cast<std::size_t>(at)] =
                    static_cast<float>((y + 0.5 + offsets->y[i]) * scaleY);
            } else {
                int sumX = 0, sumY = 0, count = 0;
                for (std::int32_t dy = -1; dy <= 1; ++dy) {
                    for (std::int32_t dx = -1; dx <= 1; ++dx) {
                        const std::int32_t nx = x + dx, ny = y + dy;
                        if (nx >= 0 && ny >= 0 && nx < width && ny < height &&
                            ink[static_cast<std::size_t>(ny) * w + nx] != 0) {
                            sumX += dx;
                            sumY += dy;
                            ++count;
                        }
                    }
                }
                pointX[static_cast<std::size_t>(at)] =
                    static_cast<float>((x + 0.5 + static_cast<double>(sumX) / count) * scaleX);
                pointY[static_cast<std::size_t>(at)] =
                    static_cast<float>((y + 0.5 + static_cast<double>(sumY) / count) * scaleY);
            }

            const std::int32_t e = point(x + 1, y), s = point(x, y + 1), se = point(x + 1, y + 1),
                               sw = point(x - 1, y + 1), west = point(x - 1, y);
            if (e >= 0) {
                join(at, e);
            }
            if (s >= 0) {
                join(at, s);
            }
            if (se >= 0 && e < 0 && s < 0) {
                join(at, se);
            }
            if (sw >= 0 && s < 0 && west < 0) {
                join(at, sw);
            }
            if (e < 0 && s < 0 && se < 0 && sw < 0 && west < 0 && point(x - 1, y - 1) < 0 &&
                point(x, y - 1) < 0 && point(x + 1, y - 1) < 0) {
                dots.push_back(static_cast<std::uint32_t>(at));
            }
        }
    }
    smoothChains(lines, degree);
    return lines;
}

}  // namespace

CentreLines CentreLinesOf(const std::uint8_t* outlines, std::int32_t width, std::int32_t height,
                          std::ptrdiff_t stride, std::int32_t outWidth, std::int32_t outHeight,
                          std::int64_t minCentrePixels, ComponentLabeller& labeller) {
    const std::vector<std::uint8_t> ink = inkOf(outlines, width, height, stride);
    std::vector<std::uint8_t> centre = ink;
    ThinInk(centre.data(), width, height);
    return centreLinesOfSkeleton(ink, centre, width, height, outWidth, outHeight, minCentrePixels,
                                 labeller, nullptr);
}

CentreLines CentreLinesAlong(const std::uint8_t* lines, std::int32_t width, std::int32_t height,
                             std::ptrdiff_t stride, std::int32_t outWidth, std::int32_t outHeight,
                             std::int64_t minCentrePixels, ComponentLabeller& labeller,
                             const LineOffsets* offsets) {
    const std::vector<std::uint8_t> ink = inkOf(lines, width, height, stride);
    std::vector<std::uint8_t> centre = ink;
    return centreLinesOfSkeleton(ink, centre, width, height, outWidth, outHeight, minCentrePixels,
                                 labeller, offsets);
}

PageStrokes CentreLines::polylines(double lineWidth) const {
    PageStrokes strokes;
    strokes.lineWidth = lineWidth;
    strokes.lines.reserve(runClosed.size() + dots.size());
    for (std::size_t k = 0; k < runClosed.size(); ++k) {
        Polyline& line = strokes.lines.emplace_back();
        line.closed = runClosed[k] != 0;
        for (std::uint32_t i = runStart[k]; i < runStart[k + 1]; ++i) {
            line.points.push_back({pointX[runPoints[i]], pointY[runPoints[i]]});
        }
    }
    for (const std::uint32_t dot : dots) {
        strokes.lines.push_back({{{pointX[dot], pointY[dot]}}, false});
    }
    return strokes;
}

}  // namespace orvane::engine
