// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which code makes the rows of a page, and the vector instruction sets it can run on.
//
// The row loops and the tone row exist twice: as plain C++ and as vector code written once
// for every instruction set (SSSE3, SSE4, AVX2, AVX-512 with and without VBMI on x86-64;
// NEON and SVE on arm64) and chosen at run time for the processor. Both give the same bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::engine {

// Best takes the vector code of the best instruction set this processor offers, or of the one
// named by the environment variable ORVANE_VECTOR_TARGET (e.g. AVX2, SSE4: a whole program
// measured as it runs on a processor with less) or forced by ForceVectorTarget; Plain always
// takes the plain code.
enum class Kernel { Best, Plain };

// An instruction set the vector code is compiled for.
struct VectorTarget {
    std::int64_t id = 0;  // a bit of the vector library's target mask
    std::string name;     // "AVX3_DL" (AVX-512 with VBMI), "AVX3", "AVX2", "SSE4", "NEON", ...
};

// The instruction sets compiled in that this processor can run, best first. The last one is
// always there: the library's portable code without vector instructions (SCALAR or EMU128),
// for which the tone row is the plain one.
std::vector<VectorTarget> SupportedVectorTargets();

// The instruction set that Kernel::Best runs now.
VectorTarget ActiveVectorTarget();

// Makes Kernel::Best run `target` (one of SupportedVectorTargets()) from now on, as if the
// processor offered nothing better; id 0 goes back to the processor's best. For tests and
// benchmarks, which measure and check every instruction set on one machine; not to be called
// while pages are being made.
void ForceVectorTarget(std::int64_t id);

// True when Kernel::Best runs real vector instructions (not the emulated fallback).
bool VectorKernelAvailable();

}  // namespace orvane::engine
