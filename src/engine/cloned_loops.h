// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ORVANE_CLONED_LOOP before a function's definition compiles it twice, for AVX2 and for the
// baseline, and the loader picks the one the processor can run. Meant for plain integer row
// loops, which give the same bytes either way. clang (used for fuzzing builds) compiles them
// once, for the baseline.

#if defined(__clang__)
#define ORVANE_CLONED_LOOP
#else
#define ORVANE_CLONED_LOOP __attribute__((target_clones("avx2", "default")))
#endif
