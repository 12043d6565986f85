// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine's figures against their baselines as medians of paired runs: each pair runs the
// case and its baseline one after the other (in alternating order), and the figure is the
// median of the ratios within the pairs, so that a busy moment of a shared machine falls on
// both sides of a pair alike.

#include <filesystem>
#include <string>
#include <vector>

#include "bench_context.h"
#include "picture/dib.h"

namespace orvane::bench {

struct PairedRatio {
    std::string what;
    double oursMs = 0;      // median time of the case
    double baselineMs = 0;  // median time of the baseline
    double ratio = 0;       // median of the ratios within the pairs
    double target = 0;      // the ratio to stay at or under
};

// Conversion with one and with two threads against a JPEG decode + encode round trip of the
// picture (its JPEG file written into `folder`), and re-toning a page, plain and colorized,
// against a copy of the page; `pairs` pairs each, made in `context`. `toneTarget` is the
// re-toning's target for the instruction set that runs.
std::vector<PairedRatio> MeasurePairedRatios(const picture::DibImage& image,
                                             const std::filesystem::path& folder, int pairs,
                                             double toneTarget, BenchContext& context);

}  // namespace orvane::bench
