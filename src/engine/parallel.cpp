// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/parallel.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace orvane::engine {

void RunJobs(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& job,
             const std::function<void(std::size_t)>& finished) {
    std::atomic<std::size_t> next{0};
    std::mutex finishing;
    const auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            job(i);
            const std::lock_guard lock(finishing);
            finished(i);
        }
    };
    const std::size_t wanted =
        std::min<std::size_t>(std::max(1u, threads), std::max<std::size_t>(1, count));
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
