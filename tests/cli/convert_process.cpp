// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "support/test_support.h"

namespace orvane::testing {

// Starts the converter program as a child process, watches it and gathers what it leaves. The
// constructor forks with the chosen streams and leaves pid_ at -1 when the setup fails, running()
// polls and collects the exit status once, wait() turns that status and the captured files into a
// ProcessResult, and the destructor kills a child not yet collected and deletes the files. reaped_
// ties them together: once it is set, the process number no longer belongs to the child, so no
// signal or wait may go to it.
ConverterProcess::ConverterProcess(const std::vector<std::string>& args,
                                   const ProcessOptions& options) {
    // Everything the child needs is made before the fork; after it, the child only moves
    // descriptors, changes folder and rights, and runs the program.
    std::vector<std::string> argvStrings{ORVANE_CONVERT_PATH};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    // Pointers are taken only once argvStrings is complete: a later insertion could move the
    // strings and leave argv pointing at freed memory.
    std::vector<char*> argv;
    for (std::string& arg : argvStrings) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    // The inherited environment, less the variables given, then the variables given: the C
    // locale, in which the program's messages are its own Japanese words whatever the
    // caller's language, and over it those of the options.
    const auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> given{"LANG=C.UTF-8", "LANGUAGE=", "LC_ALL=", "LC_MESSAGES="};
    for (const std::string& entry : options.environment) {
        const auto same = std::find_if(given.begin(), given.end(), [&](const std::string& g) {
            return nameOf(g) == nameOf(entry);
        });
        // A name is kept once and the caller's entry wins: LANG=ja_JP.UTF-8 would overwrite
        // LANG=C.UTF-8 in place, while a name not yet listed is appended.
        if (same != given.end()) {
            *same = entry;
        } else {
            given.push_back(entry);
        }
    }
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view entry(*variable);
        if (std::none_of(given.begin(), given.end(),
                         [&](const std::string& g) { return nameOf(g) == nameOf(entry); })) {
            environment.emplace_back(entry);
        }
    }
    environment.insert(environment.end(), given.begin(), given.end());
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    // With O_CLOEXEC the originals vanish at execve, while the copies that dup2 makes at 0, 1 and
    // 2 do not carry the flag and stay open.
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    int errFd = -1;
    if (options.err == ErrorStream::Captured) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "orvane-convert-err-XXXXXX").string();
        errFd = ::mkostemp(pattern.data(), O_CLOEXEC);
        // mkostemp has replaced the X's in the pattern, so the name is saved only after the call;
        // wait() reads the file under it and the destructor removes it.
        errFile_ = pattern;
    } else if (options.err == ErrorStream::ClosedPipe) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            ::close(ends[0]);  // nobody will ever read
            errFd = ends[1];
        }
    }
    // Without capture outFd is the same descriptor as null, so it must not be closed a second time
    // at the end.
    int outFd = null;
    if (options.captureStdout) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "orvane-convert-out-XXXXXX").string();
        outFd = ::mkostemp(pattern.data(), O_CLOEXEC);
        outFile_ = pattern;
    }
    if (null < 0 || outFd < 0 || (options.err != ErrorStream::Closed && errFd < 0)) {
        ADD_FAILURE() << "cannot set up the child's streams";
        return;
    }
    const std::string folder = options.folder.string();
    // Only root can switch accounts; for another user the flag has no effect and the child keeps
    // the test's rights.
    const bool dropRights = options.unprivileged && ::geteuid() == 0;

    pid_ = ::fork();
    if (pid_ == 0) {
        const auto place = [&](int fd, bool closed, int from) {
            if (closed) {
                ::close(fd);
            } else {
                ::dup2(from, fd);
            }
        };
        place(0, options.closeStdin, null);
        place(1, options.closeStdout, outFd);
        place(2, options.err == ErrorStream::Closed, errFd);
        const rlimit fileSize{options.fileSizeLimit.value_or(RLIM_INFINITY),
                              options.fileSizeLimit.value_or(RLIM_INFINITY)};
        // The order matters: the folder is entered and the limit set with the test's own rights,
        // and the group changes before the user, because after setuid the process may no longer
        // change its group. A failing step skips the start and ends in status 127.
        if ((folder.empty() || ::chdir(folder.c_str()) == 0) &&
            (!options.fileSizeLimit || ::setrlimit(RLIMIT_FSIZE, &fileSize) == 0) &&
            (!dropRights || (::setgid(65534) == 0 && ::setuid(65534) == 0))) {
            // Whatever the test process ignores, the program starts as from a shell.
            ::signal(SIGPIPE, SIG_DFL);
            ::signal(SIGXFSZ, SIG_DFL);
            ::execve(argv[0], argv.data(), envp.data());
        }
        ::_exit(127);
    }
    if (pid_ < 0) {
        ADD_FAILURE() << "cannot fork";
    }
    ::close(null);
    if (errFd >= 0) {
        ::close(errFd);
    }
    if (options.captureStdout && outFd >= 0) {
        ::close(outFd);
    }
}

ConverterProcess::~ConverterProcess() {
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &rawStatus_, 0);
    }
    for (const std::filesystem::path& file : {errFile_, outFile_}) {
        if (!file.empty()) {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
    }
}

bool ConverterProcess::running() {
    if (pid_ <= 0 || reaped_) {
        return false;
    }
    // With WNOHANG waitpid returns 0 while the child runs and its number once it has ended; that
    // one call also frees the number.
    if (::waitpid(pid_, &rawStatus_, WNOHANG) == pid_) {
        reaped_ = true;
    }
    return !reaped_;
}

ProcessResult ConverterProcess::wait(std::chrono::seconds limit) {
    ProcessResult result;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &rawStatus_, 0);
            reaped_ = true;
            ADD_FAILURE() << "orvane-convert did not end within " << limit.count() << " s";
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Reached when the child never started: running() was false at once, and status stays -1.
    if (!reaped_) {
        return result;
    }
    if (WIFEXITED(rawStatus_)) {
        result.status = WEXITSTATUS(rawStatus_);
    } else if (WIFSIGNALED(rawStatus_)) {
        result.signal = WTERMSIG(rawStatus_);
    }
    if (!errFile_.empty()) {
        const auto bytes = ReadBytes(errFile_);
        result.err.assign(bytes.begin(), bytes.end());
    }
    if (!outFile_.empty()) {
        const auto bytes = ReadBytes(outFile_);
        result.out.assign(bytes.begin(), bytes.end());
    }
    return result;
}

ProcessResult RunConverterProcess(const std::vector<std::string>& args,
                                  const ProcessOptions& options) {
    // The result holds copies of the captured text, so it outlives the files that the destructor
    // removes on return.
    ConverterProcess process(args, options);
    return process.wait();
}

}  // namespace orvane::testing
