// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/tiff_reader.h"

#include <sys/mman.h>
#include <tiffio.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "picture/decode_bounds.h"
#include "picture/orientation.h"
#include "picture/read_support.h"
#include "picture/row_finisher.h"

namespace orvane::picture {
namespace {

using decode::Samples;
constexpr PictureFormat kTiff = PictureFormat::Tiff;

// The largest single block libtiff may allocate for a file (a strip's or tile's buffer, its
// tables): far above what real files need, and a bound for a small file that claims more.
constexpr tmsize_t kMaxLibtiffBlock = tmsize_t{256} << 20;
// The largest decoded tile the reader holds at once.
constexpr std::int64_t kMaxTileBytes = std::int64_t{256} << 20;
// The most samples a pixel may have: CMYK with alpha and a few extra channels. A file that
// claims thousands makes every row thousands of times longer than its pixels suggest.
constexpr std::uint16_t kMaxSamplesPerPixel = 16;

// The first error libtiff reports about the file; warnings are dropped. Both return 1 so that
// libtiff's process-wide handlers (which print) are not called.
struct Messages {
    char firstError[256] = {};
};

int keepError(TIFF*, void* user, const char* module, const char* format, va_list arguments) {
    auto* messages = static_cast<Messages*>(user);
    if (messages->firstError[0] == '\0') {
        char text[200];
        std::vsnprintf(text, sizeof text, format, arguments);
        std::snprintf(messages->firstError, sizeof messages->firstError, "%s%s%s",
                      module != nullptr ? module : "", module != nullptr ? ": " : "", text);
    }
    return 1;
}

int dropWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// What libtiff reads from: the opened file, through procedures that know its end. libtiff is
// given no descriptor of its own, so the file is read once, as opened; a read that runs past the
// end is noted, since libtiff's words for it ("got 18446744072709569507 bytes") say nothing to a
// user.
struct Source {
    std::FILE* stream = nullptr;
    std::int64_t bytes = 0;
    bool pastTheEnd = false;

    static tmsize_t read(thandle_t handle, void* into, tmsize_t count) {
        auto* source = static_cast<Source*>(handle);
        if (count <= 0) {
            return 0;
        }
        const std::size_t got =
            std::fread(into, 1, static_cast<std::size_t>(count), source->stream);
        if (got < static_cast<std::size_t>(count)) {
            if (std::ferror(source->stream) != 0) {
                return -1;
            }
            source->pastTheEnd = true;
        }
        return static_cast<tmsize_t>(got);
    }
    static tmsize_t write(thandle_t, void*, tmsize_t) { return -1; }
    static toff_t seek(thandle_t handle, toff_t offset, int whence) {
        auto* source = static_cast<Source*>(handle);
        // An offset past what off_t holds is past the end of any file.
        if (whence == SEEK_SET && offset > static_cast<toff_t>(INT64_MAX)) {
            source->pastTheEnd = true;
            return static_cast<toff_t>(-1);
        }
        if (::fseeko(source->stream, static_cast<off_t>(offset), whence) != 0) {
            return static_cast<toff_t>(-1);
        }
        const off_t at = ::ftello(source->stream);
        return at < 0 ? static_cast<toff_t>(-1) : static_cast<toff_t>(at);
    }
    static int close(thandle_t) { return 0; }
    static toff_t size(thandle_t handle) {
        return static_cast<toff_t>(static_cast<Source*>(handle)->bytes);
    }
    // libtiff reads a mapped file through its own, better trodden path (its reads through the
    // procedures above refuse uncompressed tiles whose size is no multiple of 1 KiB), as it maps
    // a file it opens itself.
    static int map(thandle_t handle, void** base, toff_t* size) {
        auto* source = static_cast<Source*>(handle);
        if (source->bytes <= 0) {
            return 0;
        }
        void* mapped = ::mmap(nullptr, static_cast<std::size_t>(source->bytes), PROT_READ,
                              MAP_PRIVATE, ::fileno(source->stream), 0);
        if (mapped == MAP_FAILED) {
            return 0;
        }
        *base = mapped;
        *size = static_cast<toff_t>(source->bytes);
        return 1;
    }
    static void unmap(thandle_t, void* base, toff_t size) {
        ::munmap(base, static_cast<std::size_t>(size));
    }
};

// Whether a strip or tile of the first picture lies past the end of the file, in part or whole.
bool dataPastTheEnd(TIFF* tiff, std::int64_t fileBytes) {
    const std::uint32_t count = TIFFNumberOfStrips(tiff);
    const auto end = static_cast<std::uint64_t>(fileBytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t offset = TIFFGetStrileOffset(tiff, i);
        const std::uint64_t bytes = TIFFGetStrileByteCount(tiff, i);
        if (offset > end || bytes > end - offset) {
            return true;
        }
    }
    return false;
}

ReadResult failure(const Messages& messages, const Source& source, const char* what,
                   TIFF* tiff = nullptr) {
    if (source.pastTheEnd || (tiff != nullptr && dataPastTheEnd(tiff, source.bytes))) {
        return Error{ErrorKind::CannotOpen,
                     "damaged file: its picture data lies past the end of the file"};
    }
    std::string detail = what;
    if (messages.firstError[0] != '\0') {
        detail += std::string(" (") + messages.firstError + ")";
    }
    return Error{ErrorKind::CannotOpen, detail};
}

// What the reader's own path needs to know of the first directory.
struct Layout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t samplesPerPixel = 1;
    std::uint16_t bitsPerSample = 1;
    std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint16_t inkSet = INKSET_CMYK;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    int colourChannels = 0;  // samples of colour: 1 grey or palette, 3 RGB, 4 CMYK
    int alphaSample = -1;    // the index of the opacity sample, if any
    bool associatedAlpha = false;
    bool ownPath = false;  // read by unpack(), else through libtiff's RGBA conversion
};

Layout layoutOf(TIFF* tiff) {
    Layout l;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &l.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &l.height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &l.samplesPerPixel);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &l.bitsPerSample);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &l.planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &l.sampleFormat);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &l.compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &l.inkSet);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &l.orientation);
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &l.photometric)) {
        l.photometric = l.samplesPerPixel >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    }
    // JPEG-compressed YCbCr is handed out as RGB by libtiff's JPEG codec when asked.
    if (l.photometric == PHOTOMETRIC_YCBCR && l.compression == COMPRESSION_JPEG &&
        TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB) == 1) {
        l.photometric = PHOTOMETRIC_RGB;
    }

    switch (l.photometric) {
        case PHOTOMETRIC_MINISBLACK:
        case PHOTOMETRIC_MINISWHITE:
            l.colourChannels = 1;
            break;
        case PHOTOMETRIC_PALETTE:
            l.colourChannels = l.bitsPerSample == 8 ? 1 : 0;
            break;
        case PHOTOMETRIC_RGB:
            l.colourChannels = 3;
            break;
        case PHOTOMETRIC_SEPARATED:
            l.colourChannels = l.inkSet == INKSET_CMYK ? 4 : 0;
            break;
        default:
            l.colourChannels = 0;
            break;
    }
    std::uint16_t extraCount = 0;
    std::uint16_t* extraKinds = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds) == 1 && extraCount > 0 &&
        extraKinds != nullptr &&
        (extraKinds[0] == EXTRASAMPLE_ASSOCALPHA || extraKinds[0] == EXTRASAMPLE_UNASSALPHA)) {
        l.alphaSample = l.colourChannels;
        l.associatedAlpha = extraKinds[0] == EXTRASAMPLE_ASSOCALPHA;
    }
    // Other extra samples are passed over. A palette picture carries no alpha of its own.
    if (l.photometric == PHOTOMETRIC_PALETTE) {
        l.alphaSample = -1;
    }
    l.ownPath = l.colourChannels > 0 && l.planar == PLANARCONFIG_CONTIG &&
                (l.bitsPerSample == 8 || l.bitsPerSample == 16) &&
                l.sampleFormat == SAMPLEFORMAT_UINT && l.compression != COMPRESSION_OJPEG &&
                l.samplesPerPixel >= l.colourChannels + (l.alphaSample >= 0 ? 1 : 0);
    return l;
}

Samples samplesOf(const Layout& l) {
    const bool alpha = l.alphaSample >= 0 && !l.associatedAlpha;
    switch (l.colourChannels) {
        case 1:
            if (l.photometric == PHOTOMETRIC_PALETTE) {
                return Samples::Rgb;
            }
            return alpha ? Samples::GreyAlpha : Samples::Grey;
        case 3:
            return alpha ? Samples::Rgba : Samples::Rgb;
        default:
            return alpha ? Samples::CmykAlpha : Samples::Cmyk;
    }
}

// Turns `count` decoded pixels of the file's samples into the 8-bit samples of samplesOf():
// 16-bit values reduced with rounding, white-is-zero grey inverted, palette indexes looked up,
// premultiplied opacity laid over white here (c + 255 − a, the exact blend of the colour it
// stands for), other extra samples dropped.
class Unpacker {
public:
    Unpacker(TIFF* tiff, const Layout& layout) : l_(layout) {
        if (l_.photometric == PHOTOMETRIC_PALETTE) {
            std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
            if (TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue) == 1) {
                for (int i = 0; i < 256; ++i) {
                    palette_[3 * i] = decode::ReduceTo8(red[i], 16);
                    palette_[3 * i + 1] = decode::ReduceTo8(green[i], 16);
                    palette_[3 * i + 2] = decode::ReduceTo8(blue[i], 16);
                }
                hasPalette_ = true;
            }
        }
        kept_ = decode::ChannelsOf(samplesOf(l_));
    }
    bool ready() const { return l_.photometric != PHOTOMETRIC_PALETTE || hasPalette_; }
    // True when the file's samples already are those of samplesOf() (8 bits, nothing to
    // invert, look up or drop): the common RGB and grey files skip the unpacking.
    bool identity() const {
        return l_.bitsPerSample == 8 && l_.photometric != PHOTOMETRIC_MINISWHITE &&
               l_.photometric != PHOTOMETRIC_PALETTE && !l_.associatedAlpha &&
               l_.samplesPerPixel == kept_;
    }

    void unpack(const std::uint8_t* from, std::uint8_t* to, std::size_t count) const {
        const std::size_t spp = l_.samplesPerPixel;
        const bool wide = l_.bitsPerSample == 16;
        const auto sample = [&](std::size_t pixel, int index) -> std::uint32_t {
            const std::size_t at = pixel * spp + static_cast<std::size_t>(index);
            if (wide) {
                std::uint16_t value;
                std::memcpy(&value, from + 2 * at, 2);  // libtiff gives host byte order
                return decode::ReduceTo8(value, 16);
            }
            return from[at];
        };
        const bool invert = l_.photometric == PHOTOMETRIC_MINISWHITE;
        for (std::size_t i = 0; i < count; ++i) {
            std::uint8_t* out = to + i * static_cast<std::size_t>(kept_);
            if (l_.photometric == PHOTOMETRIC_PALETTE) {
                std::memcpy(out, &palette_[3 * sample(i, 0)], 3);
                continue;
            }
            for (int c = 0; c < l_.colourChannels; ++c) {
                const std::uint32_t value = sample(i, c);
                out[c] = static_cast<std::uint8_t>(invert ? 255 - value : value);
            }
            if (l_.alphaSample < 0) {
                continue;
            }
            const std::uint32_t a = sample(i, l_.alphaSample);
            if (!l_.associatedAlpha) {
                out[l_.colourChannels] = static_cast<std::uint8_t>(a);
            } else if (l_.colourChannels == 4) {
                // Premultiplied ink: the ink of a half-covered pixel is half; the paper adds none.
                continue;
            } else {
                for (int c = 0; c < l_.colourChannels; ++c) {
                    const std::uint32_t blended = out[c] + 255 - a;
                    out[c] = static_cast<std::uint8_t>(blended > 255 ? 255 : blended);
                }
            }
        }
    }

private:
    const Layout& l_;
    std::uint8_t palette_[3 * 256] = {};
    bool hasPalette_ = false;
    int kept_ = 3;
};

// Reads the stored picture (rows in file order, before the orientation) with the reader's
// own unpacking, into `image`'s bottom-up rows. Returns a failure's detail, or empty.
std::string readOwn(TIFF* tiff, const Layout& l, decode::RowFinisher& finisher, DibImage& image) {
    const Unpacker unpacker(tiff, l);
    if (!unpacker.ready()) {
        return "the palette is missing";
    }
    const std::size_t kept = static_cast<std::size_t>(decode::ChannelsOf(samplesOf(l)));
    const std::size_t pixelBytes = l.samplesPerPixel * (l.bitsPerSample / 8u);
    const auto finishRun = [&](const std::uint8_t* from, std::vector<std::uint8_t>& working,
                               std::uint32_t y, std::uint32_t x, std::size_t count) {
        const std::uint8_t* samples = from;
        if (!unpacker.identity()) {
            unpacker.unpack(from, working.data(), count);
            samples = working.data();
        }
        finisher.finish(samples,
                        image.pixel(static_cast<std::int32_t>(x),
                                    image.height - 1 - static_cast<std::int32_t>(y)),
                        count);
    };
    if (TIFFIsTiled(tiff) == 0) {
        const tmsize_t lineBytes = TIFFScanlineSize(tiff);
        if (lineBytes <= 0 || static_cast<std::size_t>(lineBytes) < pixelBytes * l.width) {
            return "the rows' size is inconsistent";
        }
        std::vector<std::uint8_t> line(static_cast<std::size_t>(lineBytes));
        std::vector<std::uint8_t> working(kept * l.width);
        finisher.prepare(l.width);
        for (std::uint32_t y = 0; y < l.height; ++y) {
            if (TIFFReadScanline(tiff, line.data(), y, 0) < 0) {
                return "damaged file: a row cannot be read";
            }
            finishRun(line.data(), working, y, 0, l.width);
        }
        return {};
    }
    std::uint32_t tileWidth = 0, tileHeight = 0;
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
    const std::int64_t tileBytes = TIFFTileSize64(tiff);
    if (tileWidth == 0 || tileHeight == 0 || tileBytes <= 0 || tileBytes > kMaxTileBytes ||
        static_cast<std::uint64_t>(tileBytes) <
            static_cast<std::uint64_t>(pixelBytes) * tileWidth * tileHeight) {
        return "the tiles' size is unsupported";
    }
    std::vector<std::uint8_t> tile(static_cast<std::size_t>(tileBytes));
    const std::size_t tileRowBytes = pixelBytes * tileWidth;
    std::vector<std::uint8_t> working(kept * tileWidth);
    finisher.prepare(tileWidth);
    for (std::uint32_t top = 0; top < l.height; top += tileHeight) {
        for (std::uint32_t left = 0; left < l.width; left += tileWidth) {
            if (TIFFReadTile(tiff, tile.data(), left, top, 0, 0) < 0) {
                return "damaged file: a tile cannot be read";
            }
            const std::uint32_t rows = std::min(tileHeight, l.height - top);
            const std::uint32_t columns = std::min(tileWidth, l.width - left);
            for (std::uint32_t r = 0; r < rows; ++r) {
                finishRun(tile.data() + r * tileRowBytes, working, top + r, left, columns);
            }
        }
    }
    return {};
}

// Reads the stored picture through libtiff's RGBA conversion. libtiff is told that the file's
// rows run top-down and asked for them bottom-up, so the raster has the picture's own row
// order and the stored orientation, which the caller applies. Its opacity comes premultiplied
// (rounded), so laying it over white is c + 255 − a, the exact blend.
std::string readThroughRgba(TIFF* tiff, const Layout& l, decode::RowFinisher& finisher,
                            DibImage& image) {
    char message[1024] = {};
    if (TIFFRGBAImageOK(tiff, message) == 0) {
        return std::string("unsupported kind of TIFF (") + message + ")";
    }
    TIFFRGBAImage reader{};
    if (TIFFRGBAImageBegin(&reader, tiff, 0, message) == 0) {
        return std::string("unsupported kind of TIFF (") + message + ")";
    }
    reader.orientation = ORIENTATION_TOPLEFT;
    reader.req_orientation = ORIENTATION_BOTLEFT;
    const std::size_t pixels = static_cast<std::size_t>(l.width) * l.height;
    std::vector<std::uint32_t> raster;
    std::string problem;
    try {
        raster.resize(pixels);
        if (TIFFRGBAImageGet(&reader, raster.data(), l.width, l.height) == 0) {
            problem = "damaged file: the picture cannot be decoded";
        }
    } catch (...) {
        TIFFRGBAImageEnd(&reader);
        throw;
    }
    TIFFRGBAImageEnd(&reader);
    if (!problem.empty()) {
        return problem;
    }
    // Each raster value holds red, green, blue, alpha from the lowest byte up.
    std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(l.width));
    finisher.prepare(l.width);
    for (std::uint32_t row = 0; row < l.height; ++row) {
        const std::uint32_t* from = raster.data() + static_cast<std::size_t>(row) * l.width;
        for (std::uint32_t x = 0; x < l.width; ++x) {
            const std::uint32_t a = TIFFGetA(from[x]);
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t value = (from[x] >> (8 * c)) & 0xFF;
                const std::uint32_t blended = value + 255 - a;
                rgb[3 * x + static_cast<std::size_t>(c)] =
                    static_cast<std::uint8_t>(blended > 255 ? 255 : blended);
            }
        }
        finisher.finish(rgb.data(), image.pixel(0, static_cast<std::int32_t>(row)), l.width);
    }
    return {};
}

ReadResult decodeFile(TIFF* tiff, const Messages& messages, const Source& source) {
    const std::int64_t fileBytes = source.bytes;
    const Layout l = layoutOf(tiff);
    const int orientation = l.orientation >= 1 && l.orientation <= 8 ? l.orientation : 1;
    if (std::optional<Error> problem = decode::SizeProblem(
            l.width, l.height, SwapsSides(orientation), fileBytes, decode::kPictureBudget)) {
        return std::move(*problem);
    }
    if (l.samplesPerPixel > kMaxSamplesPerPixel) {
        return Error{ErrorKind::CannotOpen,
                     std::to_string(l.samplesPerPixel) + " samples a pixel are not supported"};
    }
    if (l.sampleFormat == SAMPLEFORMAT_IEEEFP || l.sampleFormat == SAMPLEFORMAT_COMPLEXIEEEFP) {
        return Error{ErrorKind::CannotOpen, "floating-point samples are not supported"};
    }

    std::uint32_t iccBytes = 0;
    void* icc = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &iccBytes, &icc) != 1) {
        iccBytes = 0;
        icc = nullptr;
    }
    // libtiff's RGBA conversion takes a raster of four bytes a pixel beside the picture.
    if (std::optional<Error> tooLarge =
            l.ownPath ? std::nullopt : decode::WorkingBlockProblem(l.width, l.height, 4)) {
        return std::move(*tooLarge);
    }
    const Samples samples = l.ownPath ? samplesOf(l) : Samples::Rgb;
    decode::RowFinisher finisher(samples, static_cast<const std::uint8_t*>(icc), iccBytes);

    DibImage image = decode::NewPicture(l.width, l.height);
    const std::string failed =
        l.ownPath ? readOwn(tiff, l, finisher, image) : readThroughRgba(tiff, l, finisher, image);
    if (!failed.empty()) {
        return failure(messages, source, failed.c_str(), tiff);
    }
    return Decoded{Upright(std::move(image), orientation), finisher.note()};
}

}  // namespace

ReadResult ReadTiff(fileio::InputFile file) {
    std::FILE* const stream = file.stream();
    unsigned char magic[4] = {};
    if (std::fread(magic, 1, sizeof magic, stream) != sizeof magic ||
        !((magic[0] == 'I' && magic[1] == 'I' && (magic[2] == 42 || magic[2] == 43) &&
           magic[3] == 0) ||
          (magic[0] == 'M' && magic[1] == 'M' && magic[2] == 0 &&
           (magic[3] == 42 || magic[3] == 43)))) {
        return Error{ErrorKind::CannotOpen, "not a TIFF file"};
    }
    if (std::fseek(stream, 0, SEEK_SET) != 0) {
        return Error{ErrorKind::CannotOpen,
                     std::string("the file cannot be read: ") + std::strerror(errno)};
    }
    try {
        Messages messages;
        Source source{stream, file.size()};
        const std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
        if (!options) {
            throw std::bad_alloc();
        }
        TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxLibtiffBlock);
        TIFFOpenOptionsSetErrorHandlerExtR(options.get(), keepError, &messages);
        TIFFOpenOptionsSetWarningHandlerExtR(options.get(), dropWarning, nullptr);
        const TiffHandle tiff(TIFFClientOpenExt("TIFF", "r", &source, Source::read, Source::write,
                                                Source::seek, Source::close, Source::size,
                                                Source::map, Source::unmap, options.get()));
        if (!tiff) {
            return failure(messages, source, "damaged file: the first picture cannot be read");
        }
        return decodeFile(tiff.get(), messages, source);
    } catch (const std::bad_alloc&) {
        return Error{ErrorKind::OutOfMemory, "not enough memory for the picture"};
    }
}

ReadResult ReadTiffFile(const std::filesystem::path& path) {
    return decode::OpenAndRead(kTiff, path, ReadTiff);
}

}  // namespace orvane::picture
