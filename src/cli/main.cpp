// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-convert: turns BMP and JPEG pictures, or whole folders of them, into coloring pages.

#include <unistd.h>

#include <iostream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "cli/converter.h"
#include "cli/options.h"

int main(int argc, char** argv) {
    using namespace orvane::cli;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParsedCommand command = ParseCommandLine(args, std::thread::hardware_concurrency());
    if (std::holds_alternative<HelpRequest>(command)) {
        std::cout << UsageText();
        return 0;
    }
    if (const auto* error = std::get_if<UsageError>(&command)) {
        std::cerr << "orvane-convert: " << error->problem << "\n"
                  << "Try 'orvane-convert --help' for more information.\n";
        return 2;
    }
    return RunConverter(std::get<ConvertOptions>(command), std::cerr, ::isatty(STDERR_FILENO) == 1);
}
