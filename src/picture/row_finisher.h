// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decoded samples made into the 24-bit rows of a picture: more than 8 bits reduced with
// rounding, alpha laid over white paper, embedded ICC profiles (or colour spaces given as
// numbers) converted to sRGB with LittleCMS. Internal to the picture library.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvane::picture::decode {

// A sample of `bits` bits (9 to 16) reduced to 8 with rounding: the nearest of the 256 levels,
// c·255 / (2^bits − 1) rounded. For 16 bits that is (c + 128) / 257. The divisor is odd, so no
// value lies halfway and adding half of it before the integer division rounds exactly.
constexpr std::uint8_t ReduceTo8(std::uint32_t sample, int bits) {
    const std::uint32_t top = (std::uint32_t{1} << bits) - 1;
    return static_cast<std::uint8_t>((sample * 255 + top / 2) / top);
}

// Colour `c` of opacity `a` laid over white paper, in 8 bits: (c·a + 255·(255 − a) + 127) / 255,
// the exact blend rounded to the nearest level.
constexpr std::uint8_t OverWhite(std::uint32_t c, std::uint32_t a) {
    return static_cast<std::uint8_t>((c * a + 255 * (255 - a) + 127) / 255);
}

// How the 8-bit samples of a decoded run of pixels are laid out.
enum class Samples {
    Grey,       // one sample a pixel
    GreyAlpha,  // grey, then opacity
    Bgr,        // blue, green, red
    Bgra,       // blue, green, red, opacity (not premultiplied)
    Rgb,        // red, green, blue
    Rgba,       // red, green, blue, opacity (not premultiplied)
    Cmyk,       // ink amounts: 0 is none, 255 full ink
    CmykAlpha,  // ink amounts, then opacity
};
int ChannelsOf(Samples samples);
bool HasAlpha(Samples samples);

// An RGB colour space described by numbers, as a HEIF file's "nclx" colour box gives it: the
// chromaticities of red, green, blue and white, and a transfer curve.
struct ColourSpace {
    double redX, redY, greenX, greenY, blueX, blueY, whiteX, whiteY;
    enum class Curve { Srgb, Bt709, Linear, Gamma22, Gamma28 } curve;
};
// An ICC profile (as bytes) for such a colour space; empty when LittleCMS cannot make one.
std::vector<std::uint8_t> ProfileFor(const ColourSpace& space);

// Turns runs of decoded 8-bit pixels into blue, green, red: through the picture's ICC profile
// to sRGB when it has a usable one, then over white paper when they carry opacity. Without a
// profile the samples are taken as sRGB; CMYK without one becomes red = (255 − C)(255 − K)/255
// and so on, rounded. A profile that LittleCMS cannot read, or of another colour space than
// the samples (an RGB profile on grey samples, say), is passed over and noted in `note()`.
class RowFinisher {
public:
    RowFinisher(Samples samples, const std::uint8_t* icc, std::size_t iccBytes);
    ~RowFinisher();
    RowFinisher(const RowFinisher&) = delete;
    RowFinisher& operator=(const RowFinisher&) = delete;

    // True when the samples go through unchanged: blue, green, red without a profile, so the
    // decoder may write the picture's rows itself.
    bool passThrough() const { return samples_ == Samples::Bgr && transform_ == nullptr; }
    bool converts() const { return transform_ != nullptr; }
    const std::string& note() const { return note_; }

    // Makes room for runs of up to `count` pixels, so that finish allocates nothing (it may
    // then run between the setjmp and longjmp of a C library's error handling).
    void prepare(std::size_t count) { scratch_.resize(count * 4); }
    // Finishes `count` pixels at `from` (laid out as the samples) into `bgr`. `from` and
    // `bgr` may be the same memory only when the samples are Bgr.
    void finish(const std::uint8_t* from, std::uint8_t* bgr, std::size_t count);

private:
    Samples samples_;
    void* transform_ = nullptr;  // a LittleCMS transform, when the profile is used
    std::vector<std::uint8_t> scratch_;
    std::string note_;
};

}  // namespace orvane::picture::decode
