// SPDX-License-Identifier: GPL-3.0-or-later
#include "concurrency/parallel.h"

#include <algorithm>
#include <exception>
#include <mutex>

namespace orvane::concurrency {

namespace {

// Work numbered [next, count) that the calling thread and the workers it is shared with claim
// one number at a time.
class Claims {
public:
    Claims(std::size_t first, std::size_t count, const std::function<void(std::size_t)>& work)
        : next_(first), count_(count), work_(work) {}

    // Claims numbers and runs them until none is left or the work has stopped. The first
    // exception stops the work and is kept.
    void run() {
        for (;;) {
            std::size_t i = 0;
            {
                const std::lock_guard lock(mutex_);
                if (stopped_ || next_ >= count_) {
                    return;
                }
                i = next_++;
            }
            try {
                work_(i);
            } catch (...) {
                stop(std::current_exception());
            }
        }
    }

    // No number is claimed any more; `failure`, when there is one, is kept if it is the first.
    void stop(std::exception_ptr failure = nullptr) {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        if (failure && !failure_) {
            failure_ = std::move(failure);
        }
    }

    std::exception_ptr failure() {
        const std::lock_guard lock(mutex_);
        return failure_;
    }

private:
    std::mutex mutex_;
    std::size_t next_;
    const std::size_t count_;
    const std::function<void(std::size_t)>& work_;
    bool stopped_ = false;
    std::exception_ptr failure_;
};

// Shares the numbers [first, count) with up to `helpers` free workers of `pool`, runs
// `before` on the calling thread, then claims what is left; returns the first exception of
// the shared work once every worker has ended (the exception of `before` goes first).
std::exception_ptr share(WorkerPool* pool, std::size_t helpers, std::size_t first,
                         std::size_t count, const std::function<void(std::size_t)>& work,
                         const std::function<void()>& before) {
    Claims claims(first, count, work);
    Helpers workers;
    if (pool != nullptr && helpers > 0 && first < count) {
        const auto wanted = static_cast<unsigned>(std::min<std::size_t>(helpers, count - first));
        pool->startOnFree(
            wanted, [&claims] { claims.run(); }, workers);
    }
    std::exception_ptr beforeFailed;
    try {
        before();
    } catch (...) {
        beforeFailed = std::current_exception();
        claims.stop();
    }
    claims.run();
    workers.wait();
    return beforeFailed ? beforeFailed : claims.failure();
}

}  // namespace

void RunBands(WorkerPool* pool, std::int32_t threads, std::int32_t count,
              const std::function<void(std::int32_t)>& band) {
    if (count <= 0) {
        return;
    }
    const auto helpers = static_cast<std::size_t>(std::max(threads, 1) - 1);
    const std::function<void(std::size_t)> other = [&band](std::size_t i) {
        band(static_cast<std::int32_t>(i));
    };
    const std::exception_ptr failed =
        share(pool, helpers, 1, static_cast<std::size_t>(count), other, [&band] { band(0); });
    if (failed) {
        std::rethrow_exception(failed);
    }
}

void RunJobs(WorkerPool* pool, unsigned threads, std::size_t count,
             const std::function<void(std::size_t)>& job,
             const std::function<void(std::size_t)>& finished) {
    std::mutex finishing;
    const std::function<void(std::size_t)> one = [&](std::size_t i) {
        job(i);
        const std::lock_guard lock(finishing);
        finished(i);
    };
    // The calling thread takes a job itself, so there is no helper for a lone job (which then
    // runs where the caller runs it, as a program's main thread runs a lone picture).
    const std::size_t helpers =
        std::min<std::size_t>(std::max(threads, 1u) - 1, count > 0 ? count - 1 : 0);
    // Nothing of these throws (the contract of `job` and `finished`).
    share(pool, helpers, 0, count, one, [] {});
}

}  // namespace orvane::concurrency
