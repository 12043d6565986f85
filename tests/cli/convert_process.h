// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real orvane-convert as a child process, started with the standard streams, the working
// folder and the rights that a test needs.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvane::testing {

// What becomes of the child's standard error.
enum class ErrorStream {
    Captured,    // a file, read back into ProcessResult::err
    Closed,      // descriptor 2 closed, as by 2>&-
    ClosedPipe,  // a pipe whose reading end is already closed, as at the end of | head
};

struct ProcessOptions {
    std::filesystem::path folder;  // the working folder; the test's own when empty
    ErrorStream err = ErrorStream::Captured;
    bool closeStdin = false;     // descriptor 0 closed; else /dev/null
    bool closeStdout = false;    // descriptor 1 closed; else /dev/null, or:
    bool captureStdout = false;  // a file, read back into ProcessResult::out
    // Run as the "nobody" account when the test runs as root, so that permissions hold.
    bool unprivileged = false;
    // Variables set for the child ("NAME=value"), over those it inherits and over the C locale
    // it is given by default.
    std::vector<std::string> environment;
    // The largest file the child may write, in bytes (as by ulimit -f); none when empty.
    std::optional<std::uint64_t> fileSizeLimit;
};

struct ProcessResult {
    int status = -1;  // the exit status; -1 when a signal ended the child
    int signal = 0;   // the signal that ended it, else 0
    std::string err;  // what it wrote to standard error (ErrorStream::Captured)
    std::string out;  // what it wrote to standard output (captureStdout)
};

class ConverterProcess {
public:
    // Starts orvane-convert with `args`.
    ConverterProcess(const std::vector<std::string>& args, const ProcessOptions& options = {});
    // Kills the child if it is still running.
    ~ConverterProcess();
    ConverterProcess(const ConverterProcess&) = delete;
    ConverterProcess& operator=(const ConverterProcess&) = delete;

    pid_t pid() const { return pid_; }
    // True while the child has not ended.
    bool running();
    // Waits for the child to end. A child still running after `limit` is killed and the test
    // fails: the program hangs.
    ProcessResult wait(std::chrono::seconds limit = std::chrono::seconds(300));

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int rawStatus_ = 0;
    std::filesystem::path errFile_;
    std::filesystem::path outFile_;
};

// Starts the program and waits for it.
ProcessResult RunConverterProcess(const std::vector<std::string>& args,
                                  const ProcessOptions& options = {});

}  // namespace orvane::testing
