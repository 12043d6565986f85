// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>

namespace orvane::engine {

// Spreads indexed work over threads that are joined before the call returns. RunBands gives each
// band its own thread and stores each failure in that band's slot, so no lock is needed; the slots
// are declared outside the block that joins the threads, and so outlive them. RunJobs lets a few
// threads draw indices from one shared counter instead.
void RunBands(std::int32_t count, const std::function<void(std::int32_t)>& band) {
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(std::max(count, 1)));
    std::vector<std::int32_t> leftOver;
    {
        Workers workers;
        for (std::int32_t i = 1; i < count; ++i) {
            const bool started = workers.start([&band, &failures, i] {
                try {
                    band(i);
                } catch (...) {
                    failures[static_cast<std::size_t>(i)] = std::current_exception();
                }
            });
            if (!started) {
                leftOver.push_back(i);
            }
        }
        band(0);
        for (const std::int32_t i : leftOver) {
            band(i);
        }
        workers.joinAll();
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

void RunJobs(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& job,
             const std::function<void(std::size_t)>& finished) {
    std::atomic<std::size_t> next{0};
    std::mutex finishing;
    const auto work = [&] {
        // The atomic increment gives each index to one thread; every thread stops at its first
        // index past the end.
        for (std::size_t i = next++; i < count; i = next++) {
            job(i);
            const std::lock_guard lock(finishing);
            finished(i);
        }
    };
    const std::size_t wanted =
        std::min<std::size_t>(std::max(1u, threads), std::max<std::size_t>(1, count));
    // Declared after the counter and the mutex, so it is destroyed, and its threads joined, before
    // them.
    Workers workers;
    for (std::size_t t = 1; t < wanted; ++t) {
        if (!workers.start(work)) {
            break;  // the threads there are take the jobs
        }
    }
    work();
    workers.joinAll();
}

}  // namespace orvane::engine
