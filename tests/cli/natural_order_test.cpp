// SPDX-License-Identifier: GPL-3.0-or-later
// The order of a folder's pictures: names with numbers compared by their value.

#include "cli/natural_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orvane::cli {
namespace {

TEST(NaturalOrder, sortsNumbersInNamesByTheirValue) {
    // Anything but a number compares by its bytes: "." and " " come before digits.
    const std::vector<std::string> expected = {
        "img.jpg",     "img1.jpg",       "img02.jpg",
        "img2.jpg",    "img10.jpg",      "img10a.jpg",
        "img10b.jpg",  "img100.jpg",     "img18446744073709551616.jpg",
        "imga.jpg",    "page 3 (2).jpg", "page 3.jpg",
        "page 20.jpg", "写真2.jpg",      "写真11.jpg",
    };
    std::vector<std::string> names(expected.rbegin(), expected.rend());
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
    EXPECT_EQ(names, expected);
}

// A strict weak order: never both ways, never a name before itself, and names that differ
// only in leading zeros still have one order.
TEST(NaturalOrder, isAStrictTotalOrder) {
    const std::vector<std::string> names = {"a",  "a0", "a00", "a01", "a1", "a1b", "a1.jpg",
                                            "A1", "",   "1",   "01",  "b",  "a 1", "a1 "};
    for (const std::string& a : names) {
        EXPECT_FALSE(NaturalLess(a, a)) << a;
        for (const std::string& b : names) {
            if (a != b) {
                EXPECT_NE(NaturalLess(a, b), NaturalLess(b, a)) << a << " / " << b;
            }
            for (const std::string& c : names) {
                if (NaturalLess(a, b) && NaturalLess(b, c)) {
                    EXPECT_TRUE(NaturalLess(a, c)) << a << " < " << b << " < " << c;
                }
            }
        }
    }
}

}  // namespace
}  // namespace orvane::cli
