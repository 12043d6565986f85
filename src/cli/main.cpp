// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-convert: turns BMP and JPEG pictures, or whole folders of them, into coloring pages.

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "cli/converter.h"
#include "cli/options.h"
#include "document/catalogue.h"
#include "fileio/process_guard.h"

int main(int argc, char** argv) {
    // Before anything is opened: no page may get the number of a closed standard stream.
    if (!orvane::fileio::ReserveStandardDescriptors()) {
        return 1;
    }
    // Progress that nobody reads any more (a closed pipe) never stops the conversions: a write
    // to it fails instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    // Ctrl-C, a kill or a closed terminal leaves no temporary file behind.
    orvane::fileio::RemoveTemporariesOnTermination();

    using namespace orvane::cli;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParsedCommand command = ParseCommandLine(args, std::thread::hardware_concurrency());
    if (std::holds_alternative<HelpRequest>(command)) {
        std::cout << UsageText();
        return 0;
    }
    if (std::holds_alternative<VersionRequest>(command)) {
        std::cout << VersionText();
        return 0;
    }
    if (const auto* error = std::get_if<UsageError>(&command)) {
        std::cerr << "orvane-convert: " << error->problem << "\n"
                  << "Try 'orvane-convert --help' for more information.\n";
        return 2;
    }
    // The reasons for failures in the user's language, from the catalogue beside the program
    // (in the build folder) or in the installed data folder (found from the program's folder,
    // then as installed); the usage and the converter's own lines are English in every
    // language.
    ConvertOptions options = std::get<ConvertOptions>(command);
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        folders.push_back(self.parent_path() / "translations");
        folders.push_back((self.parent_path() / ORVANE_DATA_DIR_FROM_PROGRAM / "translations")
                              .lexically_normal());
    }
    folders.emplace_back(ORVANE_DATA_DIR "/translations");
    const std::optional<orvane::document::MessageCatalogue> catalogue =
        orvane::document::UserCatalogue(folders);
    options.catalogue = catalogue ? &*catalogue : nullptr;
    // ORVANE_VECTOR_TARGET names an instruction set (AVX2, SSE4, ...; `orvane_bench
    // --vector-targets` lists them) or "plain": its code makes the pages in place of the
    // processor's best, to measure on one machine how the converter runs on a processor with
    // less. A name the processor does not offer changes nothing.
    if (const char* target = std::getenv("ORVANE_VECTOR_TARGET")) {
        if (const std::optional<orvane::engine::Kernel> kernel =
                orvane::engine::Kernel::Named(target)) {
            options.kernel = *kernel;
        }
    }
    return RunConverter(options, std::cerr, ::isatty(STDERR_FILENO) == 1);
}
