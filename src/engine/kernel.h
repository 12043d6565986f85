// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which code makes the rows of a page, and the vector instruction sets it can run on.
//
// The row loops and the tone row exist twice: as plain C++ and as vector code written once
// for every instruction set (SSSE3, SSE4, AVX2, AVX-512 with and without VBMI on x86-64;
// NEON and SVE on arm64). Both give the same bytes. A Kernel names one of them; the caller
// chooses it and hands it to the engine with the work, so one program may make pages with
// several kernels at once (a test checks each on its own pages) and no choice is kept
// anywhere else.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::engine {

namespace vector_rows {
struct RowLoops;
}

// An instruction set the vector code is compiled for.
struct VectorTarget {
    std::int64_t id = 0;  // a bit of the vector library's target mask
    std::string name;     // "AVX3_DL" (AVX-512 with VBMI), "AVX3", "AVX2", "SSE4", "NEON", ...
    bool operator==(const VectorTarget&) const = default;
};

// The instruction sets compiled in that this processor can run, best first. The last one is
// always there: the library's portable code without vector instructions (SCALAR or EMU128),
// for which the tone row is the plain one. Asks the processor, nothing else.
std::vector<VectorTarget> SupportedVectorTargets();

class Kernel {
public:
    // The plain C++ loops.
    static Kernel Plain() { return Kernel(nullptr); }
    // The vector code of the best instruction set this processor runs.
    static Kernel Best();
    // The vector code of `target` (an id of SupportedVectorTargets()); none for an instruction
    // set that is not compiled in or that this processor cannot run.
    static std::optional<Kernel> ForTarget(std::int64_t target);
    // The kernel of an instruction set named as SupportedVectorTargets() names them (AVX2,
    // SSE4, ...), or "plain"; none for a name this processor does not offer.
    static std::optional<Kernel> Named(std::string_view name);

    bool isPlain() const { return loops_ == nullptr; }
    // The instruction set of the vector code; {0, "plain"} for the plain loops.
    VectorTarget target() const;
    // True when the kernel runs real vector instructions (not the plain loops nor the library's
    // emulated fallback).
    bool vectorInstructions() const;

    // The vector code's loops, null for the plain kernel (vector_rows.h).
    const vector_rows::RowLoops* loops() const { return loops_; }
    bool operator==(const Kernel&) const = default;

private:
    explicit Kernel(const vector_rows::RowLoops* loops) : loops_(loops) {}
    const vector_rows::RowLoops* loops_;
};

}  // namespace orvane::engine
