// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ORVANE_CLONED_LOOP before a function's definition compiles it twice, for AVX2 and for the
// baseline, and the loader picks the one the processor can run. Meant for plain integer row
// loops, which give the same bytes either way. clang (used for fuzzing builds) and processors
// other than x86-64 (arm64) compile them once, for the baseline.

#if defined(__x86_64__) && !defined(__clang__)
#define ORVANE_CLONED_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define ORVANE_CLONED_LOOP
#endif
