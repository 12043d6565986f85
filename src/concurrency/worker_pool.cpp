// SPDX-License-Identifier: GPL-3.0-or-later
#include "concurrency/worker_pool.h"

#include <algorithm>
#include <system_error>

namespace orvane::concurrency {

unsigned HardwareThreads() {
    return std::max(1u, std::thread::hardware_concurrency());
}

void Helpers::wait() {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] { return running_ == 0; });
}

void Helpers::finishedOne() {
    const std::lock_guard lock(mutex_);
    if (--running_ == 0) {
        ended_.notify_all();
    }
}

WorkerPool::WorkerPool(unsigned workers) : size_(workers) {}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void WorkerPool::startThreads() {
    started_ = true;
    threads_.reserve(size_);
    for (unsigned i = 0; i < size_; ++i) {
        try {
            threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            break;  // the threads there are do the work
        }
        ++free_;
    }
}

unsigned WorkerPool::startOnFree(unsigned count, const std::function<void()>& task,
                                 Helpers& helpers) {
    if (count == 0 || size_ == 0) {
        return 0;
    }
    unsigned taken = 0;
    {
        const std::lock_guard lock(mutex_);
        if (!started_) {
            startThreads();
        }
        taken = std::min(count, free_);
        if (taken == 0) {
            return 0;
        }
        free_ -= taken;
        {
            const std::lock_guard counting(helpers.mutex_);
            helpers.running_ += taken;
        }
        for (unsigned i = 0; i < taken; ++i) {
            tasks_.push_back({task, &helpers});
        }
    }
    for (unsigned i = 0; i < taken; ++i) {
        wake_.notify_one();
    }
    return taken;
}

void WorkerPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // A task in the queue has a free worker promised to it, so the queue is emptied
        // before the pool stops.
        wake_.wait(lock, [this] { return !tasks_.empty() || stopping_; });
        if (tasks_.empty()) {
            return;
        }
        Helpers* helpers = tasks_.front().helpers;
        {
            const std::function<void()> task = std::move(tasks_.front().work);
            tasks_.pop_front();
            lock.unlock();
            task();
        }
        lock.lock();
        ++free_;
        // Free before the caller learns that the work has ended, so that its next work finds
        // this worker free; the caller's Helpers is not touched after this.
        lock.unlock();
        helpers->finishedOne();
        lock.lock();
    }
}

}  // namespace orvane::concurrency
