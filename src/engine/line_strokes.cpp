// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/line_strokes.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

namespace orvane::engine {

namespace {

// The neighbours of a pixel as bits of a byte, clockwise from north: P2 (north) is bit 0, P3
// (north-east) bit 1, and so on to P9 (north-west), bit 7, in the names of Zhang and Suen.
constexpr int kN = 0, kE = 2, kS = 4, kW = 6;

constexpr bool bit(int neighbours, int k) {
    return ((neighbours >> k) & 1) != 0;
}

// Whether a pixel with these neighbours is peeled in sub-step `step` (0 or 1): it has 2 to 6
// ink neighbours, exactly one change from paper to ink going round them, and it lies on the
// south-east boundary or north-west corner (step 0), or the north-west boundary or south-east
// corner (step 1).
constexpr bool peeled(int neighbours, int step) {
    int count = 0;
    int changes = 0;
    for (int k = 0; k < 8; ++k) {
        count += bit(neighbours, k) ? 1 : 0;
        changes += !bit(neighbours, k) && bit(neighbours, (k + 1) % 8) ? 1 : 0;
    }
    if (count < 2 || count > 6 || changes != 1) {
        return false;
    }
    const bool n = bit(neighbours, kN), e = bit(neighbours, kE), s = bit(neighbours, kS),
               w = bit(neighbours, kW);
    return step == 0 ? !(n && e && s) && !(e && s && w) : !(n && e && w) && !(n && s && w);
}

constexpr std::array<std::array<bool, 256>, 2> kPeeled = [] {
    std::array<std::array<bool, 256>, 2> table{};
    for (int step = 0; step < 2; ++step) {
        for (int neighbours = 0; neighbours < 256; ++neighbours) {
            table[static_cast<std::size_t>(step)][static_cast<std::size_t>(neighbours)] =
                peeled(neighbours, step);
        }
    }
    return table;
}();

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
// joins, then the closed loops that are left. The joins are a[j]–b[j]; degree holds the joins
// of each point.
void smoothChains(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                  const std::vector<std::uint8_t>& degree, std::vector<float>& pointX,
                  std::vector<float>& pointY, std::vector<std::vector<std::uint32_t>>& openRuns,
                  std::vector<std::vector<std::uint32_t>>& loops) {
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
                openRuns.push_back(run);
            }
        }
    }
    // What is left are closed loops, every point inside.
    for (std::uint32_t j = 0; j < a.size(); ++j) {
        if (walked[j] == 0) {
            walk(a[j], j);
            run.pop_back();  // the loop comes back to its first point
            smoothRun(run, true, pointX, pointY, scratch);
            loops.push_back(run);
        }
    }
}

}  // namespace

void ThinInk(std::uint8_t* ink, std::int32_t width, std::int32_t height) {
    // A copy with a border of paper one pixel wide, so that every pixel has eight neighbours.
    const std::ptrdiff_t stride = width + 2;
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(stride) *
                                     static_cast<std::size_t>(height + 2));
    std::vector<std::ptrdiff_t> alive;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            if (ink[static_cast<std::size_t>(y) * width + x] != 0) {
                const std::ptrdiff_t at = (y + 1) * stride + x + 1;
                padded[static_cast<std::size_t>(at)] = 1;
                alive.push_back(at);
            }
        }
    }
    const std::ptrdiff_t around[8] = {-stride, -stride + 1, 1,  stride + 1,
                                      stride,  stride - 1,  -1, -stride - 1};
    std::vector<std::ptrdiff_t> peel;
    for (bool changed = true; changed;) {
        changed = false;
        for (int step = 0; step < 2; ++step) {
            // Every pixel of a sub-step is judged on the page as it was before the sub-step.
            peel.clear();
            for (const std::ptrdiff_t at : alive) {
                int neighbours = 0;
                for (int k = 0; k < 8; ++k) {
                    neighbours |= padded[static_cast<std::size_t>(at + around[k])] << k;
                }
                if (kPeeled[static_cast<std::size_t>(step)][static_cast<std::size_t>(neighbours)]) {
                    peel.push_back(at);
                }
            }
            for (const std::ptrdiff_t at : peel) {
                padded[static_cast<std::size_t>(at)] = 0;
            }
            if (!peel.empty()) {
                changed = true;
                std::erase_if(alive, [&padded](std::ptrdiff_t at) {
                    return padded[static_cast<std::size_t>(at)] == 0;
                });
            }
        }
    }
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            ink[static_cast<std::size_t>(y) * width + x] =
                padded[static_cast<std::size_t>((y + 1) * stride + x + 1)];
        }
    }
}

OutlineStrokes::OutlineStrokes(const std::uint8_t* outlines, std::int32_t width,
                               std::int32_t height, std::ptrdiff_t stride, std::int32_t outWidth,
                               std::int32_t outHeight, double lineWidth,
                               std::int64_t minCentrePixels, ComponentLabeller& labeller,
                               const std::uint8_t* centreLines)
    : outWidth_(outWidth), lineWidth_(lineWidth), radius_(static_cast<float>(lineWidth / 2)) {
    assert(width > 0 && height > 0 && outWidth > 0 && outHeight > 0);
    const auto w = static_cast<std::size_t>(width);
    const auto pixels = w * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> ink(pixels);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            ink[static_cast<std::size_t>(y) * w + x] = IsInk(outlines[y * stride + x]) ? 1 : 0;
        }
    }
    std::vector<std::uint8_t> centre;
    if (centreLines != nullptr) {
        centre.assign(centreLines, centreLines + pixels);
        // A bridge across paper is its own ink.
        for (std::size_t i = 0; i < pixels; ++i) {
            ink[i] |= centre[i];
        }
    } else {
        centre = ink;
        ThinInk(centre.data(), width, height);
    }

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
    std::vector<float> pointX(static_cast<std::size_t>(points));
    std::vector<float> pointY(static_cast<std::size_t>(points));
    std::vector<std::uint8_t> degree(static_cast<std::size_t>(points));
    std::vector<std::uint32_t> joinA;
    std::vector<std::uint32_t> joinB;
    std::vector<std::uint32_t> dots;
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
    std::vector<std::vector<std::uint32_t>> openRuns;
    std::vector<std::vector<std::uint32_t>> loops;
    smoothChains(joinA, joinB, degree, pointX, pointY, openRuns, loops);
    const auto polylineOf = [&](const std::vector<std::uint32_t>& run, bool closed) {
        Polyline line;
        line.closed = closed;
        line.points.reserve(run.size());
        for (const std::uint32_t p : run) {
            line.points.push_back({pointX[p], pointY[p]});
        }
        polylines_.push_back(std::move(line));
    };
    polylines_.reserve(openRuns.size() + loops.size() + dots.size());
    for (const auto& run : openRuns) {
        polylineOf(run, false);
    }
    for (const auto& run : loops) {
        polylineOf(run, true);
    }
    for (const std::uint32_t dot : dots) {
        polylineOf({dot}, false);
    }

    const float reach = radius_ + 0.5f;
    strokes_.reserve(joinA.size() + dots.size());
    const auto add = [&](std::size_t a, std::size_t b) {
        Stroke s{pointX[a], pointY[a], pointX[b], pointY[b], 0, 0, 0, 0};
        s.left = std::min(s.ax, s.bx) - reach;
        s.right = std::max(s.ax, s.bx) + reach;
        s.top = std::min(s.ay, s.by) - reach;
        s.bottom = std::max(s.ay, s.by) + reach;
        strokes_.push_back(s);
    };
    for (std::size_t i = 0; i < joinA.size(); ++i) {
        add(joinA[i], joinB[i]);
    }
    for (const std::uint32_t dot : dots) {
        add(dot, dot);
    }

    // Each stroke listed under every band of rows it reaches into.
    const auto bands = static_cast<std::size_t>((outHeight + kBandRows - 1) / kBandRows);
    const auto bandOf = [&](float row) {
        return static_cast<std::size_t>(
            std::clamp<float>(std::floor(row / kBandRows), 0.0f, static_cast<float>(bands - 1)));
    };
    bandStart_.assign(bands + 1, 0);
    for (const Stroke& s : strokes_) {
        for (std::size_t k = bandOf(s.top); k <= bandOf(s.bottom); ++k) {
            ++bandStart_[k + 1];
        }
    }
    for (std::size_t k = 0; k < bands; ++k) {
        bandStart_[k + 1] += bandStart_[k];
    }
    bandStrokes_.resize(bandStart_[bands]);
    std::vector<std::uint32_t> filled(bandStart_.begin(), bandStart_.end() - 1);
    for (std::size_t i = 0; i < strokes_.size(); ++i) {
        const Stroke& s = strokes_[i];
        for (std::size_t k = bandOf(s.top); k <= bandOf(s.bottom); ++k) {
            bandStrokes_[filled[k]++] = static_cast<std::uint32_t>(i);
        }
    }
}

void OutlineStrokes::row(std::int32_t y, std::uint8_t* out) const {
    std::memset(out, 255, static_cast<std::size_t>(outWidth_));
    const float py = static_cast<float>(y) + 0.5f;
    const auto band = static_cast<std::size_t>(y / kBandRows);
    const std::uint32_t* first = bandStrokes_.data() + bandStart_[band];
    const std::uint32_t* end = bandStrokes_.data() + bandStart_[band + 1];
    // The pixels the strokes across this row may reach.
    float left = static_cast<float>(outWidth_);
    float right = -1.0f;
    for (const std::uint32_t* i = first; i != end; ++i) {
        const Stroke& s = strokes_[*i];
        if (py >= s.top && py <= s.bottom) {
            left = std::min(left, s.left);
            right = std::max(right, s.right);
        }
    }
    const auto lo = static_cast<std::int32_t>(std::max(0.0f, std::floor(left)));
    const auto hi =
        static_cast<std::int32_t>(std::min(static_cast<float>(outWidth_ - 1), std::ceil(right)));
    if (lo > hi) {
        return;  // paper all along
    }
    // The squared distance of each pixel's centre from the nearest stroke's middle line.
    std::vector<float> nearest(static_cast<std::size_t>(hi - lo + 1),
                               std::numeric_limits<float>::max());
    for (const std::uint32_t* i = first; i != end; ++i) {
        const Stroke& s = strokes_[*i];
        if (py < s.top || py > s.bottom) {
            continue;
        }
        const float dx = s.bx - s.ax, dy = s.by - s.ay;
        const float length2 = dx * dx + dy * dy;
        const float inverse = length2 > 0 ? 1.0f / length2 : 0.0f;
        const auto from = static_cast<std::int32_t>(std::max(0.0f, std::floor(s.left)));
        const auto to = static_cast<std::int32_t>(
            std::min(static_cast<float>(outWidth_ - 1), std::ceil(s.right)));
        const float ry = py - s.ay;
        for (std::int32_t x = from; x <= to; ++x) {
            const float rx = static_cast<float>(x) + 0.5f - s.ax;
            const float t = std::clamp((rx * dx + ry * dy) * inverse, 0.0f, 1.0f);
            const float ex = rx - t * dx, ey = ry - t * dy;
            float& d = nearest[static_cast<std::size_t>(x - lo)];
            d = std::min(d, ex * ex + ey * ey);
        }
    }
    // Ink within the radius, paper beyond it, with a ramp one pixel wide across the edge.
    const float outer = (radius_ + 0.5f) * (radius_ + 0.5f);
    for (std::int32_t x = lo; x <= hi; ++x) {
        const float d2 = nearest[static_cast<std::size_t>(x - lo)];
        if (d2 < outer) {
            const float paper = std::clamp(std::sqrt(d2) - radius_ + 0.5f, 0.0f, 1.0f);
            out[x] = static_cast<std::uint8_t>(std::lround(paper * 255.0f));
        }
    }
}

}  // namespace orvane::engine
