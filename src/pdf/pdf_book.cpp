// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/pdf_book.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "fileio/atomic_file.h"
#include "orvane_version.h"
#include "pdf/utf8.h"
#include "picture/jpeg_codec.h"

namespace orvane::pdf {
namespace {

using picture::WriteResult;

Error failure(std::string reason) {
    return {ErrorKind::WriteFailed, std::move(reason)};
}

// The largest side of a picture cairo holds in memory. A larger picture is embedded at a
// reduced size that still gives thousands of pixels to an inch of any sheet.
constexpr std::int32_t kMaxImageSide = 32767;

struct ImageSurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using ImageSurface = std::unique_ptr<cairo_surface_t, ImageSurfaceDeleter>;

// The picture upright as cairo's RGB24 surface (one 32-bit word 0xXXRRGGBB a pixel, top row
// first), reduced by nearest neighbour when a side exceeds kMaxImageSide. Null when cairo
// cannot have the memory.
ImageSurface uprightImage(const SheetPicture& picture) {
    std::int32_t width = picture.width;
    std::int32_t height = picture.height;
    const std::int32_t longer = std::max(width, height);
    if (longer > kMaxImageSide) {
        // 64-bit products: a side up to 2^31 times 32767.
        width = static_cast<std::int32_t>(
            std::max<std::int64_t>(1, std::int64_t{width} * kMaxImageSide / longer));
        height = static_cast<std::int32_t>(
            std::max<std::int64_t>(1, std::int64_t{height} * kMaxImageSide / longer));
    }
    ImageSurface image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    cairo_surface_flush(image.get());
    unsigned char* const data = cairo_image_surface_get_data(image.get());
    const auto surfaceStride =
        static_cast<std::size_t>(cairo_image_surface_get_stride(image.get()));
    const auto stride = static_cast<std::size_t>(picture::StrideFor(picture.width));
    // The byte offset in a picture row of each pixel of a surface row (the nearest neighbour of
    // a reduced picture); at the picture's own size, every pixel in turn.
    std::vector<std::size_t> columns(static_cast<std::size_t>(width));
    for (std::int32_t x = 0; x < width; ++x) {
        columns[static_cast<std::size_t>(x)] =
            3 * static_cast<std::size_t>(std::int64_t{x} * picture.width / width);
    }
    for (std::int32_t y = 0; y < height; ++y) {
        const std::int64_t fromY = std::int64_t{y} * picture.height / height;
        // The first row in memory is the picture's bottom row.
        const std::uint8_t* from =
            picture.rows + static_cast<std::size_t>(picture.height - 1 - fromY) * stride;
        auto* to =
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * surfaceStride);
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint8_t* pixel = from + columns[static_cast<std::size_t>(x)];
            to[x] = 0xFF000000u | std::uint32_t{pixel[2]} << 16 | std::uint32_t{pixel[1]} << 8 |
                    pixel[0];
        }
    }
    cairo_surface_mark_dirty(image.get());
    return image;
}

struct SurfaceView {
    const std::uint32_t* words;
    std::size_t wordsPerRow;
    std::int32_t width;
    std::int32_t height;
};

SurfaceView viewOf(cairo_surface_t* image) {
    return {reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image)),
            static_cast<std::size_t>(cairo_image_surface_get_stride(image)) / 4,
            cairo_image_surface_get_width(image), cairo_image_surface_get_height(image)};
}

// How cairo writes a picture exactly: one bit a pixel when every pixel is black or white, one
// byte when every pixel is grey, and red, green, blue otherwise.
enum class ExactForm { BlackAndWhite, Grey, Colour };

ExactForm exactFormOf(const SurfaceView& view) {
    bool blackAndWhite = true;
    for (std::int32_t y = 0; y < view.height; ++y) {
        const std::uint32_t* row = view.words + static_cast<std::size_t>(y) * view.wordsPerRow;
        for (std::int32_t x = 0; x < view.width; ++x) {
            const std::uint32_t rgb = row[x] & 0xFFFFFF;
            const std::uint32_t blue = rgb & 0xFF;
            if (rgb != (blue * 0x010101u)) {
                return ExactForm::Colour;
            }
            blackAndWhite = blackAndWhite && (blue == 0 || blue == 0xFF);
        }
    }
    return blackAndWhite ? ExactForm::BlackAndWhite : ExactForm::Grey;
}

// One row of the picture in its exact form, into `to` (large enough for three bytes a pixel).
void exactRow(const std::uint32_t* words, std::int32_t width, ExactForm form, unsigned char* to) {
    switch (form) {
        case ExactForm::BlackAndWhite:
            // Eight pixels a byte, the first in the highest bit, white 1; the row ends on a
            // whole byte.
            std::memset(to, 0, (static_cast<std::size_t>(width) + 7) / 8);
            for (std::int32_t x = 0; x < width; ++x) {
                if ((words[x] & 0xFF) != 0) {
                    to[x / 8] |= static_cast<unsigned char>(0x80u >> (x % 8));
                }
            }
            break;
        case ExactForm::Grey:
            for (std::int32_t x = 0; x < width; ++x) {
                to[x] = static_cast<unsigned char>(words[x]);
            }
            break;
        case ExactForm::Colour:
            for (std::int32_t x = 0; x < width; ++x) {
                *to++ = static_cast<unsigned char>(words[x] >> 16);
                *to++ = static_cast<unsigned char>(words[x] >> 8);
                *to++ = static_cast<unsigned char>(words[x]);
            }
            break;
    }
}

std::size_t exactRowBytes(std::int32_t width, ExactForm form) {
    const auto pixels = static_cast<std::size_t>(width);
    return form == ExactForm::BlackAndWhite ? (pixels + 7) / 8
                                            : pixels * (form == ExactForm::Grey ? 1 : 3);
}

// The length of the exact form of the picture in the file: its rows top first, compressed by
// zlib at its default level, as cairo writes them. Counting stops as soon as more than `limit`
// bytes have come out, and limit + 1 is returned then (also when zlib cannot start: the other
// form is taken).
std::size_t exactFormBytes(const SurfaceView& view, std::size_t limit) {
    const ExactForm form = exactFormOf(view);
    std::vector<unsigned char> row(static_cast<std::size_t>(view.width) * 3);
    unsigned char out[1 << 16];
    z_stream zlib{};
    if (deflateInit(&zlib, Z_DEFAULT_COMPRESSION) != Z_OK) {
        return limit + 1;
    }
    std::size_t total = 0;
    const auto pump = [&](int flush) {
        int status = Z_OK;
        do {
            zlib.next_out = out;
            zlib.avail_out = sizeof out;
            status = deflate(&zlib, flush);
            total += sizeof out - zlib.avail_out;
        } while (total <= limit && (zlib.avail_in != 0 || (flush == Z_FINISH && status == Z_OK)));
    };
    for (std::int32_t y = 0; y < view.height && total <= limit; ++y) {
        exactRow(view.words + static_cast<std::size_t>(y) * view.wordsPerRow, view.width, form,
                 row.data());
        zlib.next_in = row.data();
        zlib.avail_in = static_cast<uInt>(exactRowBytes(view.width, form));
        pump(Z_NO_FLUSH);
    }
    if (total <= limit) {
        pump(Z_FINISH);
    }
    deflateEnd(&zlib);
    return total <= limit ? total : limit + 1;
}

void deleteBytes(void* bytes) {
    delete static_cast<std::vector<std::uint8_t>*>(bytes);
}

// Has cairo embed `image` as JPEG when that is smaller than its exact form. The JPEG is
// encoded from the very pixels of the surface, so the two forms show the same picture.
void attachJpegIfSmaller(cairo_surface_t* image) {
    const SurfaceView view = viewOf(image);
    Result<std::vector<std::uint8_t>> jpeg = picture::EncodeJpegRgb32(
        view.words, view.wordsPerRow, view.width, view.height, kJpegQuality);
    if (!jpeg || exactFormBytes(view, jpeg->size()) <= jpeg->size()) {
        return;
    }
    auto* owned = new std::vector<std::uint8_t>(std::move(*jpeg));
    if (cairo_surface_set_mime_data(image, CAIRO_MIME_TYPE_JPEG, owned->data(), owned->size(),
                                    deleteBytes, owned) != CAIRO_STATUS_SUCCESS) {
        delete owned;
    }
}

// The picture as cairo embeds it: upright, with its JPEG form attached when it may have one
// and that is smaller. Null when cairo cannot have the memory; throws std::bad_alloc.
ImageSurface preparedImage(const SheetPicture& picture) {
    ImageSurface image = uprightImage(picture);
    if (image && picture.compression == Compression::LosslessOrJpeg) {
        attachJpegIfSmaller(image.get());
    }
    return image;
}

constexpr double kPointsPerSheetUnit = 1.0 / layout::kSheetUnitsPerPoint;

// Paints `image` over the place `at` on the sheet (in sheet units).
void paintImage(cairo_t* cr, cairo_surface_t* image, const layout::PixelRect& at) {
    if (at.width <= 0 || at.height <= 0) {
        return;
    }
    cairo_save(cr);
    cairo_translate(cr, at.x * kPointsPerSheetUnit, at.y * kPointsPerSheetUnit);
    cairo_scale(cr, at.width * kPointsPerSheetUnit / cairo_image_surface_get_width(image),
                at.height * kPointsPerSheetUnit / cairo_image_surface_get_height(image));
    cairo_set_source_surface(cr, image, 0, 0);
    // Each pixel a sharp square, as a print draws it: no smoothing between pixels.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
}

// The grid of the paths' points: 1/32 point (about 0.01 mm). cairo holds a path's points in
// 1/256 of its device unit, the point, and writes them with at most three decimals: points on
// the grid are held exactly and written in few digits, which compress well.
constexpr double kGridPerPoint = 32.0;

// Strokes the page's lines over the place `at` on the sheet (in sheet units).
void strokePage(cairo_t* cr, const StrokePage& page, const layout::PixelRect& at) {
    const double scaleX = at.width * kPointsPerSheetUnit / page.width * kGridPerPoint;
    const double scaleY = at.height * kPointsPerSheetUnit / page.height * kGridPerPoint;
    const double left = at.x * kPointsPerSheetUnit * kGridPerPoint;
    const double top = at.y * kPointsPerSheetUnit * kGridPerPoint;
    const auto gridX = [&](float x) { return std::round(left + x * scaleX); };
    const auto gridY = [&](float y) { return std::round(top + y * scaleY); };
    cairo_save(cr);
    cairo_scale(cr, 1.0 / kGridPerPoint, 1.0 / kGridPerPoint);
    cairo_set_line_width(cr, page.strokes->lineWidth * (scaleX + scaleY) / 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, page.ink / 255.0, page.ink / 255.0, page.ink / 255.0);
    for (const Polyline& line : page.strokes->lines) {
        if (line.points.empty()) {
            continue;
        }
        cairo_move_to(cr, gridX(line.points.front().x), gridY(line.points.front().y));
        if (line.points.size() == 1) {
            // A line of no length, which round caps draw as a dot.
            cairo_line_to(cr, gridX(line.points.front().x), gridY(line.points.front().y));
            continue;
        }
        for (std::size_t i = 1; i < line.points.size(); ++i) {
            cairo_line_to(cr, gridX(line.points[i].x), gridY(line.points[i].y));
        }
        if (line.closed) {
            cairo_close_path(cr);
        }
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace

std::string ProgramCreator() {
    return std::string("Orvane ") + kVersion;
}

struct PdfBook::State {
    fileio::AtomicFile file;
    cairo_surface_t* surface = nullptr;
    // The system's code for the first write to the file that failed, or 0.
    int writeError = 0;
    // Once set, cairo may write no more: the file is being discarded.
    bool detached = false;
    // The reason the book cannot be finished, once a write failed.
    std::string broken;
    int sheets = 0;

    explicit State(fileio::AtomicFile opened) : file(std::move(opened)) {}
    ~State() { discard(); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // cairo's output: every byte of the file goes through here, to the temporary file.
    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
        auto* state = static_cast<State*>(closure);
        std::FILE* stream = state->file.stream();
        if (state->detached || stream == nullptr) {
            return CAIRO_STATUS_WRITE_ERROR;
        }
        if (length != 0 && std::fwrite(data, 1, length, stream) != length) {
            if (state->writeError == 0) {
                state->writeError = errno != 0 ? errno : EIO;
            }
            return CAIRO_STATUS_WRITE_ERROR;
        }
        return CAIRO_STATUS_SUCCESS;
    }

    // Marks the book broken when cairo has failed, with the reason; true when it is.
    bool checkSurface() {
        if (!broken.empty()) {
            return true;
        }
        const cairo_status_t status = cairo_surface_status(surface);
        if (status == CAIRO_STATUS_SUCCESS) {
            return false;
        }
        broken = writeError != 0 ? std::strerror(writeError) : cairo_status_to_string(status);
        return true;
    }

    // Starts a sheet of the size of `sheet`, has `draw` draw on it and writes it to the file.
    // From the start on the sheet is the file's: whatever fails fails the book.
    template <typename Draw>
    WriteResult drawSheet(const layout::Sheet& sheet, Draw&& draw) {
        cairo_pdf_surface_set_size(surface, sheet.widthPoints(), sheet.heightPoints());
        cairo_t* cr = cairo_create(surface);
        draw(cr);
        // The sheet goes to the file now; cairo keeps nothing of it.
        cairo_show_page(cr);
        cairo_destroy(cr);
        if (checkSurface()) {
            return failure(broken);
        }
        ++sheets;
        return {};
    }

    // Lets go of the surface without writing anything more, and removes the temporary.
    void discard() {
        detached = true;
        if (surface != nullptr) {
            cairo_surface_destroy(std::exchange(surface, nullptr));
        }
        file.discard();
    }
};

PdfBook::PdfBook(std::unique_ptr<State> state) : state_(std::move(state)) {}
PdfBook::PdfBook(PdfBook&& other) noexcept = default;
PdfBook& PdfBook::operator=(PdfBook&& other) noexcept = default;
PdfBook::~PdfBook() = default;

Result<PdfBook> PdfBook::create(const std::filesystem::path& target, const DocumentInfo& info) {
    // A folder of the target's name could never be replaced: that is told now, before any
    // sheet is made, not after the last one.
    std::error_code ignored;
    if (std::filesystem::is_directory(target, ignored)) {
        return failure(std::strerror(EISDIR));
    }
    Result<fileio::AtomicFile> file = fileio::AtomicFile::create(target);
    if (!file) {
        return file.error();
    }
    auto state = std::make_unique<State>(std::move(*file));
    // Every sheet sets its own size before anything is drawn on it; this one is never used.
    const layout::Sheet first =
        layout::SheetFor(layout::Paper::A4, layout::Orientation::Portrait, 1, 1);
    state->surface = cairo_pdf_surface_create_for_stream(&State::write, state.get(),
                                                         first.widthPoints(), first.heightPoints());
    cairo_pdf_surface_set_metadata(state->surface, CAIRO_PDF_METADATA_TITLE,
                                   InterchangeableUtf8(info.title).c_str());
    cairo_pdf_surface_set_metadata(state->surface, CAIRO_PDF_METADATA_CREATOR,
                                   InterchangeableUtf8(info.creator).c_str());
    if (state->checkSurface()) {
        return failure(state->broken);
    }
    return PdfBook(std::move(state));
}

int PdfBook::sheets() const {
    return state_ ? state_->sheets : 0;
}

WriteResult PdfBook::addSheet(const SheetPicture& picture, const SheetPaper& paper) {
    if (!state_) {
        return failure("the book is closed");
    }
    if (state_->checkSurface()) {
        return failure(state_->broken);
    }
    if (picture.rows == nullptr || picture::PixelBlockBytes(picture.width, picture.height) < 0) {
        return failure("no picture to put on a sheet");
    }
    const layout::Sheet sheet =
        layout::SheetFor(paper.paper, paper.orientation, picture.width, picture.height);
    const layout::PixelRect at = layout::PlaceOnSheet(sheet, picture.width, picture.height);
    ImageSurface image;
    try {
        image = preparedImage(picture);
    } catch (const std::bad_alloc&) {
    }
    if (!image) {
        return failure("not enough memory for the picture");
    }
    return state_->drawSheet(sheet, [&](cairo_t* cr) { paintImage(cr, image.get(), at); });
}

WriteResult PdfBook::addSheet(const StrokePage& page, const SheetPaper& paper) {
    if (!state_) {
        return failure("the book is closed");
    }
    if (state_->checkSurface()) {
        return failure(state_->broken);
    }
    if (page.strokes == nullptr || !(page.strokes->lineWidth > 0) ||
        picture::PixelBlockBytes(page.width, page.height) < 0) {
        return failure("no page to put on a sheet");
    }
    const layout::Sheet sheet =
        layout::SheetFor(paper.paper, paper.orientation, page.width, page.height);
    const layout::PixelRect at = layout::PlaceOnSheet(sheet, page.width, page.height);
    ImageSurface image;
    if (page.picture != nullptr) {
        try {
            image =
                preparedImage({page.picture, page.width, page.height, Compression::LosslessOrJpeg});
        } catch (const std::bad_alloc&) {
        }
        if (!image) {
            return failure("not enough memory for the picture");
        }
    }
    return state_->drawSheet(sheet, [&](cairo_t* cr) {
        if (at.width <= 0 || at.height <= 0) {
            return;
        }
        if (!image) {
            strokePage(cr, page, at);
            return;
        }
        paintImage(cr, image.get(), at);
        // The stroked page on white over the picture, at its share of the blend.
        cairo_push_group(cr);
        constexpr double kUnit = 1.0 / layout::kSheetUnitsPerPoint;
        cairo_rectangle(cr, at.x * kUnit, at.y * kUnit, at.width * kUnit, at.height * kUnit);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        strokePage(cr, page, at);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, kStrokeShare);
    });
}

WriteResult PdfBook::finish() {
    if (!state_) {
        return failure("the book is closed");
    }
    std::unique_ptr<State> state = std::move(state_);
    if (state->checkSurface()) {
        return failure(state->broken);
    }
    if (state->sheets == 0) {
        return failure("no sheets to write");
    }
    cairo_surface_finish(state->surface);
    if (state->checkSurface()) {
        return failure(state->broken);
    }
    cairo_surface_destroy(std::exchange(state->surface, nullptr));
    return state->file.commit();
}

namespace {

template <typename Sheet>
WriteResult writeOneSheet(const std::filesystem::path& target, const Sheet& content,
                          const SheetPaper& paper, const DocumentInfo& info) {
    Result<PdfBook> book = PdfBook::create(target, info);
    if (!book) {
        return book.error();
    }
    WriteResult added = book->addSheet(content, paper);
    if (!added) {
        return added;
    }
    return book->finish();
}

}  // namespace

WriteResult WritePdfFile(const std::filesystem::path& target, const SheetPicture& picture,
                         const SheetPaper& paper, const DocumentInfo& info) {
    return writeOneSheet(target, picture, paper, info);
}

WriteResult WritePdfFile(const std::filesystem::path& target, const StrokePage& page,
                         const SheetPaper& paper, const DocumentInfo& info) {
    return writeOneSheet(target, page, paper, info);
}

}  // namespace orvane::pdf
