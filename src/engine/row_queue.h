// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A bounded queue of rows between two threads, for a picture decoded on one thread while its
// page is made on another.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace orvane::engine {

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

}  // namespace orvane::engine
