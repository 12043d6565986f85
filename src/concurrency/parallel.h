// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work shared by the calling thread and the free workers of a pool: the bands of one run, and
// many jobs run a few at a time.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "concurrency/worker_pool.h"

namespace orvane::concurrency {

// Runs band(i) for every i from 0 to count − 1, each once: band 0 on the calling thread, the
// others on up to `threads` − 1 workers of `pool` that are free (none when `pool` is null), and
// on the calling thread once band 0 is done, whatever no worker has taken. Returns when every
// band that was started has ended. When a band throws, no further band starts; the exception
// of band 0, else the first one of another band, is thrown again once the others have ended.
void RunBands(WorkerPool* pool, std::int32_t threads, std::int32_t count,
              const std::function<void(std::int32_t)>& band);

// Runs job(i) for every i from 0 to count − 1, each once, on the calling thread and up to
// `threads` − 1 workers of `pool` that are free (fewer when there are fewer jobs; none when
// `pool` is null). Jobs are taken in the order of i as threads come free, so the jobs before a
// running job are all running or done. After each job, finished(i) is called with no other
// call of `finished` running at the same time, so it may count and report without locks of
// its own. Returns when every job has finished. `job` and `finished` must not throw.
void RunJobs(WorkerPool* pool, unsigned threads, std::size_t count,
             const std::function<void(std::size_t)>& job,
             const std::function<void(std::size_t)>& finished);

}  // namespace orvane::concurrency
