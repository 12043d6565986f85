// SPDX-License-Identifier: GPL-3.0-or-later
#include "concurrency/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace orvane::concurrency {
namespace {

// A gate that tasks wait at until the test opens it.
class Gate {
public:
    void wait() {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    void waitForWaiting(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return waiting_ >= count; });
    }
    void open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = 0;
    bool open_ = false;
};

TEST(WorkerPool, handsWorkOnlyToWorkersThatAreFree) {
    WorkerPool pool(2);
    Gate gate;
    std::atomic<int> ran{0};
    const auto task = [&] {
        gate.wait();
        ++ran;
    };
    Helpers first;
    EXPECT_EQ(pool.startOnFree(3, task, first), 2u) << "two workers, so two of three";
    gate.waitForWaiting(2);
    Helpers refused;
    EXPECT_EQ(pool.startOnFree(1, task, refused), 0u)
        << "both are busy: nothing is queued for later";
    gate.open();
    first.wait();
    EXPECT_EQ(ran.load(), 2);
    // Once the caller has seen them end they are free again, both of them.
    Helpers again;
    EXPECT_EQ(pool.startOnFree(
                  2, [&] { ++ran; }, again),
              2u);
    again.wait();
    EXPECT_EQ(ran.load(), 4);
}

TEST(WorkerPool, runsEveryTaskOnItsOwnFewThreads) {
    // Many small pieces of work handed out one after another run on the pool's threads, not
    // on a thread each.
    WorkerPool pool(3);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    for (int i = 0; i < 500; ++i) {
        Helpers helpers;
        EXPECT_EQ(pool.startOnFree(
                      3,
                      [&] {
                          const std::lock_guard lock(mutex);
                          threads.insert(std::this_thread::get_id());
                      },
                      helpers),
                  3u);
    }
    EXPECT_EQ(threads.size(), 3u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(WorkerPool, withoutWorkersTakesNothingAndHelpersWaitForTheirWork) {
    WorkerPool none(0);
    EXPECT_EQ(none.size(), 0u);
    Helpers nobody;
    EXPECT_EQ(none.startOnFree(
                  4, [] { ADD_FAILURE() << "no worker may run it"; }, nobody),
              0u);

    // Helpers that go away wait for the work they took.
    WorkerPool pool(1);
    std::atomic<bool> done{false};
    {
        Helpers helper;
        ASSERT_EQ(pool.startOnFree(
                      1,
                      [&] {
                          std::this_thread::sleep_for(std::chrono::milliseconds(20));
                          done = true;
                      },
                      helper),
                  1u);
    }
    EXPECT_TRUE(done.load());
}

}  // namespace
}  // namespace orvane::concurrency
