// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the page styles' streams share: the size of the queue between their two threads and
// how a stream through two threads ended.

#include <cstddef>
#include <optional>

#include "concurrency/row_queue.h"
#include "engine/page_engine.h"
#include "picture/row_stream.h"

namespace orvane::engine::stream_rows {

// Rows on their way from one thread to the other (picture rows or page rows). A few dozen rows
// let either side run ahead of the other for a moment without holding more than a sliver of
// the picture.
inline constexpr std::size_t kQueuedRows = 32;
inline constexpr std::size_t kWakeRows = 8;

inline std::size_t RowBytesOf(const picture::RowSource& source) {
    return 3 * static_cast<std::size_t>(source.width());
}

// The pool a stream may put its second thread on: the context's, when it allows more than
// one thread; else none.
inline concurrency::WorkerPool* SecondThreadOf(const RunContext& context) {
    return ThreadsOf(context) > 1 ? context.pool : nullptr;
}

// How a stream through two threads ended: the source is the producing side or feeds it, the
// sink the consuming side or is fed by it. None when no worker was free.
inline std::optional<StreamOutcome> OutcomeOf(concurrency::PipeOutcome outcome) {
    switch (outcome) {
        case concurrency::PipeOutcome::Done:
            return StreamOutcome::Made;
        case concurrency::PipeOutcome::ProducerFailed:
            return StreamOutcome::SourceFailed;
        case concurrency::PipeOutcome::ConsumerFailed:
            return StreamOutcome::SinkFailed;
        case concurrency::PipeOutcome::NoThread:
            break;
    }
    return std::nullopt;
}

}  // namespace orvane::engine::stream_rows
