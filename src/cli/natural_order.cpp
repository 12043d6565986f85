// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/natural_order.h"

namespace orvane::cli {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The length of the run of digits at the start of `text`.
std::size_t digitRun(std::string_view text) {
    std::size_t length = 0;
    while (length < text.size() && isDigit(text[length])) {
        ++length;
    }
    return length;
}

}  // namespace

bool NaturalLess(std::string_view a, std::string_view b) {
    std::string_view restA = a;
    std::string_view restB = b;
    while (!restA.empty() && !restB.empty()) {
        const std::size_t digitsA = digitRun(restA);
        const std::size_t digitsB = digitRun(restB);
        if (digitsA > 0 && digitsB > 0) {
            // Numbers of any length: without their leading zeros, a longer one is larger, and
            // one as long compares digit by digit.
            std::string_view numberA = restA.substr(0, digitsA);
            std::string_view numberB = restB.substr(0, digitsB);
            numberA.remove_prefix(std::min(numberA.find_first_not_of('0'), numberA.size()));
            numberB.remove_prefix(std::min(numberB.find_first_not_of('0'), numberB.size()));
            if (numberA.size() != numberB.size()) {
                return numberA.size() < numberB.size();
            }
            if (const int order = numberA.compare(numberB); order != 0) {
                return order < 0;
            }
            restA.remove_prefix(digitsA);
            restB.remove_prefix(digitsB);
            continue;
        }
        if (restA.front() != restB.front()) {
            return static_cast<unsigned char>(restA.front()) <
                   static_cast<unsigned char>(restB.front());
        }
        restA.remove_prefix(1);
        restB.remove_prefix(1);
    }
    if (restA.empty() != restB.empty()) {
        return restA.empty();
    }
    return a < b;
}

}  // namespace orvane::cli
