// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work shared by threads: the threads of one run, and many jobs run a few at a time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace orvane::engine {

// Threads that are joined when the object goes, however its scope is left: a run's threads
// never outlive the run.
class Workers {
public:
    Workers() = default;
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
    ~Workers() { joinAll(); }

    // Starts `work` on a new thread; false when no thread could be started.
    template <typename Work>
    bool start(Work&& work) {
        try {
            threads_.emplace_back(std::forward<Work>(work));
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }
    void joinAll() {
        for (std::thread& thread : threads_) {
            thread.join();
        }
        threads_.clear();
    }

private:
    std::vector<std::thread> threads_;
};

// Runs band(i) for every i from 0 to count − 1, each once: bands 1.. on threads of their own,
// band 0 on the calling thread, then on it too any band no thread could be started for.
// Returns when every band has ended; an exception of band 0 leaves at once (after the others
// have ended), and the first exception of another band is thrown again then.
void RunBands(std::int32_t count, const std::function<void(std::int32_t)>& band);

// Runs job(i) for every i from 0 to count − 1, each once, on up to `threads` threads (the
// calling thread among them; fewer when there are fewer jobs, and fewer when no more threads
// can be started). Jobs are taken in the order of i as threads come free. After each job,
// finished(i) is called with no other call of `finished` running at the same time, so it may
// count and report without locks of its own. Returns when every job has finished. `job` and
// `finished` must not throw.
void RunJobs(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& job,
             const std::function<void(std::size_t)>& finished);

}  // namespace orvane::engine
