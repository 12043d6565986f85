// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pen/edges.h"

#include <algorithm>
#include <cmath>

#include "engine/pen/skeleton.h"

namespace orvane::engine {

namespace {

constexpr double kPatternPerDoubling = 12.5;
// The edges: the grey picture is smoothed with a Gaussian of kEdgeSigma working pixels, little
// more than the working picture's own blur, so that a line lies on the sharp edges it follows
// and a soft gradient has too little slope to count. A pixel whose gradient (in grey levels a
// working pixel) peaks across the edge is on a line if it reaches kStrongEdgeAt50, or kWeakEdgeAt50
// and is joined to one that does; each 12.5 of pattern lower doubles both.
constexpr double kEdgeSigma = 0.6;
constexpr float kWeakEdgeAt50 = 8.0f;
constexpr float kStrongEdgeAt50 = 16.0f;
// An edge is on a line only if it is sharp: its gradient at least kMinSharpness of the step
// between the grey kSharpnessReach working pixels before it and as far after it, across the
// edge. A sharp edge of the working picture climbs most of its step within a pixel or two; an
// edge out of focus (a blurred background, a soft shadow) climbs it over many pixels, a small
// share a pixel, and a photograph's sharp edges do not lie where its lines would.
constexpr float kSharpnessReach = 3.0f;
constexpr float kMinSharpness = 0.19f;
// Areas of different colour are edges too, though their brightness be the same (a red flower
// on green leaves): where the colour changes more steeply than the brightness, the edge's
// gradient is the colour's, the rate of change of the two colour differences of Y'CbCr
// (together, in the direction where they change most) times kColourWeight. A step from red to
// a green of the same brightness counts as a step of some 60 grey levels, a step between two
// pale colours of the same brightness (a light blue and a pink) as one of 20; the grain of a
// photograph's colours, weaker than that of its brightness, seldom outweighs it.
constexpr float kColourWeight = 0.35f;

// The working picture's brightness (luma, in grey levels) and colour (the two differences of
// blue and red from the luma, scaled as in Y'CbCr), each a plane of width × height values.
struct ColourPlanes {
    std::vector<float> grey, blue, red;
};

ColourPlanes colourPlanes(const std::uint8_t* picture, std::size_t n) {
    ColourPlanes planes{std::vector<float>(n), std::vector<float>(n), std::vector<float>(n)};
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = picture + 3 * i;
        const float y = 0.114f * p[0] + 0.587f * p[1] + 0.299f * p[2];
        planes.grey[i] = y;
        planes.blue[i] = 0.564f * (p[0] - y);
        planes.red[i] = 0.713f * (p[2] - y);
    }
    return planes;
}

// The Sobel gradient of `plane` (width × height, its edge repeated) at every pixel, unscaled,
// into dx and dy.
void sobel(const std::vector<float>& plane, std::int32_t width, std::int32_t height,
           std::vector<float>& dx, std::vector<float>& dy) {
    const auto w = static_cast<std::size_t>(width);
    dx.resize(plane.size());
    dy.resize(plane.size());
    for (std::int32_t y = 0; y < height; ++y) {
        const float* up = plane.data() + static_cast<std::size_t>(std::max(y - 1, 0)) * w;
        const float* mid = plane.data() + static_cast<std::size_t>(y) * w;
        const float* down =
            plane.data() + static_cast<std::size_t>(std::min(y + 1, height - 1)) * w;
        float* outX = dx.data() + static_cast<std::size_t>(y) * w;
        float* outY = dy.data() + static_cast<std::size_t>(y) * w;
        for (std::int32_t x = 0; x < width; ++x) {
            const std::size_t l = static_cast<std::size_t>(std::max(x - 1, 0));
            const std::size_t r = static_cast<std::size_t>(std::min(x + 1, width - 1));
            const auto c = static_cast<std::size_t>(x);
            outX[c] = (up[r] + 2 * mid[r] + down[r]) - (up[l] + 2 * mid[l] + down[l]);
            outY[c] = (down[l] + 2 * down[c] + down[r]) - (up[l] + 2 * up[c] + up[r]);
        }
    }
}

// The Sobel gradients of the picture's three planes.
struct Gradients {
    std::vector<float> greyX, greyY, blueX, blueY, redX, redY;
};
Gradients gradientsOf(const ColourPlanes& planes, std::int32_t width, std::int32_t height) {
    Gradients g;
    sobel(planes.grey, width, height, g.greyX, g.greyY);
    sobel(planes.blue, width, height, g.blueX, g.blueY);
    sobel(planes.red, width, height, g.redX, g.redY);
    return g;
}

// How steeply the colour changes at pixel i: the square of the largest rate of change of the
// colour (blue, red) over all directions, unweighted, from the sum of the two planes' gradient
// tensors.
float colourSlopeSquared(const Gradients& g, std::size_t i) {
    const float xx = g.blueX[i] * g.blueX[i] + g.redX[i] * g.redX[i];
    const float xy = g.blueX[i] * g.blueY[i] + g.redX[i] * g.redY[i];
    const float yy = g.blueY[i] * g.blueY[i] + g.redY[i] * g.redY[i];
    return 0.5f * (xx + yy + std::sqrt((xx - yy) * (xx - yy) + 4 * xy * xy));
}

// The direction (a unit vector, of either sign) in which the colour changes most at pixel i,
// whose squared rate of change is `largest` (colourSlopeSquared, positive): the eigenvector of
// the largest eigenvalue of the summed tensor.
void colourDirection(const Gradients& g, std::size_t i, float largest, float& ux, float& uy) {
    const float xx = g.blueX[i] * g.blueX[i] + g.redX[i] * g.redX[i];
    const float xy = g.blueX[i] * g.blueY[i] + g.redX[i] * g.redY[i];
    const float yy = g.blueY[i] * g.blueY[i] + g.redY[i] * g.redY[i];
    ux = xy;
    uy = largest - xx;
    if (std::abs(ux) + std::abs(uy) < 1e-6f * largest) {
        ux = largest - yy;
        uy = xy;
    }
    const float length = std::hypot(ux, uy);
    if (length > 0) {
        ux /= length;
        uy /= length;
    } else {
        ux = 1;
        uy = 0;
    }
}

// The edges of the working picture as lines one pixel wide: the picture smoothed with a
// Gaussian, its gradient (of brightness, or of colour where that changes more steeply), the
// pixels where the gradient is largest across the edge, and of those the ones joined to a
// strong edge through edges of at least the low threshold.
std::vector<std::uint8_t> edgeLines(const std::uint8_t* picture, std::int32_t width,
                                    std::int32_t height, double sigma, float low, float high,
                                    LineOffsets* offsets) {
    const auto w = static_cast<std::size_t>(width);
    const std::size_t n = w * static_cast<std::size_t>(height);
    ColourPlanes planes = colourPlanes(picture, n);
    const auto radius = static_cast<std::int32_t>(std::ceil(3 * sigma));
    std::vector<float> kernel(static_cast<std::size_t>(2 * radius + 1));
    float total = 0;
    for (std::int32_t i = -radius; i <= radius; ++i) {
        kernel[static_cast<std::size_t>(i + radius)] =
            static_cast<float>(std::exp(-0.5 * i * i / (sigma * sigma)));
        total += kernel[static_cast<std::size_t>(i + radius)];
    }
    for (float& k : kernel) {
        k /= total;
    }
    // The kernel along the rows, then along the columns, the picture's edge repeated.
    std::vector<float> across(n);
    const auto smooth = [&](std::vector<float>& plane) {
        for (std::int32_t y = 0; y < height; ++y) {
            const float* from = plane.data() + static_cast<std::size_t>(y) * w;
            float* to = across.data() + static_cast<std::size_t>(y) * w;
            for (std::int32_t x = 0; x < width; ++x) {
                float sum = 0;
                if (x >= radius && x + radius < width) {
                    for (std::int32_t i = -radius; i <= radius; ++i) {
                        sum += kernel[static_cast<std::size_t>(i + radius)] * from[x + i];
                    }
                } else {
                    for (std::int32_t i = -radius; i <= radius; ++i) {
                        sum += kernel[static_cast<std::size_t>(i + radius)] *
                               from[std::clamp(x + i, 0, width - 1)];
                    }
                }
                to[x] = sum;
            }
        }
        for (std::int32_t y = 0; y < height; ++y) {
            float* to = plane.data() + static_cast<std::size_t>(y) * w;
            std::fill(to, to + w, 0.0f);
            for (std::int32_t i = -radius; i <= radius; ++i) {
                const float k = kernel[static_cast<std::size_t>(i + radius)];
                const float* from =
                    across.data() + static_cast<std::size_t>(std::clamp(y + i, 0, height - 1)) * w;
                for (std::size_t x = 0; x < w; ++x) {
                    to[x] += k * from[x];
                }
            }
        }
    };
    smooth(planes.grey);
    smooth(planes.blue);
    smooth(planes.red);
    const std::vector<float>& grey = planes.grey;
    // Each pixel's gradient, in levels a working pixel, and its direction; `ofColour` is 1 where
    // the colour changes more steeply than the brightness.
    const Gradients gradients = gradientsOf(planes, width, height);
    std::vector<float> ux(n), uy(n), magnitude(n);
    std::vector<std::uint8_t> ofColour(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float dx = gradients.greyX[i] / 8, dy = gradients.greyY[i] / 8;
        const float greySquared = dx * dx + dy * dy;
        const float colourSquared =
            kColourWeight * kColourWeight / 64 * colourSlopeSquared(gradients, i);
        if (colourSquared > greySquared) {
            magnitude[i] = std::sqrt(colourSquared);
            colourDirection(gradients, i, colourSlopeSquared(gradients, i), ux[i], uy[i]);
            ofColour[i] = 1;
        } else {
            const float here = std::sqrt(greySquared);
            magnitude[i] = here;
            ux[i] = here > 0 ? dx / here : 1;
            uy[i] = here > 0 ? dy / here : 0;
        }
    }
    const auto sample = [&](const std::vector<float>& plane, float x, float y) {
        // Bilinear, clamped to the picture.
        x = std::clamp(x, 0.0f, static_cast<float>(width - 1));
        y = std::clamp(y, 0.0f, static_cast<float>(height - 1));
        const auto x0 = static_cast<std::int32_t>(x), y0 = static_cast<std::int32_t>(y);
        const std::int32_t x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
        const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
        const float top = plane[y0 * w + x0] * (1 - fx) + plane[y0 * w + x1] * fx;
        const float bottom = plane[y1 * w + x0] * (1 - fx) + plane[y1 * w + x1] * fx;
        return top * (1 - fy) + bottom * fy;
    };
    const auto m = [&](float x, float y) { return sample(magnitude, x, y); };
    if (offsets != nullptr) {
        offsets->x.assign(n, 0.0f);
        offsets->y.assign(n, 0.0f);
    }
    // 2 strong, 1 weak, 0 none.
    std::vector<std::uint8_t> kind(n);
    std::vector<std::size_t> stack;
    for (std::int32_t y = 1; y + 1 < height; ++y) {
        for (std::int32_t x = 1; x + 1 < width; ++x) {
            const std::size_t i = y * w + x;
            const float here = magnitude[i];
            if (here < low) {
                continue;
            }
            const float vx = ux[i], vy = uy[i];
            const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
            if (here < m(fx + vx, fy + vy) || here <= m(fx - vx, fy - vy)) {
                continue;
            }
            // A soft edge (a background out of focus, a shadow's penumbra) climbs its step over
            // many pixels: its steepest slope is a small share of the step across it.
            const float ax = fx + kSharpnessReach * vx, ay = fy + kSharpnessReach * vy;
            const float bx = fx - kSharpnessReach * vx, by = fy - kSharpnessReach * vy;
            const float step =
                ofColour[i] != 0
                    ? kColourWeight *
                          std::hypot(sample(planes.blue, ax, ay) - sample(planes.blue, bx, by),
                                     sample(planes.red, ax, ay) - sample(planes.red, bx, by))
                    : std::abs(sample(grey, ax, ay) - sample(grey, bx, by));
            if (here < kMinSharpness * step) {
                continue;
            }
            kind[i] = here >= high ? 2 : 1;
            if (offsets != nullptr) {
                // The peak of the parabola through the gradient a pixel before, here and a
                // pixel after, across the edge.
                const float before = m(fx - vx, fy - vy), after = m(fx + vx, fy + vy);
                const float curvature = before - 2 * here + after;
                const float t = curvature < 0
                                    ? std::clamp(0.5f * (before - after) / curvature, -0.5f, 0.5f)
                                    : 0.0f;
                offsets->x[i] = t * vx;
                offsets->y[i] = t * vy;
            }
            if (kind[i] == 2) {
                stack.push_back(i);
            }
        }
    }
    std::vector<std::uint8_t> lines(n);
    for (const std::size_t i : stack) {
        lines[i] = 1;
    }
    while (!stack.empty()) {
        const std::size_t i = stack.back();
        stack.pop_back();
        const auto x = static_cast<std::int32_t>(i % w), y = static_cast<std::int32_t>(i / w);
        for (std::int32_t dy = -1; dy <= 1; ++dy) {
            for (std::int32_t dx = -1; dx <= 1; ++dx) {
                const std::int32_t nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= width || ny >= height) {
                    continue;
                }
                const std::size_t j = ny * w + nx;
                if (kind[j] != 0 && lines[j] == 0) {
                    lines[j] = 1;
                    stack.push_back(j);
                }
            }
        }
    }
    ThinInk(lines.data(), width, height);
    return lines;
}

}  // namespace

double PatternScale(std::int32_t pattern) {
    return std::exp2((50.0 - std::clamp(pattern, 0, 50)) / kPatternPerDoubling);
}

EdgeThresholds EdgeThresholdsFor(std::int32_t pattern) {
    const auto scale = static_cast<float>(PatternScale(pattern));
    return {kWeakEdgeAt50 * scale, kStrongEdgeAt50 * scale};
}

std::vector<std::uint8_t> EdgeCentreLines(const std::uint8_t* picture, std::int32_t width,
                                          std::int32_t height, std::int32_t pattern,
                                          LineOffsets* offsets) {
    const EdgeThresholds thresholds = EdgeThresholdsFor(pattern);
    return edgeLines(picture, width, height, kEdgeSigma, thresholds.weak, thresholds.strong,
                     offsets);
}

std::vector<float> EdgeStrength(const std::uint8_t* picture, std::int32_t width,
                                std::int32_t height) {
    const auto w = static_cast<std::size_t>(width);
    const ColourPlanes planes = colourPlanes(picture, w * static_cast<std::size_t>(height));
    const Gradients gradients = gradientsOf(planes, width, height);
    std::vector<float> gradient(planes.grey.size());
    for (std::size_t i = 0; i < gradient.size(); ++i) {
        const float greySquared =
            gradients.greyX[i] * gradients.greyX[i] + gradients.greyY[i] * gradients.greyY[i];
        const float colourSquared =
            kColourWeight * kColourWeight * colourSlopeSquared(gradients, i);
        gradient[i] = std::sqrt(std::max(greySquared, colourSquared)) / 4;
    }
    std::vector<float> strength(gradient.size());
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            float most = 0;
            for (std::int32_t dy = -1; dy <= 1; ++dy) {
                for (std::int32_t dx = -1; dx <= 1; ++dx) {
                    const std::int32_t nx = std::clamp(x + dx, 0, width - 1);
                    const std::int32_t ny = std::clamp(y + dy, 0, height - 1);
                    most = std::max(most, gradient[static_cast<std::size_t>(ny) * w + nx]);
                }
            }
            strength[static_cast<std::size_t>(y) * w + x] = most;
        }
    }
    return strength;
}

}  // namespace orvane::engine
