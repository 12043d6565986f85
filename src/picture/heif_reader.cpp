// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/heif_reader.h"

#include <libheif/heif.h>
#include <sched.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "picture/decode_bounds.h"
#include "picture/read_support.h"
#include "picture/row_finisher.h"

namespace orvane::picture {
namespace {

using decode::Samples;
constexpr PictureFormat kHeif = PictureFormat::Heif;
// libheif's own bound on a side (its default security limit), which the reader never raises.
constexpr int kLibheifLargestSide = 32768;

struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleRelease {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageRelease {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsFree {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};
struct NclxFree {
    void operator()(heif_color_profile_nclx* nclx) const { heif_nclx_color_profile_free(nclx); }
};

Error libheifFailure(const std::string& what, const heif_error& error) {
    const bool memory = error.code == heif_error_Memory_allocation_error;
    std::string detail = what;
    if (error.message != nullptr && error.message[0] != '\0') {
        std::string message = error.message;
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
            message.pop_back();
        }
        detail += " (" + message + ")";
    }
    return Error{memory ? ErrorKind::OutOfMemory : ErrorKind::CannotOpen, detail};
}

// The picture's colour profile as ICC bytes: its own, or one made from the numbers of an nclx
// box whose primaries are not sRGB's. Empty for sRGB, for no profile and for transfer curves
// of HDR video (PQ, HLG), which are taken as they are.
std::vector<std::uint8_t> profileOf(const heif_image_handle* handle) {
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
        std::vector<std::uint8_t> icc(heif_image_handle_get_raw_color_profile_size(handle));
        if (icc.empty() ||
            heif_image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok) {
            return {};
        }
        return icc;
    }
    if (type != heif_color_profile_type_nclx) {
        return {};
    }
    // libheif 1.15 may hand out the profile's block together with an error (unknown primaries,
    // say): it is owned before the error is looked at.
    heif_color_profile_nclx* raw = nullptr;
    const heif_error error = heif_image_handle_get_nclx_color_profile(handle, &raw);
    const std::unique_ptr<heif_color_profile_nclx, NclxFree> nclx(raw);
    if (error.code != heif_error_Ok || !nclx) {
        return {};
    }
    if (nclx->color_primaries == heif_color_primaries_ITU_R_BT_709_5 ||
        nclx->color_primaries == heif_color_primaries_unspecified) {
        return {};
    }
    using Curve = decode::ColourSpace::Curve;
    Curve curve = Curve::Srgb;
    switch (nclx->transfer_characteristics) {
        case heif_transfer_characteristic_IEC_61966_2_1:
        case heif_transfer_characteristic_unspecified:
            curve = Curve::Srgb;
            break;
        case heif_transfer_characteristic_ITU_R_BT_709_5:
        case heif_transfer_characteristic_ITU_R_BT_601_6:
        case heif_transfer_characteristic_ITU_R_BT_2020_2_10bit:
        case heif_transfer_characteristic_ITU_R_BT_2020_2_12bit:
            curve = Curve::Bt709;
            break;
        case heif_transfer_characteristic_linear:
            curve = Curve::Linear;
            break;
        case heif_transfer_characteristic_ITU_R_BT_470_6_System_M:
            curve = Curve::Gamma22;
            break;
        case heif_transfer_characteristic_ITU_R_BT_470_6_System_B_G:
            curve = Curve::Gamma28;
            break;
        default:
            return {};
    }
    return decode::ProfileFor({nclx->color_primary_red_x, nclx->color_primary_red_y,
                               nclx->color_primary_green_x, nclx->color_primary_green_y,
                               nclx->color_primary_blue_x, nclx->color_primary_blue_y,
                               nclx->color_primary_white_x, nclx->color_primary_white_y, curve});
}

// The processors this process may run on (taskset and cgroups limit them), at least one.
int UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

// What the file's boxes say of it beyond what libheif 1.15 tells: whether it is a sequence of
// pictures (a video: its brands, or a movie box), whether its pictures are coded in layers (AV1
// layer selection or operating points), which libheif decodes otherwise than the file declares,
// and whether they are cropped or turned. Only the boxes on the way are parsed, each within its
// parent's bytes.
struct FileFacts {
    bool sequence = false;
    bool layered = false;
    bool transformed = false;  // a crop or rotation is among the pictures' properties
};

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

constexpr std::uint32_t fourCc(const char (&name)[5]) {
    return (std::uint32_t(static_cast<unsigned char>(name[0])) << 24) |
           (std::uint32_t(static_cast<unsigned char>(name[1])) << 16) |
           (std::uint32_t(static_cast<unsigned char>(name[2])) << 8) |
           std::uint32_t(static_cast<unsigned char>(name[3]));
}

// Calls `visit(type, body, bodyBytes)` for each box in [data, data + bytes), as long as the
// boxes' sizes stay within it.
template <typename Visit>
void forEachBox(const std::uint8_t* data, std::size_t bytes, Visit&& visit) {
    std::size_t at = 0;
    while (bytes - at >= 8) {
        std::uint64_t size = bigEndian32(data + at);
        const std::uint32_t type = bigEndian32(data + at + 4);
        std::size_t header = 8;
        if (size == 1) {
            if (bytes - at < 16) {
                return;
            }
            size = (std::uint64_t{bigEndian32(data + at + 8)} << 32) | bigEndian32(data + at + 12);
            header = 16;
        } else if (size == 0) {
            size = bytes - at;
        }
        if (size < header || size > bytes - at) {
            return;
        }
        visit(type, data + at + header, static_cast<std::size_t>(size) - header);
        at += static_cast<std::size_t>(size);
    }
}

FileFacts factsOf(const std::vector<std::uint8_t>& bytes) {
    FileFacts facts;
    forEachBox(
        bytes.data(), bytes.size(),
        [&](std::uint32_t type, const std::uint8_t* body, std::size_t bodyBytes) {
            if (type == fourCc("moov")) {
                facts.sequence = true;
            } else if (type == fourCc("ftyp")) {
                // The major brand, the minor version (at 4, passed over), the compatible brands.
                for (std::size_t at = 0; at + 4 <= bodyBytes; at += 4) {
                    const std::uint32_t brand = bigEndian32(body + at);
                    if (at != 4 && (brand == fourCc("avis") || brand == fourCc("msf1") ||
                                    brand == fourCc("hevs") || brand == fourCc("hevc"))) {
                        facts.sequence = true;
                    }
                }
            } else if (type == fourCc("meta") && bodyBytes >= 4) {
                // A full box: its version and flags come first.
                forEachBox(
                    body + 4, bodyBytes - 4,
                    [&](std::uint32_t inner, const std::uint8_t* iprp, std::size_t iprpBytes) {
                        if (inner != fourCc("iprp")) {
                            return;
                        }
                        forEachBox(iprp, iprpBytes,
                                   [&](std::uint32_t group, const std::uint8_t* ipco,
                                       std::size_t ipcoBytes) {
                                       if (group != fourCc("ipco")) {
                                           return;
                                       }
                                       forEachBox(ipco, ipcoBytes,
                                                  [&](std::uint32_t property, const std::uint8_t*,
                                                      std::size_t) {
                                                      if (property == fourCc("lsel") ||
                                                          property == fourCc("a1op")) {
                                                          facts.layered = true;
                                                      }
                                                      if (property == fourCc("clap") ||
                                                          property == fourCc("irot")) {
                                                          facts.transformed = true;
                                                      }
                                                  });
                                   });
                    });
            }
        });
    return facts;
}

// The refusal of a file libheif cannot read as a still picture, when the file's boxes tell why:
// a valid sequence of pictures or a picture in layers is not supported, rather than damaged.
std::optional<ReadResult> notSupported(const FileFacts& facts) {
    if (facts.sequence) {
        return Error{ErrorKind::CannotOpen,
                     "not supported: the file holds a sequence of pictures (a video)"};
    }
    if (facts.layered) {
        return Error{ErrorKind::CannotOpen, "not supported: the picture is coded in layers"};
    }
    return std::nullopt;
}

ReadResult decodeBytes(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 12 ||
        heif_check_filetype(bytes.data(),
                            static_cast<int>(bytes.size() > INT_MAX ? INT_MAX : bytes.size())) ==
            heif_filetype_no) {
        return Error{ErrorKind::CannotOpen, "not a HEIF file"};
    }
    // No heif_init here: libheif registers its built-in decoders itself on first use, once for
    // the process, while an init and deinit around each read would set them up and tear them
    // down every time (about 8 ms a file, far more than a small picture's decoding).
    const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context) {
        throw std::bad_alloc();
    }
    // A phone's photograph is a grid of tiles, which libheif decodes on as many threads as it
    // is given (four unless told): as many as the processors this program may run on.
    heif_context_set_max_decoding_threads(context.get(), UsableProcessors());
    heif_error error = heif_context_read_from_memory_without_copy(context.get(), bytes.data(),
                                                                  bytes.size(), nullptr);
    if (error.code != heif_error_Ok) {
        if (std::optional<ReadResult> refused = notSupported(factsOf(bytes))) {
            return std::move(*refused);
        }
        return libheifFailure("damaged file", error);
    }
    heif_image_handle* rawHandle = nullptr;
    error = heif_context_get_primary_image_handle(context.get(), &rawHandle);
    if (error.code != heif_error_Ok) {
        if (std::optional<ReadResult> refused = notSupported(factsOf(bytes))) {
            return std::move(*refused);
        }
        return libheifFailure("damaged file: no primary picture", error);
    }
    const std::unique_ptr<heif_image_handle, HandleRelease> handle(rawHandle);

    // The size after rotation; checked in both orientations, since the stored one may be
    // turned.
    int width = heif_image_handle_get_width(handle.get());
    int height = heif_image_handle_get_height(handle.get());
    if (std::optional<Error> problem = decode::SizeProblem(
            width, height, true, static_cast<std::int64_t>(bytes.size()), decode::kHeifBudget)) {
        return std::move(*problem);
    }

    // No decoded picture, nor any frame or canvas made on the way, may be larger than the
    // picture the file declares (its size before rotation, padded to whole 64-pixel coding
    // blocks as encoders pad it). libheif would otherwise make what the coded data asks for
    // before comparing: a grid of a few hundred bytes that declares 8 × 16 pixels had it fill
    // a canvas of 4096 × 2048 (a second; many under the sanitizers).
    const int declaredSide =
        std::max({heif_image_handle_get_ispe_width(handle.get()),
                  heif_image_handle_get_ispe_height(handle.get()), width, height});
    // libheif refuses a side equal to its limit too: one more.
    const int limit = std::min((declaredSide + 63) / 64 * 64 + 1, kLibheifLargestSide);
    heif_context_set_maximum_image_size_limit(context.get(), limit);

    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    const bool premultiplied = alpha && heif_image_handle_is_premultiplied_alpha(handle.get()) != 0;
    const int lumaBits = heif_image_handle_get_luma_bits_per_pixel(handle.get());
    const bool wide = lumaBits > 8;
    // libheif decodes into interleaved samples beside its planes: up to 8 bytes a pixel.
    if (std::optional<Error> tooLarge =
            decode::WorkingBlockProblem(width, height, (alpha ? 4 : 3) * (wide ? 2 : 1))) {
        return std::move(*tooLarge);
    }
    const heif_chroma chroma =
        wide ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
             : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    const std::unique_ptr<heif_decoding_options, OptionsFree> options(
        heif_decoding_options_alloc());
    if (!options) {
        throw std::bad_alloc();
    }
    options->ignore_transformations = 0;
    options->convert_hdr_to_8bit = 0;
    heif_image* rawImage = nullptr;
    error = heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, chroma, options.get());
    const std::unique_ptr<heif_image, ImageRelease> decoded(rawImage);
    if (error.code != heif_error_Ok || !decoded) {
        if (std::optional<ReadResult> refused = notSupported(factsOf(bytes))) {
            return std::move(*refused);
        }
        if (error.subcode == heif_suberror_Security_limit_exceeded) {
            // Over the limit set above: the coded data makes more than the file declares.
            Error refused =
                libheifFailure("damaged file: larger than the declared " + std::to_string(width) +
                                   " × " + std::to_string(height),
                               error);
            refused.kind = ErrorKind::CannotOpen;
            return refused;
        }
        return libheifFailure("damaged file: the picture cannot be decoded", error);
    }
    int stride = 0;
    const std::uint8_t* plane =
        heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
    // libheif 1.15 applies a crop or a rotation to the size it states only when the file lists
    // it after the size, but to the picture it decodes whatever their order. So the picture of
    // a file that is cropped or turned is taken at its decoded size when that lies within the
    // declared size, turned or not.
    const int decodedWidth = heif_image_get_width(decoded.get(), heif_channel_interleaved);
    const int decodedHeight = heif_image_get_height(decoded.get(), heif_channel_interleaved);
    if (decodedWidth != width || decodedHeight != height) {
        const int declaredWidth = heif_image_handle_get_ispe_width(handle.get());
        const int declaredHeight = heif_image_handle_get_ispe_height(handle.get());
        const bool withinDeclared =
            decodedWidth > 0 && decodedHeight > 0 &&
            ((decodedWidth <= declaredWidth && decodedHeight <= declaredHeight) ||
             (decodedWidth <= declaredHeight && decodedHeight <= declaredWidth));
        if (withinDeclared && factsOf(bytes).transformed) {
            width = decodedWidth;
            height = decodedHeight;
        }
    }
    const int bits = heif_image_get_bits_per_pixel_range(decoded.get(), heif_channel_interleaved);
    const std::size_t channels = alpha ? 4 : 3;
    if (plane == nullptr || decodedWidth != width || decodedHeight != height ||
        (wide ? bits <= 8 || bits > 16 : bits != 8) ||
        static_cast<std::size_t>(stride) <
            channels * (wide ? 2 : 1) * static_cast<std::size_t>(width)) {
        return Error{ErrorKind::CannotOpen,
                     "damaged file: the decoded picture does not match its description"};
    }

    const std::vector<std::uint8_t> icc = profileOf(handle.get());
    // Premultiplied opacity is laid over white as the samples are taken (c + 255 − a, the exact
    // blend of the colour it stands for); straight opacity after the colour conversion.
    const Samples samples = alpha && !premultiplied ? Samples::Rgba : Samples::Rgb;
    decode::RowFinisher finisher(samples, icc.data(), icc.size());
    DibImage image = decode::NewPicture(width, height);
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t kept = samples == Samples::Rgba ? 4 : 3;
    std::vector<std::uint8_t> working(kept * w);
    finisher.prepare(w);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = plane + static_cast<std::size_t>(stride) * y;
        const std::uint8_t* from = row;
        if (wide || premultiplied) {
            for (std::size_t x = 0; x < w; ++x) {
                std::uint32_t value[4] = {0, 0, 0, 255};
                for (std::size_t c = 0; c < channels; ++c) {
                    if (wide) {
                        // Little-endian 16-bit containers holding `bits` bits.
                        const std::size_t at = 2 * (x * channels + c);
                        value[c] = decode::ReduceTo8(row[at] | (row[at + 1] << 8), bits);
                    } else {
                        value[c] = row[x * channels + c];
                    }
                }
                for (std::size_t c = 0; c < 3; ++c) {
                    const std::uint32_t v = premultiplied ? value[c] + 255 - value[3] : value[c];
                    working[x * kept + c] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
                }
                if (kept == 4) {
                    working[x * kept + 3] = static_cast<std::uint8_t>(value[3]);
                }
            }
            from = working.data();
        }
        finisher.finish(from, image.pixel(0, height - 1 - y), w);
    }
    return Decoded{std::move(image), finisher.note()};
}

}  // namespace

ReadResult ReadHeif(fileio::InputFile opened) {
    try {
        const Result<std::vector<std::uint8_t>> file = decode::ReadWholeFile(opened);
        if (!file) {
            return file.error();
        }
        return decodeBytes(*file);
    } catch (const std::bad_alloc&) {
        return Error{ErrorKind::OutOfMemory, "not enough memory for the picture"};
    }
}

ReadResult ReadHeifFile(const std::filesystem::path& path) {
    return decode::OpenAndRead(kHeif, path, ReadHeif);
}

}  // namespace orvane::picture
