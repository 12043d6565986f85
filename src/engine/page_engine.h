// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page engine: the one way a coloring page is made, for the window, for the converter's
// whole pictures and for its pictures streamed a row at a time.
//
//   PageValues                 what the page is made with (pattern, line tone, colorize)
//   MakePage(picture, ...)     the page of a whole picture, with progress reports
//   TonePage(picture, ...)     the page again from its edge values, for new tone or colour
//   StreamPage(source, sink)   the page of a picture passed row by row, made row by row
//   PageSizeOf(...)            the size of the page: the picture's, or the print's
//   MakePageStrokes(...)       the page's lines as polylines, for vector output
//
// Each of them is the work of the page style the values choose (page_style.h): the default
// page, or the page made for paper.
//
// Every form gives the same bytes for the same picture and values, with any number of
// threads and any kernel; the caller says which threads and which kernel (RunContext). The
// arithmetic is exact: integer steps cannot overflow for any 32-bit pattern or lineTone,
// floating-point steps are IEEE doubles with each product rounded separately, every
// conversion to an integer truncates toward zero, and stored bytes keep the low eight bits of
// the integer result. Page row y (top first) of a picture is:
// - untoned, its edge values v: 0 for an outline pixel and 255 for background (other values
//   only for a pattern outside 0..127). A pixel is an outline pixel when 24·g minus its 24
//   neighbours in the 5×5 window is at most −(2300 − 16·pattern), g being 16 × luma; the
//   two-pixel frame has response 0 (EdgeRule has the rule in full);
// - toned, as shown and saved: t = v·K + toneBase with K = (255 − toneBase) / 255 and
//   toneBase = 255 − lineTone, blended as 0.78·t + 0.22·c with the picture's channel c when
//   colorize is set (PageTone).
//
// A page made for paper (PageValues::pen) is the print instead: the same outline rule drawn
// at a working size tied to the sheet and the line width, cleaned of specks and drawn again as
// strokes at 300 dpi over the picture fitted on the sheet (pen/page_maker.h), then toned and
// colour-blended with the picture resampled to that size. Its size is the print's, whatever
// the picture's.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/strokes.h"
#include "concurrency/worker_pool.h"
#include "engine/kernel.h"
#include "engine/page_tone.h"
#include "engine/pen_settings.h"
#include "picture/dib.h"
#include "picture/row_stream.h"

namespace orvane::engine {

// The ranges of the two adjustment values as the user sets them.
inline constexpr std::int32_t kMaxPattern = 50;
inline constexpr std::int32_t kMaxLineTone = 255;
inline constexpr std::int32_t kDefaultPattern = 50;
inline constexpr std::int32_t kDefaultLineTone = 255;

// A value brought into its range, 0..kMaxPattern and 0..kMaxLineTone: what loading an ADJ
// file does, and what the line-tone slider does to a value it is set to.
std::int32_t ClampPattern(std::int32_t pattern);
std::int32_t ClampLineTone(std::int32_t lineTone);

// What a page is made with. pattern and lineTone are 0..50 and 0..255 as the user sets them,
// but a hand-edited last-used file can bring any 32-bit value, and the engine defines the page
// for every one of them. Options that come later are added here, with defaults that make the
// page of today.
struct PageValues {
    PageValues() = default;
    // The values of a default page, as {pattern, lineTone, colorize}.
    PageValues(std::int32_t pattern_, std::int32_t lineTone_, bool colorize_)
        : pattern(pattern_), lineTone(lineTone_), colorize(colorize_) {}

    std::int32_t pattern = kDefaultPattern;
    std::int32_t lineTone = kDefaultLineTone;
    bool colorize = false;
    // With settings, the page is made for paper: outlines of their width on their sheet. Their
    // values are taken into their ranges (PenGeometryOf); callers refuse values out of
    // range before they get here.
    std::optional<PenSettings> pen;

    // 255 − lineTone, in 64 bits: the difference does not fit 32 bits for every lineTone.
    std::int64_t toneBase() const { return 255 - static_cast<std::int64_t>(lineTone); }
    bool operator==(const PageValues&) const = default;
};

// A whole picture in the layout of a BMP pixel block: `height` rows of StrideFor(`width`)
// bytes, bottom row first, three bytes a pixel, blue, green, red. Borrowed, never freed.
struct PictureRows {
    const std::uint8_t* bits = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct Page;
class PageStyle;

struct PageSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const PageSize&) const = default;
};

// What a page style keeps of a picture between its pages, so that the page for another
// pattern, tone or colour is made without the work that depends on the picture alone: the
// default page keeps nothing, the page made for paper the picture at its working size and at
// the page's size. It holds what one style keeps of one picture, under a fingerprint of the
// picture's pixels (fingerprint.h): it is taken for the same pixels only, wherever they lie,
// and dropped for others. Clearing it when the picture goes frees its memory.
class PictureKeep {
public:
    // What one style keeps; each style keeps a kind of its own.
    class Kept {
    public:
        virtual ~Kept() = default;
    };

    PictureKeep();
    ~PictureKeep();
    PictureKeep(const PictureKeep&) = delete;
    PictureKeep& operator=(const PictureKeep&) = delete;
    void clear();

    // For page styles: what `style` kept of the picture of this fingerprint and size, or null.
    Kept* find(const PageStyle& style, std::uint64_t fingerprint, PageSize picture) const;
    // For page styles: keeps `kept` as what `style` keeps of that picture, in place of what
    // was kept before.
    Kept& keep(const PageStyle& style, std::uint64_t fingerprint, PageSize picture,
               std::unique_ptr<Kept> kept);

private:
    const PageStyle* style_ = nullptr;
    std::uint64_t fingerprint_ = 0;
    PageSize picture_;
    std::unique_ptr<Kept> kept_;
};

// Where the work of a page runs, as its caller hands it over: the calling thread and the free
// workers of a pool that lives as long as the caller's program or run, and the kernel of the
// row loops. The engine starts no thread of its own and keeps no choice between calls.
struct RunContext {
    // Workers that may share the work with the calling thread; null: the calling thread alone.
    // MakePage and TonePage share the rows in bands, using fewer threads when the picture has
    // too few rows to give each a useful share; StreamPage with a free worker decodes on it.
    // A band no worker is free for is made on the calling thread. The page is the same for any
    // number.
    concurrency::WorkerPool* pool = nullptr;
    // At most this many threads for the page, the calling thread among them; 0 for the calling
    // thread and every worker of the pool. 1 keeps the work on the calling thread.
    std::int32_t threads = 0;
    Kernel kernel = Kernel::Best();
};

struct RunOptions : RunContext {
    // MakePage also keeps the page's edge values, from which TonePage makes the page again.
    bool keepEdges = false;
    // A page for paper also keeps the picture resampled to the page's size (Page::picture),
    // for a page shown beside its picture or blended with its colours later.
    bool keepPicture = false;
    // What to keep of the picture for its next page, and to take from when it was kept for
    // the same picture and page style (and its settings). Null: nothing is kept.
    PictureKeep* keep = nullptr;
    // An earlier page whose blocks (rows, edges) MakePage takes: the page for paper writes the
    // new page into those that have the new page's sizes, so that a window making page after
    // page of one picture touches no new memory; every block it does not take is freed before
    // the new page's memory is had. Null: new blocks.
    Page* recycle = nullptr;
};

// The size of the page of a `width` × `height` picture (both positive): the picture's own, or
// for a page made for paper the picture fitted on the sheet at 300 dpi.
PageSize PageSizeOf(std::int32_t width, std::int32_t height, const PageValues& values);

// A page made by MakePage.
struct Page {
    // The page's size (PageSizeOf).
    std::int32_t width = 0;
    std::int32_t height = 0;
    // The toned page in the layout of a pixel block of the page's size, bottom row first: for
    // the default page the picture's layout, with the picture's fill bytes; for a page made for
    // paper with fill bytes zero.
    picture::PixelBlock rows;
    // With RunOptions::keepEdges, the edge value v of every pixel: `height` rows of `width`
    // bytes in the order of the rows of `rows` (bottom row first). Else empty.
    picture::PixelBlock edges;
    // For a page made for paper with RunOptions::keepPicture: the picture resampled to the
    // page's size, in the layout of `rows` (fill bytes zero), never written again; shared with
    // RunOptions::keep when that keeps it. Else null: the default page's picture is the
    // picture itself.
    std::shared_ptr<const picture::PixelBlock> picture;
};

// Called with a progress value after each stage of a run.
using Progress = std::function<void(std::int32_t progress)>;

// Makes the page of a whole picture. `progress` is called on the calling thread with 1 once
// the page's memory exists, then with 10, 30, 50, 70 and 100 as the work advances; every
// thread the run starts has ended when it returns or throws. Throws std::bad_alloc when the
// picture's rows could not be held or the memory cannot be had, before any progress is
// reported. An exception thrown by `progress` is passed on, and nothing made is left.
Page MakePage(const PictureRows& picture, const PageValues& values, const RunOptions& options = {},
              const Progress& progress = {});

// Makes the toned page again from its edge values without filtering again: the pixels of
// `pageRows` (the layout of the picture's pixel block) receive the bytes MakePage gives for
// `values`; its fill bytes are not touched. `edges` is Page::edges of the same picture. For a
// page made for paper, `picture` is the picture at the page's size (Page::picture with the
// page's width and height).
void TonePage(const PictureRows& picture, const PageValues& values, const std::uint8_t* edges,
              std::uint8_t* pageRows, const RunContext& context = {});

// How a streamed page ended.
enum class StreamOutcome {
    Made,          // every page row went to the sink
    SourceFailed,  // the source could not deliver a row (it keeps the reason)
    SinkFailed,    // the sink refused a row (it keeps the reason)
};

// Makes the page of the picture that `source` delivers, top row first, and hands its rows to
// `sink`, top row first, as they are made: the rows of MakePage's page for the same picture
// (PageSizeOf gives their number and width). Memory stays at a few dozen rows; a page made for
// paper also holds the picture at its working size and, with colorize, at the page's size. When
// the context allows more than one thread and a worker of its pool is free, the source is read
// on that worker: for a page of the picture's size its page rows are made there too, while the
// calling thread hands them on (the sink is always called on the calling thread); the worker's
// part has ended when this returns. Throws std::bad_alloc when the rows cannot be had; what the
// source or the sink throws is passed on.
StreamOutcome StreamPage(picture::RowSource& source, picture::RowSink& sink,
                         const PageValues& values, const RunOptions& options = {});

// The lines of a page for vector output (base/strokes.h): the same types in every layer.
using orvane::PagePoint;
using orvane::PageStrokes;
using orvane::Polyline;

// The lines of the page MakePage makes of `picture` with `values`, for vector output: for a page
// made for paper the strokes it draws, each join of its centre lines in one polyline. Takes what
// options.keep kept of the picture and keeps what it makes there. Throws std::bad_alloc.
PageStrokes MakePageStrokes(const PictureRows& picture, const PageValues& values,
                            const RunOptions& options = {});

// The number of bands MakePage shares a picture of `height` rows into when `requested` threads
// may work on it (at least 1).
std::int32_t ThreadsFor(std::int32_t height, std::int32_t requested);

// The threads a context allows for one page: the calling thread and the pool's workers, no
// more than context.threads when that is set.
std::int32_t ThreadsOf(const RunContext& context);

}  // namespace orvane::engine
