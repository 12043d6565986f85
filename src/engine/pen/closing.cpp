// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pen/closing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "engine/pen/edges.h"

namespace orvane::engine {

namespace {

// Sizes on paper, in mm. Bridges reach kReachMm from every end, then kFarReachMm from the ends
// still open; a line's direction is taken over its last kDirectionMm. Pieces of the network
// shorter than kFirstPieceMm go before bridging (dashes of texture, which bridges would join
// into a mesh), open lines shorter than kShortOpenMm after it, and pieces shorter than
// kMinPieceMm (little rings, which print as dots) at the end.
constexpr double kReachMm = 4.0;
constexpr double kFarReachMm = 10.0;
constexpr double kDirectionMm = 3.0;
constexpr double kFirstPieceMm = 4.0;
constexpr double kShortOpenMm = 8.0;
constexpr double kMinPieceMm = 12.0;
// The edge strength below which a run goes at pattern 50, in grey levels; each 12.5 of pattern
// lower doubles it (PatternScale).
constexpr double kWeakRunAt50 = 15.0;
// A bridge's target must lie within this angle of the line's direction; among those, a target
// off the line's direction counts as this much further for each unit of 1 − cos(angle).
constexpr double kMaxBridgeAngleDegrees = 40.0;
constexpr double kBendCost = 2.0;

// The centre lines on a grid with a border of one empty pixel all round, so that every pixel
// of the picture has eight neighbours.
class LineGrid {
public:
    LineGrid(std::int32_t width, std::int32_t height)
        : width_(width),
          height_(height),
          stride_(width + 2),
          cells_(static_cast<std::size_t>(width + 2) * static_cast<std::size_t>(height + 2)) {
        const std::ptrdiff_t s = stride_;
        // Clockwise from north: sides at even k, corners at odd k.
        const std::ptrdiff_t around[8] = {-s, -s + 1, 1, s + 1, s, s - 1, -1, -s - 1};
        std::copy(std::begin(around), std::end(around), around_);
    }

    std::ptrdiff_t at(std::int32_t x, std::int32_t y) const { return (y + 1) * stride_ + x + 1; }
    std::int32_t xOf(std::ptrdiff_t p) const { return static_cast<std::int32_t>(p % stride_) - 1; }
    std::int32_t yOf(std::ptrdiff_t p) const { return static_cast<std::int32_t>(p / stride_) - 1; }
    bool set(std::ptrdiff_t p) const { return cells_[static_cast<std::size_t>(p)] != 0; }
    void put(std::ptrdiff_t p, bool on) { cells_[static_cast<std::size_t>(p)] = on ? 1 : 0; }
    std::ptrdiff_t step(int k) const { return around_[k]; }

    // Whether p is joined to its neighbour k: always through a side; through a corner only
    // when neither side pixel between the two is set (else the line runs through that one).
    bool joined(std::ptrdiff_t p, int k) const {
        if (!set(p + around_[k])) {
            return false;
        }
        return k % 2 == 0 || (!set(p + around_[(k + 7) % 8]) && !set(p + around_[(k + 1) % 8]));
    }
    int joins(std::ptrdiff_t p) const {
        int count = 0;
        for (int k = 0; k < 8; ++k) {
            count += joined(p, k) ? 1 : 0;
        }
        return count;
    }
    // Pixels on the picture's outermost rows and columns: a line may end there.
    bool onEdge(std::ptrdiff_t p) const {
        const std::int32_t x = xOf(p), y = yOf(p);
        return x == 0 || y == 0 || x == width_ - 1 || y == height_ - 1;
    }

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

private:
    std::int32_t width_;
    std::int32_t height_;
    std::ptrdiff_t stride_;
    std::ptrdiff_t around_[8];
    std::vector<std::uint8_t> cells_;
};

// Sets the pixels of the straight 8-connected line from (x0, y0) to (x1, y1).
void drawBridge(LineGrid& grid, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                std::int32_t y1) {
    const std::int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const std::int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    std::int32_t error = dx + dy;
    for (;;) {
        grid.put(grid.at(x0, y0), true);
        if (x0 == x1 && y0 == y1) {
            return;
        }
        const std::int32_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

// The pixels from end `e` back along its line, at most `count` of them beyond e, stopping at a
// fork: e first.
void traceBack(const LineGrid& grid, std::ptrdiff_t e, std::int32_t count,
               std::vector<std::ptrdiff_t>& path) {
    path.assign(1, e);
    std::ptrdiff_t previous = -1, at = e;
    for (std::int32_t i = 0; i < count; ++i) {
        std::ptrdiff_t next = -1;
        int onward = 0;
        for (int k = 0; k < 8; ++k) {
            const std::ptrdiff_t q = at + grid.step(k);
            if (q != previous && grid.joined(at, k)) {
                next = q;
                ++onward;
            }
        }
        if (onward != 1) {
            return;
        }
        previous = at;
        at = next;
        path.push_back(at);
    }
}

// Closes the gap ahead of end e, if a line or the edge lies ahead within reach.
void bridgeEnd(LineGrid& grid, std::ptrdiff_t e, const ClosingSizes& sizes,
               std::vector<std::ptrdiff_t>& path) {
    traceBack(grid, e, sizes.directionPixels, path);
    if (path.size() < 2) {
        return;
    }
    const std::int32_t ex = grid.xOf(e), ey = grid.yOf(e);
    double dx = ex - grid.xOf(path.back());
    double dy = ey - grid.yOf(path.back());
    const double length = std::hypot(dx, dy);
    dx /= length;
    dy /= length;
    const double minCos = std::cos(kMaxBridgeAngleDegrees * std::numbers::pi / 180.0);
    const auto r = static_cast<std::int32_t>(std::ceil(sizes.reach));
    double best = sizes.reach * (1 + kBendCost);
    std::int32_t bx = -1, by = -1;
    for (std::int32_t y = std::max(0, ey - r); y <= std::min(grid.height() - 1, ey + r); ++y) {
        for (std::int32_t x = std::max(0, ex - r); x <= std::min(grid.width() - 1, ex + r); ++x) {
            const std::ptrdiff_t q = grid.at(x, y);
            if (!grid.set(q) || std::find(path.begin(), path.end(), q) != path.end()) {
                continue;
            }
            const double qx = x - ex, qy = y - ey;
            const double distance = std::hypot(qx, qy);
            if (distance > sizes.reach) {
                continue;
            }
            const double cosine = (qx * dx + qy * dy) / distance;
            if (cosine < minCos) {
                continue;
            }
            const double cost = distance * (1 + kBendCost * (1 - cosine));
            if (cost < best) {
                best = cost;
                bx = x;
                by = y;
            }
        }
    }
    // The picture's edge straight ahead.
    const auto ahead = [](double from, double d, std::int32_t size) {
        if (d > 1e-9) {
            return (size - 1 - from) / d;
        }
        if (d < -1e-9) {
            return -from / d;
        }
        return 1e30;
    };
    const double toEdge = std::min(ahead(ex, dx, grid.width()), ahead(ey, dy, grid.height()));
    if (toEdge <= sizes.reach && toEdge < best) {
        bx = std::clamp(static_cast<std::int32_t>(std::lround(ex + toEdge * dx)), 0,
                        grid.width() - 1);
        by = std::clamp(static_cast<std::int32_t>(std::lround(ey + toEdge * dy)), 0,
                        grid.height() - 1);
    }
    if (bx >= 0) {
        drawBridge(grid, ex, ey, bx, by);
    }
}

// Takes away the runs of the network between forks (or around a loop) whose edges are weaker
// than `threshold` on average: the two areas on either side become one. Returns whether any
// went.
bool dropWeakRuns(LineGrid& grid, const std::vector<float>& strength, float threshold) {
    const auto w = static_cast<std::size_t>(grid.width());
    const auto strengthAt = [&](std::ptrdiff_t p) {
        return strength[static_cast<std::size_t>(grid.yOf(p)) * w +
                        static_cast<std::size_t>(grid.xOf(p))];
    };
    const auto isNode = [&](std::ptrdiff_t p) { return grid.onEdge(p) || grid.joins(p) != 2; };
    std::vector<std::uint8_t> walked(static_cast<std::size_t>(grid.at(0, grid.height()) + 1));
    std::vector<std::ptrdiff_t> run;
    std::vector<std::ptrdiff_t> weak;
    // Walks from `from` through its neighbour k until a node (or back at the start of a loop).
    const auto walk = [&](std::ptrdiff_t from, int k) {
        run.clear();
        std::ptrdiff_t previous = from, at = from + grid.step(k);
        while (!isNode(at) && walked[static_cast<std::size_t>(at)] == 0) {
            walked[static_cast<std::size_t>(at)] = 1;
            run.push_back(at);
            std::ptrdiff_t next = -1;
            for (int j = 0; j < 8; ++j) {
                const std::ptrdiff_t q = at + grid.step(j);
                if (q != previous && grid.joined(at, j)) {
                    next = q;
                    break;
                }
            }
            if (next < 0) {
                break;
            }
            previous = at;
            at = next;
        }
        if (run.empty()) {
            return;
        }
        double sum = 0;
        for (const std::ptrdiff_t p : run) {
            sum += strengthAt(p);
        }
        if (sum < threshold * static_cast<double>(run.size())) {
            weak.insert(weak.end(), run.begin(), run.end());
        }
    };
    for (std::int32_t y = 0; y < grid.height(); ++y) {
        for (std::int32_t x = 0; x < grid.width(); ++x) {
            const std::ptrdiff_t p = grid.at(x, y);
            if (!grid.set(p) || !isNode(p)) {
                continue;
            }
            for (int k = 0; k < 8; ++k) {
                if (grid.joined(p, k) && walked[static_cast<std::size_t>(p + grid.step(k))] == 0) {
                    walk(p, k);
                }
            }
        }
    }
    // Loops without a fork.
    for (std::int32_t y = 0; y < grid.height(); ++y) {
        for (std::int32_t x = 0; x < grid.width(); ++x) {
            const std::ptrdiff_t p = grid.at(x, y);
            if (grid.set(p) && !isNode(p) && walked[static_cast<std::size_t>(p)] == 0) {
                walked[static_cast<std::size_t>(p)] = 1;
                for (int k = 0; k < 8; ++k) {
                    if (grid.joined(p, k)) {
                        walk(p, k);
                        run.push_back(p);
                        break;
                    }
                }
            }
        }
    }
    for (const std::ptrdiff_t p : weak) {
        grid.put(p, false);
    }
    return !weak.empty();
}

// Takes away the open lines shorter than `shortest` pixels: from each end to the fork it
// hangs on, or the whole line when it hangs on none. Longer ones stay. Returns whether any went.
bool dropShortOpenLines(LineGrid& grid, double shortest, std::vector<std::ptrdiff_t>& path) {
    std::vector<std::ptrdiff_t> ends;
    for (std::int32_t y = 0; y < grid.height(); ++y) {
        for (std::int32_t x = 0; x < grid.width(); ++x) {
            const std::ptrdiff_t p = grid.at(x, y);
            if (grid.set(p) && !grid.onEdge(p) && grid.joins(p) <= 1) {
                ends.push_back(p);
            }
        }
    }
    bool dropped = false;
    const auto limit = static_cast<std::int32_t>(std::ceil(shortest));
    for (const std::ptrdiff_t e : ends) {
        if (!grid.set(e) || grid.joins(e) > 1) {
            continue;
        }
        // Walk on while the line runs on without a fork.
        path.assign(1, e);
        std::ptrdiff_t previous = -1, at = e;
        bool reachesFork = false;
        bool reachesEnd = grid.joins(e) == 0;
        while (static_cast<std::int32_t>(path.size()) <= limit) {
            std::ptrdiff_t next = -1;
            for (int k = 0; k < 8; ++k) {
                const std::ptrdiff_t q = at + grid.step(k);
                if (q != previous && grid.joined(at, k)) {
                    next = q;
                    break;
                }
            }
            if (next < 0) {
                reachesEnd = true;
                break;
            }
            if (grid.onEdge(next)) {
                break;  // a line to the edge is closed there
            }
            if (grid.joins(next) >= 3) {
                reachesFork = true;
                break;
            }
            previous = at;
            at = next;
            path.push_back(at);
        }
        if ((reachesFork || reachesEnd) && static_cast<double>(path.size()) < shortest) {
            for (const std::ptrdiff_t p : path) {
                grid.put(p, false);
            }
            dropped = true;
        }
    }
    return dropped;
}

}  // namespace

float WeakEdgeThreshold(std::int32_t pattern) {
    return static_cast<float>(kWeakRunAt50 * PatternScale(pattern));
}

ClosingSizes ClosingSizesFor(double workPixelMm) {
    ClosingSizes sizes;
    sizes.reach = kReachMm / workPixelMm;
    sizes.farReach = kFarReachMm / workPixelMm;
    sizes.directionPixels = std::max<std::int32_t>(
        2, static_cast<std::int32_t>(std::lround(kDirectionMm / workPixelMm)));
    sizes.shortOpen = kShortOpenMm / workPixelMm;
    sizes.firstPiecePixels = static_cast<std::int64_t>(std::ceil(kFirstPieceMm / workPixelMm));
    sizes.minPiecePixels = static_cast<std::int64_t>(std::ceil(kMinPieceMm / workPixelMm));
    return sizes;
}

void CloseCentreLines(std::vector<std::uint8_t>& lines, std::int32_t width, std::int32_t height,
                      const std::uint8_t* picture, std::int32_t pattern, const ClosingSizes& sizes,
                      ComponentLabeller& labeller) {
    const auto w = static_cast<std::size_t>(width);
    LineGrid grid(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            grid.put(grid.at(x, y), lines[static_cast<std::size_t>(y) * w + x] != 0);
        }
    }

    std::vector<std::ptrdiff_t> ends;
    std::vector<std::ptrdiff_t> path;
    std::vector<std::uint8_t> plane(lines.size());
    const auto dropSmallPieces = [&](std::int64_t smallest) {
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                plane[static_cast<std::size_t>(y) * w + x] = grid.set(grid.at(x, y)) ? 0 : 255;
            }
        }
        labeller.label(plane.data(), width, height, width, PageSide::Ink);
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                const std::int32_t piece = labeller.at(x, y);
                if (piece != 0 && labeller.sizeOf(piece) < smallest) {
                    grid.put(grid.at(x, y), false);
                }
            }
        }
    };
    const auto dropShort = [&] {
        for (int round = 0; round < 6 && dropShortOpenLines(grid, sizes.shortOpen, path); ++round) {
        }
    };
    // Texture first: short pieces and runs along weak edges.
    dropSmallPieces(sizes.firstPiecePixels);
    const std::vector<float> strength = EdgeStrength(picture, width, height);
    const float threshold = WeakEdgeThreshold(pattern);
    for (int round = 0; round < 3 && dropWeakRuns(grid, strength, threshold); ++round) {
        dropSmallPieces(sizes.firstPiecePixels);
    }

    // Bridges from the ends, in the order of the rows (a bridge made may close a later end),
    // then the open lines that are short go; the same with the far reach.
    const auto bridgeAll = [&](const ClosingSizes& bridging) {
        ends.clear();
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                const std::ptrdiff_t p = grid.at(x, y);
                if (grid.set(p) && !grid.onEdge(p) && grid.joins(p) == 1) {
                    ends.push_back(p);
                }
            }
        }
        for (const std::ptrdiff_t e : ends) {
            if (grid.joins(e) == 1) {
                bridgeEnd(grid, e, bridging, path);
            }
        }
    };
    bridgeAll(sizes);
    dropShort();
    ClosingSizes far = sizes;
    far.reach = sizes.farReach;
    bridgeAll(far);
    dropShort();
    // Little rings.
    dropSmallPieces(sizes.minPiecePixels);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            lines[static_cast<std::size_t>(y) * w + x] = grid.set(grid.at(x, y)) ? 1 : 0;
        }
    }
}

std::vector<std::uint8_t> ClosedOutlines(const std::uint8_t* picture, std::int32_t width,
                                         std::int32_t height, std::int32_t pattern,
                                         const ClosingSizes& sizes, ComponentLabeller& labeller,
                                         LineOffsets* offsets) {
    std::vector<std::uint8_t> lines = EdgeCentreLines(picture, width, height, pattern, offsets);
    if (offsets != nullptr) {
        // Only the edges' own pixels: bridges drawn later run through pixel centres.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == 0) {
                offsets->x[i] = 0.0f;
                offsets->y[i] = 0.0f;
            }
        }
    }
    CloseCentreLines(lines, width, height, picture, pattern, sizes, labeller);
    for (std::uint8_t& value : lines) {
        value = value != 0 ? 0 : 255;
    }
    return lines;
}

}  // namespace orvane::engine
