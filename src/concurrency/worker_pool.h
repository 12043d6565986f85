// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pool of worker threads that lives as long as its owner (the program, or one run of the
// converter) and takes work from every thread that hands it some, so that sharing work costs
// no thread creation and work handed in from several places at once never runs on more
// threads than the pool has.
//
// Work is only ever handed to a worker that is free at that moment: the pool queues nothing
// for later. Whoever shares work does its own share on the calling thread and takes back what
// no free worker took (RunBands, RunJobs), so work that waits for other work of the same pool
// cannot wait for a worker that never comes.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orvane::concurrency {

// The number of threads the processor runs at once, at least 1.
unsigned HardwareThreads();

class WorkerPool;

// The workers that took a piece of work (WorkerPool::startOnFree), for the thread that handed
// it out to wait for: wait() returns once each of them has finished it and is free again, so
// that the next work handed out finds them free. Going away, it waits too.
class Helpers {
public:
    Helpers() = default;
    ~Helpers() { wait(); }
    Helpers(const Helpers&) = delete;
    Helpers& operator=(const Helpers&) = delete;

    void wait();

private:
    friend class WorkerPool;
    void finishedOne();

    std::mutex mutex_;
    std::condition_variable ended_;
    unsigned running_ = 0;
};

class WorkerPool {
public:
    // A pool of up to `workers` threads besides the threads that hand it work (0: none, and
    // all work stays on the calling threads). The threads start when work is first handed
    // out; those the system refuses to start are left out.
    explicit WorkerPool(unsigned workers);
    // Ends the threads; no work may be running (every Helpers waited for).
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The threads the pool was made for (the calling thread not counted).
    unsigned size() const { return size_; }

    // Hands `task` to up to `count` workers that are free now, each running it once, and
    // returns how many took it (0 when none is free); `helpers` is how the caller waits for
    // them. A worker that takes it starts at once, without waiting for other work. `task`
    // must not throw.
    unsigned startOnFree(unsigned count, const std::function<void()>& task, Helpers& helpers);

private:
    struct Task {
        std::function<void()> work;
        Helpers* helpers;
    };
    void startThreads();
    void work();

    const unsigned size_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;  // each one promised to a free worker
    std::vector<std::thread> threads_;
    unsigned free_ = 0;  // started workers neither running nor promised a task
    bool started_ = false;
    bool stopping_ = false;
};

}  // namespace orvane::concurrency
