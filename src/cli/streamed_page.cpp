// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/streamed_page.h"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/wording.h"
#include "document/messages.h"
#include "document/orvane_doc.h"
#include "engine/line_art.h"
#include "engine/page_tone.h"
#include "picture/jpeg_stream.h"

namespace orvane::cli {
namespace {

// Page rows on their way from the filtering thread to the encoding one. A few dozen rows let
// either side run ahead of the other for a moment without holding more than a sliver of the
// page.
constexpr std::size_t kQueuedRows = 32;
constexpr std::size_t kWakeRows = 8;

// Picture rows kept for the filter. Before picture row s is pushed every page row up to s − 3
// has been taken, and a colorized page row p reads picture row p only, so row s may take the
// place of row s − 3 (the filter keeps its own gray rows for the 5 × 5 window).
constexpr std::int32_t kSourceRing = 3;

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

// Page rows made from the rows of a reader, top first: each call decodes the picture rows the
// next page row waits for and makes it.
class PageRows {
public:
    PageRows(picture::JpegRowReader& reader, const engine::EdgeRule& rule,
             const engine::PageTone& tone)
        : reader_(reader),
          filter_(reader.width(), reader.height(), rule, tone, engine::Kernel::Best, 0, -1,
                  /*sourceRowsStay=*/true),
          ring_(static_cast<std::size_t>(kSourceRing) * 3 *
                static_cast<std::size_t>(reader.width())) {}

    // Writes the next page row into `out` (3·width bytes); false when the picture could not be
    // read on. To be called once for every row of the picture.
    bool next(std::uint8_t* out) {
        while (!filter_.pageRowReady()) {
            // A page row is missing, so a picture row is still wanted.
            const std::int32_t row = filter_.nextSourceRow();
            std::uint8_t* slot = ring_.data() + static_cast<std::size_t>(row % kSourceRing) * 3 *
                                                    static_cast<std::size_t>(reader_.width());
            if (!reader_.readRow(slot)) {
                return false;
            }
            filter_.pushSourceRow(slot);
        }
        filter_.takePageRow(out);
        return true;
    }

private:
    picture::JpegRowReader& reader_;
    engine::LineArtRows filter_;
    std::vector<std::uint8_t> ring_;
};

enum class Outcome { Written, ReadFailed, WriteFailed };

Outcome runOnThisThread(PageRows& pageRows, picture::JpegRowWriter& writer, std::int32_t width,
                        std::int32_t height) {
    std::vector<std::uint8_t> row(3 * static_cast<std::size_t>(width));
    for (std::int32_t y = 0; y < height; ++y) {
        if (!pageRows.next(row.data())) {
            return Outcome::ReadFailed;
        }
        if (!writer.writeRow(row.data())) {
            return Outcome::WriteFailed;
        }
    }
    return Outcome::Written;
}

// Decodes on a thread of its own while this thread filters and encodes: decoding a photograph
// takes about as long as filtering and encoding its page together, so the two halves overlap
// well (more threads would find nothing to share). The filter reads the picture rows where
// they lie in the queue; each is released when the page row of the same number has been taken,
// so at most three are held. Falls back to one thread when no thread can be started.
Outcome runWithDecodingThread(picture::JpegRowReader& reader, const engine::EdgeRule& rule,
                              const engine::PageTone& tone, picture::JpegRowWriter& writer) {
    const std::int32_t width = reader.width();
    const std::int32_t height = reader.height();
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    RowQueue queue(rowBytes, kQueuedRows, kWakeRows);
    engine::LineArtRows filter(width, height, rule, tone, engine::Kernel::Best, 0, -1,
                               /*sourceRowsStay=*/true);
    std::vector<std::uint8_t> pageRow(rowBytes);
    bool readFailed = false;    // written by the thread, read after joining it
    std::exception_ptr thrown;  // likewise
    std::thread decoder;
    try {
        decoder = std::thread([&] {
            try {
                for (std::int32_t y = 0; y < height; ++y) {
                    std::uint8_t* slot = queue.slotToFill();
                    if (slot == nullptr) {
                        return;  // the encoding side gave up
                    }
                    if (!reader.readRow(slot)) {
                        readFailed = true;
                        queue.stop();
                        return;
                    }
                    queue.publish();
                }
                queue.close();
            } catch (...) {
                thrown = std::current_exception();
                queue.stop();
            }
        });
    } catch (const std::system_error&) {
        PageRows pageRows(reader, rule, tone);
        return runOnThisThread(pageRows, writer, width, height);
    }
    // However this scope is left, the thread is stopped and joined first.
    struct Joiner {
        RowQueue& queue;
        std::thread& thread;
        ~Joiner() {
            queue.stop();
            thread.join();
        }
    };
    bool writeFailed = false;
    {
        Joiner joiner{queue, decoder};
        while (!writeFailed && filter.needsSourceRow()) {
            const std::uint8_t* row = queue.nextRow();
            if (row == nullptr) {
                break;  // the decoding side failed
            }
            filter.pushSourceRow(row);
            while (filter.pageRowReady()) {
                filter.takePageRow(pageRow.data());
                queue.release();
                if (!writer.writeRow(pageRow.data())) {
                    writeFailed = true;
                    break;
                }
            }
        }
    }
    if (thrown) {
        std::rethrow_exception(thrown);
    }
    if (readFailed) {
        return Outcome::ReadFailed;
    }
    return writeFailed ? Outcome::WriteFailed : Outcome::Written;
}

}  // namespace

std::optional<std::string> WriteStreamedJpegPage(const std::filesystem::path& input,
                                                 const std::filesystem::path& page,
                                                 const StreamedPageValues& values, unsigned threads,
                                                 const std::function<std::string()>& beforeWriting,
                                                 const document::MessageCatalogue* catalogue) {
    const auto readFailure = [catalogue](const picture::JpegRowReader& reader) {
        return Reason(catalogue, document::ReadFailureMessage(reader.error()), reader.detail());
    };
    const auto storeFailure = [catalogue](const picture::WriteResult& written) {
        return Reason(catalogue, document::messages::kJpegStoreFailed, written.detail);
    };
    picture::JpegRowReader reader;
    if (!reader.open(input)) {
        return readFailure(reader);
    }
    if (reader.orientation() != 1) {
        return std::nullopt;
    }
    const std::int32_t width = reader.width();
    const std::int32_t height = reader.height();
    // A picture too large to be held whole is refused as reading it whole refuses it, so that
    // whether a picture converts does not depend on how.
    if (picture::PixelBlockBytes(width, height) < 0) {
        return Reason(catalogue, document::messages::kOutOfMemory,
                      picture::TooLargeReason(width, height));
    }
    if (beforeWriting) {
        if (std::string failure = beforeWriting(); !failure.empty()) {
            return failure;
        }
    }

    const engine::EdgeRule rule(values.pattern);
    // toneBase = 255 − lineTone, in 64 bits as the conversion state holds it.
    const engine::PageTone tone =
        engine::PageTone::Toned(255 - std::int64_t{values.lineTone}, values.colorize);
    picture::JpegRowWriter writer;
    const picture::WriteResult started = writer.start(page, width, height);
    if (!started.ok) {
        return storeFailure(started);
    }
    Outcome outcome = Outcome::Written;
    if (threads > 1) {
        outcome = runWithDecodingThread(reader, rule, tone, writer);
    } else {
        PageRows pageRows(reader, rule, tone);
        outcome = runOnThisThread(pageRows, writer, width, height);
    }
    if (outcome == Outcome::ReadFailed) {
        return readFailure(reader);
    }
    // After a failed row finish() tells why and removes what was written.
    const picture::WriteResult finished = writer.finish();
    if (!finished.ok) {
        return storeFailure(finished);
    }
    return std::string();
}

}  // namespace orvane::cli
