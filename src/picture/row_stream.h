// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture passed on a row at a time, top row first: a reader that delivers rows as it
// decodes them, and a writer that takes rows as they are made. Rows are `width` pixels of
// three bytes, blue, green, red, without fill bytes.

#include <cstdint>

namespace orvane::picture {

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual std::int32_t width() const = 0;
    virtual std::int32_t height() const = 0;
    // Writes the next row into `row` (3·width() bytes) and moves on. False when the picture
    // cannot be read on, and once every row has been delivered; the source keeps the reason.
    virtual bool readRow(std::uint8_t* row) = 0;
};

class RowSink {
public:
    virtual ~RowSink() = default;
    // Takes the next row (3·width bytes, the width the sink was set up with). False when the
    // sink cannot take it; the sink keeps the reason and takes no more rows.
    virtual bool writeRow(const std::uint8_t* row) = 0;
};

}  // namespace orvane::picture
