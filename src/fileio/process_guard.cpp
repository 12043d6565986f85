// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/process_guard.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "fileio/temporaries.h"

namespace orvane::fileio {
namespace {

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void removeTemporariesAndEnd(int signal) {
    const int savedErrno = errno;
    temporaries::RemoveAll();
    // Installed with SA_RESETHAND, so the default action is back; the signal raised again is
    // blocked until this handler returns, and then ends the process.
    ::raise(signal);
    errno = savedErrno;
}

}  // namespace

bool ReserveStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // The lower descriptors are all open by now, so open() gives exactly this one.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened < 0) {
            return false;
        }
        if (opened != fd) {
            const bool moved = ::dup2(opened, fd) == fd;
            ::close(opened);
            if (!moved) {
                return false;
            }
        }
    }
    return true;
}

void RemoveTemporariesOnTermination() {
    struct sigaction action {};
    action.sa_handler = removeTemporariesAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : kTerminationSignals) {
        sigaddset(&action.sa_mask, signal);
    }
    for (const int signal : kTerminationSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
            continue;
        }
        ::sigaction(signal, &action, nullptr);
    }
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace orvane::fileio
