// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order in which a folder's pictures are taken: by name, with numbers in names compared
// by their value, as people number their files (img2 before img10).

#include <string_view>

namespace orvane::cli {

// True when `a` comes before `b`. The names are compared run by run: a run of ASCII digits
// against a run of digits by its value (leading zeros aside), anything else byte by byte.
// Names equal so far (img2 and img02) fall back to byte order, so that the order is total and
// the same on every run.
bool NaturalLess(std::string_view a, std::string_view b);

}  // namespace orvane::cli
