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

// The edges of the working picture as lines one pixel wide: the grey picture smoothed with a
// Gaussian, its gradient, the pixels where the gradient is largest across the edge, and of
// those the ones joined to a strong edge through edges of at least the low threshold.
std::vector<std::uint8_t> edgeLines(const std::uint8_t* picture, std::int32_t width,
                                    std::int32_t height, double sigma, float low, float high) {
    const auto w = static_cast<std::size_t>(width);
    const std::size_t n = w * static_cast<std::size_t>(height);
    std::vector<float> grey(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = picture + 3 * i;
        grey[i] = 0.114f * p[0] + 0.587f * p[1] + 0.299f * p[2];
    }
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
    // The kernel along the rows (dx 1) or the columns (dy 1), the picture's edge repeated.
    const auto smooth = [&](const std::vector<float>& from, std::vector<float>& to, std::int32_t dx,
                            std::int32_t dy) {
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                float sum = 0;
                for (std::int32_t i = -radius; i <= radius; ++i) {
                    const std::int32_t sx = std::clamp(x + i * dx, 0, width - 1);
                    const std::int32_t sy = std::clamp(y + i * dy, 0, height - 1);
                    sum += kernel[static_cast<std::size_t>(i + radius)] * from[sy * w + sx];
                }
                to[y * w + x] = sum;
            }
        }
    };
    std::vector<float> across(n);
    smooth(grey, across, 1, 0);
    smooth(across, grey, 0, 1);
    const auto g = [&](std::int32_t x, std::int32_t y) {
        return grey[static_cast<std::size_t>(std::clamp(y, 0, height - 1)) * w +
                    static_cast<std::size_t>(std::clamp(x, 0, width - 1))];
    };
    std::vector<float> gx(n), gy(n), magnitude(n);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const float dx = ((g(x + 1, y - 1) + 2 * g(x + 1, y) + g(x + 1, y + 1)) -
                              (g(x - 1, y - 1) + 2 * g(x - 1, y) + g(x - 1, y + 1))) /
                             8;
            const float dy = ((g(x - 1, y + 1) + 2 * g(x, y + 1) + g(x + 1, y + 1)) -
                              (g(x - 1, y - 1) + 2 * g(x, y - 1) + g(x + 1, y - 1))) /
                             8;
            gx[y * w + x] = dx;
            gy[y * w + x] = dy;
            magnitude[y * w + x] = std::sqrt(dx * dx + dy * dy);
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
            const float ux = gx[i] / here, uy = gy[i] / here;
            const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
            if (here < m(fx + ux, fy + uy) || here <= m(fx - ux, fy - uy)) {
                continue;
            }
            // A soft edge (a background out of focus, a shadow's penumbra) climbs its step over
            // many pixels: its steepest slope is a small share of the step across it.
            const float step =
                std::abs(sample(grey, fx + kSharpnessReach * ux, fy + kSharpnessReach * uy) -
                         sample(grey, fx - kSharpnessReach * ux, fy - kSharpnessReach * uy));
            if (here < kMinSharpness * step) {
                continue;
            }
            kind[i] = here >= high ? 2 : 1;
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
                                          std::int32_t height, std::int32_t pattern) {
    const EdgeThresholds thresholds = EdgeThresholdsFor(pattern);
    return edgeLines(picture, width, height, kEdgeSigma, thresholds.weak, thresholds.strong);
}

std::vector<float> EdgeStrength(const std::uint8_t* picture, std::int32_t width,
                                std::int32_t height) {
    const auto w = static_cast<std::size_t>(width);
    std::vector<float> grey(w * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < grey.size(); ++i) {
        const std::uint8_t* p = picture + 3 * i;
        grey[i] = 0.114f * p[0] + 0.587f * p[1] + 0.299f * p[2];
    }
    const auto g = [&](std::int32_t x, std::int32_t y) {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return grey[static_cast<std::size_t>(y) * w + x];
    };
    std::vector<float> gradient(grey.size());
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const float gx = (g(x + 1, y - 1) + 2 * g(x + 1, y) + g(x + 1, y + 1)) -
                             (g(x - 1, y - 1) + 2 * g(x - 1, y) + g(x - 1, y + 1));
            const float gy = (g(x - 1, y + 1) + 2 * g(x, y + 1) + g(x + 1, y + 1)) -
                             (g(x - 1, y - 1) + 2 * g(x, y - 1) + g(x + 1, y - 1));
            gradient[static_cast<std::size_t>(y) * w + x] = std::sqrt(gx * gx + gy * gy) / 4;
        }
    }
    std::vector<float> strength(grey.size());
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
