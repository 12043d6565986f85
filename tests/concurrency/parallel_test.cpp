// SPDX-License-Identifier: GPL-3.0-or-later
#include "concurrency/parallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "concurrency/row_queue.h"

namespace orvane::concurrency {
namespace {

// Counts the pieces of work running at once and keeps the most it saw.
class Overlap {
public:
    void enter() {
        const int now = ++running_;
        int seen = most_.load();
        while (now > seen && !most_.compare_exchange_weak(seen, now)) {
        }
    }
    void leave() { --running_; }
    int most() const { return most_.load(); }

private:
    std::atomic<int> running_{0};
    std::atomic<int> most_{0};
};

TEST(RunBands, runsEveryBandOnceAndBandZeroOnTheCallingThread) {
    WorkerPool pool(3);
    for (WorkerPool* shared : {static_cast<WorkerPool*>(nullptr), &pool}) {
        for (const std::int32_t threads : {1, 2, 4, 9}) {
            for (const std::int32_t count : {1, 2, 7}) {
                SCOPED_TRACE(::testing::Message() << (shared ? "pool" : "no pool") << ", threads "
                                                  << threads << ", bands " << count);
                std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
                std::thread::id bandZero;
                RunBands(shared, threads, count, [&](std::int32_t i) {
                    if (i == 0) {
                        bandZero = std::this_thread::get_id();
                    }
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    ++runs[static_cast<std::size_t>(i)];
                });
                for (const std::atomic<int>& run : runs) {
                    EXPECT_EQ(run.load(), 1);
                }
                EXPECT_EQ(bandZero, std::this_thread::get_id());
            }
        }
    }
}

TEST(RunBands, passesOnTheFailureOfBandZeroFirstOnceTheOthersHaveEnded) {
    WorkerPool pool(3);
    struct Case {
        const char* name;
        std::int32_t failing;  // the band that throws; −1 for none
        const char* thrown;
    };
    for (const Case& c : {Case{"band 0", 0, "band 0"}, Case{"another band", 2, "band 2"},
                          Case{"band 0 and others", -1, "band 0"}}) {
        SCOPED_TRACE(c.name);
        std::atomic<int> running{0};
        try {
            RunBands(&pool, 4, 4, [&](std::int32_t i) {
                ++running;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                --running;
                if (i == c.failing || (c.failing < 0 && (i == 0 || i == 3))) {
                    throw std::runtime_error("band " + std::to_string(i));
                }
            });
            ADD_FAILURE() << "nothing was thrown";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.thrown);
        }
        EXPECT_EQ(running.load(), 0) << "every band had ended";
    }
}

TEST(RunJobs, sharesOnePoolWithTheBandsOfEveryJobWithoutMoreThreadsThanItHas) {
    // As the converter runs: jobs a few at a time, each sharing its bands with the same pool.
    // However many jobs and bands ask for threads, no more work runs at once than the pool's
    // workers and the calling thread, and every band of every job runs once.
    WorkerPool pool(3);
    Overlap overlap;
    constexpr std::size_t kJobs = 12;
    constexpr std::int32_t kBands = 5;
    std::vector<std::atomic<int>> bands(kJobs * kBands);
    std::vector<std::size_t> finished;
    RunJobs(
        &pool, 4, kJobs,
        [&](std::size_t job) {
            RunBands(&pool, kBands, kBands, [&](std::int32_t band) {
                overlap.enter();
                std::this_thread::sleep_for(std::chrono::microseconds(300));
                ++bands[job * kBands + static_cast<std::size_t>(band)];
                overlap.leave();
            });
        },
        [&](std::size_t job) { finished.push_back(job); });
    EXPECT_LE(overlap.most(), 4);
    for (const std::atomic<int>& band : bands) {
        EXPECT_EQ(band.load(), 1);
    }
    std::sort(finished.begin(), finished.end());
    for (std::size_t i = 0; i < kJobs; ++i) {
        ASSERT_EQ(finished[i], i);
    }
}

TEST(RunJobs, runsALoneJobOnTheCallingThread) {
    // As a program's main thread converts a lone picture: not on a worker, whose memory arenas
    // and caches are not the caller's.
    WorkerPool pool(3);
    std::thread::id ran;
    RunJobs(
        &pool, 4, 1, [&](std::size_t) { ran = std::this_thread::get_id(); }, [](std::size_t) {});
    EXPECT_EQ(ran, std::this_thread::get_id());
}

TEST(RunJobs, takesJobsInOrderSoThatAJobMayWaitForTheOneBefore) {
    // Each job waits until the one before it has started: that only ends if a job is never
    // taken before the jobs ahead of it.
    WorkerPool pool(5);
    constexpr std::size_t kJobs = 40;
    std::vector<std::atomic<bool>> started(kJobs);
    std::size_t calls = 0;
    RunJobs(
        &pool, 6, kJobs,
        [&](std::size_t i) {
            started[i] = true;
            while (i > 0 && !started[i - 1].load()) {
                std::this_thread::yield();
            }
        },
        [&](std::size_t) { ++calls; });
    EXPECT_EQ(calls, kJobs);
}

// Rows 0, 1, 2, ... as one byte each, produced on a worker.
TEST(PipeRows, passesEveryRowInOrderOrSaysItHadNoWorker) {
    WorkerPool pool(1);
    for (WorkerPool* shared : {&pool, static_cast<WorkerPool*>(nullptr)}) {
        std::uint8_t next = 0;
        std::vector<std::uint8_t> got;
        const PipeOutcome outcome = PipeRows(
            shared, 1, 200, 16, 4,
            [&](std::uint8_t* row) {
                *row = next++;
                return true;
            },
            [&](const std::uint8_t* row) {
                got.push_back(*row);
                return true;
            });
        if (shared == nullptr) {
            EXPECT_EQ(outcome, PipeOutcome::NoThread);
            EXPECT_TRUE(got.empty());
            continue;
        }
        EXPECT_EQ(outcome, PipeOutcome::Done);
        ASSERT_EQ(got.size(), 200u);
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i], static_cast<std::uint8_t>(i));
        }
    }
}

TEST(PipeRows, waitsForNoWorkerWhenAllAreBusy) {
    // The pool's only worker is busy: the pipe does not wait for it but leaves the work to
    // the calling thread, which is what keeps a stream inside a job of the same pool from
    // waiting for itself.
    WorkerPool pool(1);
    std::atomic<bool> release{false};
    std::atomic<bool> busy{false};
    Helpers helper;
    ASSERT_EQ(pool.startOnFree(
                  1,
                  [&] {
                      busy = true;
                      while (!release.load()) {
                          std::this_thread::yield();
                      }
                  },
                  helper),
              1u);
    while (!busy.load()) {
        std::this_thread::yield();
    }
    const PipeOutcome outcome = PipeRows(
        &pool, 1, 10, 4, 1, [](std::uint8_t*) { return true; },
        [](const std::uint8_t*) { return true; });
    EXPECT_EQ(outcome, PipeOutcome::NoThread);
    release = true;
}

TEST(PipeRows, endsWhereEitherSideFailsOrThrows) {
    WorkerPool pool(1);
    struct Case {
        const char* name;
        int producerFailsAt;
        int consumerFailsAt;
        bool producerThrows;
        bool consumerThrows;
        PipeOutcome outcome;
        int consumed;
    };
    const Case cases[] = {
        {"producer fails", 50, -1, false, false, PipeOutcome::ProducerFailed, 50},
        {"consumer fails", -1, 30, false, false, PipeOutcome::ConsumerFailed, 30},
        {"producer throws", 50, -1, true, false, PipeOutcome::Done, -1},
        {"consumer throws", -1, 30, false, true, PipeOutcome::Done, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int produced = 0;
        int consumed = 0;
        const auto run = [&] {
            return PipeRows(
                &pool, 1, 100, 8, 2,
                [&](std::uint8_t*) {
                    if (produced == c.producerFailsAt) {
                        if (c.producerThrows) {
                            throw std::runtime_error("producer");
                        }
                        return false;
                    }
                    ++produced;
                    return true;
                },
                [&](const std::uint8_t*) {
                    if (consumed == c.consumerFailsAt) {
                        if (c.consumerThrows) {
                            throw std::runtime_error("consumer");
                        }
                        return false;
                    }
                    ++consumed;
                    return true;
                });
        };
        if (c.producerThrows || c.consumerThrows) {
            EXPECT_THROW(run(), std::runtime_error);
        } else {
            EXPECT_EQ(run(), c.outcome);
            EXPECT_EQ(consumed, c.consumed);
        }
    }
}

}  // namespace
}  // namespace orvane::concurrency
