// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A bounded queue of rows between two threads, for the page rows of a picture made on one
// thread while another hands them on.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

#include "concurrency/worker_pool.h"

namespace orvane::concurrency {

// A bounded queue of rows of equal length between one producing and one consuming thread.
// The rows live in the queue: the producer fills a slot in place and publishes it; the
// consumer is handed the rows in order and reads them in place, each until it releases it
// (rows are released in the order they were handed out, and a few may be held at once).
// Either side may stop the queue, which ends every wait on both sides.
//
// A side that has to wait is only woken once a batch of rows (or of room) is there: waking a
// thread costs more than making a row, and one wake for every row would cost more than the
// overlap saves. The consumer must hold fewer than capacity − batch rows.
class RowQueue {
public:
    RowQueue(std::size_t rowBytes, std::size_t capacity, std::size_t batch)
        : rowBytes_(rowBytes), capacity_(capacity), batch_(batch), rows_(rowBytes * capacity) {}

    // The slot for the next row, once there is room; null when the queue was stopped.
    std::uint8_t* slotToFill() {
        std::unique_lock lock(mutex_);
        if (!stopped_ && room() == 0) {
            producerWaits_ = true;
            roomMade_.wait(lock, [this] { return stopped_ || room() >= batch_; });
            producerWaits_ = false;
        }
        return stopped_ ? nullptr : slot(filled_);
    }
    // The slot given by slotToFill now holds a row.
    void publish() {
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            ++filled_;
            wake = consumerWaits_ && filled_ - handedOut_ >= batch_;
        }
        if (wake) {
            rowAdded_.notify_one();
        }
    }
    // No more rows will come.
    void close() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        rowAdded_.notify_one();
    }

    // The next row, once there is one; null after the last row of a closed queue and when the
    // queue was stopped.
    const std::uint8_t* nextRow() {
        std::unique_lock lock(mutex_);
        if (!stopped_ && !closed_ && handedOut_ == filled_) {
            consumerWaits_ = true;
            rowAdded_.wait(
                lock, [this] { return stopped_ || closed_ || filled_ - handedOut_ >= batch_; });
            consumerWaits_ = false;
        }
        if (stopped_ || handedOut_ == filled_) {
            return nullptr;
        }
        return slot(handedOut_++);
    }
    // The oldest row handed out and not yet released is no longer needed.
    void release() {
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            ++released_;
            wake = producerWaits_ && room() >= batch_;
        }
        if (wake) {
            roomMade_.notify_one();
        }
    }

    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        roomMade_.notify_all();
        rowAdded_.notify_all();
    }

private:
    std::size_t room() const { return capacity_ - (filled_ - released_); }
    std::uint8_t* slot(std::size_t count) { return rows_.data() + (count % capacity_) * rowBytes_; }

    const std::size_t rowBytes_;
    const std::size_t capacity_;
    const std::size_t batch_;
    std::vector<std::uint8_t> rows_;
    std::mutex mutex_;
    std::condition_variable roomMade_;
    std::condition_variable rowAdded_;
    std::size_t filled_ = 0;     // rows published so far
    std::size_t handedOut_ = 0;  // rows given to the consumer so far
    std::size_t released_ = 0;   // rows released so far
    bool producerWaits_ = false;
    bool consumerWaits_ = false;
    bool closed_ = false;
    bool stopped_ = false;
};

// How a run of PipeRows ended.
enum class PipeOutcome { Done, ProducerFailed, ConsumerFailed, NoThread };

// Passes `rows` rows of `rowBytes` bytes from `produce` (bool(std::uint8_t* row), on a free
// worker of `pool`) to `consume` (bool(const std::uint8_t* row), on this thread) through a
// RowQueue of `capacity` rows, woken `batch` rows at a time. A side that returns false ends the
// run: the rows produced before a producer failed are still consumed. An exception on either
// side stops the other and is thrown here once the producer has ended. NoThread, with no row
// taken, when `pool` is null or has no free worker: the caller then does the work on one
// thread.
template <class Produce, class Consume>
PipeOutcome PipeRows(WorkerPool* pool, std::size_t rowBytes, std::int32_t rows,
                     std::size_t capacity, std::size_t batch, Produce&& produce,
                     Consume&& consume) {
    if (pool == nullptr) {
        return PipeOutcome::NoThread;
    }
    RowQueue queue(rowBytes, capacity, batch);
    bool producerFailed = false;  // written by the producer, read after it has ended
    std::exception_ptr thrown;    // likewise
    bool consumerFailed = false;
    const std::function<void()> producer = [&] {
        try {
            for (std::int32_t y = 0; y < rows; ++y) {
                std::uint8_t* slot = queue.slotToFill();
                if (slot == nullptr) {
                    break;  // the consuming side gave up
                }
                if (!produce(slot)) {
                    producerFailed = true;
                    break;
                }
                queue.publish();
            }
            queue.close();
        } catch (...) {
            thrown = std::current_exception();
            queue.stop();
        }
    };
    Helpers helper;
    if (pool->startOnFree(1, producer, helper) == 0) {
        return PipeOutcome::NoThread;
    }
    {
        // However this scope is left, the queue is stopped and the producer has ended.
        struct Stopper {
            RowQueue& queue;
            Helpers& helper;
            ~Stopper() {
                queue.stop();
                helper.wait();
            }
        } stopper{queue, helper};
        while (const std::uint8_t* row = queue.nextRow()) {
            if (!consume(row)) {
                consumerFailed = true;
                break;
            }
            queue.release();
        }
    }
    if (thrown) {
        std::rethrow_exception(thrown);
    }
    if (consumerFailed) {
        return PipeOutcome::ConsumerFailed;
    }
    return producerFailed ? PipeOutcome::ProducerFailed : PipeOutcome::Done;
}

}  // namespace orvane::concurrency
