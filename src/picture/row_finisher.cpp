// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/row_finisher.h"

#include <lcms2.h>

#include <cstring>
#include <memory>

namespace orvane::picture::decode {

// Converts runs of decoded pixels to blue, green, red bytes, either through a LittleCMS transform
// or with plain integer arithmetic. The constructor decides which: it builds the transform from
// the ICC bytes, or leaves it null and, if a profile was given, notes why. Each call of finish
// then follows that choice, with the sample layout fixed at construction. Layouts with opacity
// take a second step over white, through a scratch buffer when a transform is in use. A colour
// space given as numbers is first turned into ICC bytes, so that it can enter by the same
// constructor.
int ChannelsOf(Samples samples) {
    switch (samples) {
        case Samples::Grey:
            return 1;
        case Samples::GreyAlpha:
            return 2;
        case Samples::Bgr:
        case Samples::Rgb:
            return 3;
        case Samples::Bgra:
        case Samples::Rgba:
        case Samples::Cmyk:
            return 4;
        case Samples::CmykAlpha:
            return 5;
    }
    // The switch names each enumerator, so this is reached only by a value outside the
    // enumeration.
    return 3;
}

bool HasAlpha(Samples samples) {
    return samples == Samples::GreyAlpha || samples == Samples::Bgra || samples == Samples::Rgba ||
           samples == Samples::CmykAlpha;
}

namespace {

// The LittleCMS layout of the samples, and the colour space a profile for them must have.
cmsUInt32Number lcmsInputFormat(Samples samples) {
    switch (samples) {
        case Samples::Grey:
            return TYPE_GRAY_8;
        case Samples::GreyAlpha:
            return TYPE_GRAYA_8;
        case Samples::Bgr:
            return TYPE_BGR_8;
        case Samples::Bgra:
            return TYPE_BGRA_8;
        case Samples::Rgb:
            return TYPE_RGB_8;
        case Samples::Rgba:
            return TYPE_RGBA_8;
        case Samples::Cmyk:
            return TYPE_CMYK_8;
        case Samples::CmykAlpha:
            return TYPE_CMYKA_8;
    }
    return TYPE_BGR_8;
}

// Opacity plays no part here, since a profile describes colour channels only. The default takes in
// the four RGB layouts, whose byte order matters to lcmsInputFormat but not to the profile.
cmsColorSpaceSignature profileSpaceFor(Samples samples) {
    switch (samples) {
        case Samples::Grey:
        case Samples::GreyAlpha:
            return cmsSigGrayData;
        case Samples::Cmyk:
        case Samples::CmykAlpha:
            return cmsSigCmykData;
        default:
            return cmsSigRgbData;
    }
}

// Lets unique_ptr close a profile on each return path; the deleter is not run for a null handle.
struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(static_cast<cmsHPROFILE>(profile)); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

// Lays the opacity of BGRA pixels over white paper.
void overWhite(const std::uint8_t* bgra, std::uint8_t* bgr, std::size_t count) {
    // Opacity 255 leaves a colour as it is and 0 gives white. Black at opacity 128 becomes (0 +
    // 255·127 + 127) / 255 = 127.
    for (std::size_t i = 0; i < count; ++i, bgra += 4, bgr += 3) {
        const std::uint32_t a = bgra[3];
        bgr[0] = OverWhite(bgra[0], a);
        bgr[1] = OverWhite(bgra[1], a);
        bgr[2] = OverWhite(bgra[2], a);
    }
}

// Light from ink amounts: (255 − ink)(255 − K) / 255, rounded.
constexpr std::uint8_t lightOf(std::uint32_t ink, std::uint32_t black) {
    // Adding 127 rounds the division to the nearest level: ink 100 with black 50 gives (155·205 +
    // 127) / 255 = 125. Full ink or full black gives 0, and no ink at all gives 255.
    return static_cast<std::uint8_t>(((255 - ink) * (255 - black) + 127) / 255);
}

}  // namespace

// The array below holds g, a, b, c, d in that order. Its starting values make a pure power curve,
// so the linear and gamma cases set only the exponent. An empty result, passed on to RowFinisher,
// counts as no profile.
std::vector<std::uint8_t> ProfileFor(const ColourSpace& space) {
    // Parametric curves of type 4: Y = (aX + b)^g for X ≥ d, else cX.
    cmsFloat64Number parameters[5] = {1, 1, 0, 0, 0};
    switch (space.curve) {
        case ColourSpace::Curve::Srgb:
            // Encoded values below 0.04045 take the straight part: 0.04 becomes 0.04 / 12.92,
            // about 0.0031.
            parameters[0] = 2.4;
            parameters[1] = 1 / 1.055;
            parameters[2] = 0.055 / 1.055;
            parameters[3] = 1 / 12.92;
            parameters[4] = 0.04045;
            break;
        case ColourSpace::Curve::Bt709:
            // The curve runs from encoded value to light, hence the inverse exponent 1 / 0.45. The
            // straight part ends at 0.081, which stands for light of 0.081 / 4.5 = 0.018.
            parameters[0] = 1 / 0.45;
            parameters[1] = 1 / 1.099;
            parameters[2] = 0.099 / 1.099;
            parameters[3] = 1 / 4.5;
            parameters[4] = 0.081;
            break;
        case ColourSpace::Curve::Linear:
            parameters[0] = 1;
            break;
        case ColourSpace::Curve::Gamma22:
            parameters[0] = 2.2;
            break;
        case ColourSpace::Curve::Gamma28:
            parameters[0] = 2.8;
            break;
    }
    struct CurveFree {
        void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
    };
    const std::unique_ptr<cmsToneCurve, CurveFree> curve(
        cmsBuildParametricToneCurve(nullptr, 4, parameters));
    if (!curve) {
        return {};
    }
    const cmsCIExyY white{space.whiteX, space.whiteY, 1.0};
    const cmsCIExyYTRIPLE primaries{{space.redX, space.redY, 1.0},
                                    {space.greenX, space.greenY, 1.0},
                                    {space.blueX, space.blueY, 1.0}};
    // All three channels share one curve; the array only borrows it, and `curve` still frees it
    // once.
    cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
    const Profile profile(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsUInt32Number bytes = 0;
    // With a null buffer LittleCMS only reports the size needed, which sizes the vector for the
    // second call that writes the profile.
    if (!profile || !cmsSaveProfileToMem(profile.get(), nullptr, &bytes) || bytes == 0) {
        return {};
    }
    std::vector<std::uint8_t> data(bytes);
    if (!cmsSaveProfileToMem(profile.get(), data.data(), &bytes)) {
        return {};
    }
    return data;
}

RowFinisher::RowFinisher(Samples samples, const std::uint8_t* icc, std::size_t iccBytes)
    : samples_(samples) {
    // No profile is an ordinary case: the transform stays null and the note stays empty.
    if (icc == nullptr || iccBytes == 0) {
        return;
    }
    const Profile source(cmsOpenProfileFromMem(icc, static_cast<cmsUInt32Number>(iccBytes)));
    if (!source) {
        note_ = "the embedded colour profile cannot be read and is passed over";
        return;
    }
    // The transform reads pixels in the layout of `samples`, so the profile must describe the same
    // kind of colour. On a mismatch the transform stays null and finish uses its plain conversion.
    if (cmsGetColorSpace(source.get()) != profileSpaceFor(samples)) {
        note_ = "the embedded colour profile does not fit the picture's colours and is passed over";
        return;
    }
    const Profile srgb(cmsCreate_sRGBProfile());
    const bool alpha = HasAlpha(samples);
    // The transform does not need the profiles once it is made, so both may close when the
    // constructor ends. LittleCMS does not carry opacity across by itself; the copy flag puts it
    // in the fourth output byte, where overWhite reads it.
    transform_ = cmsCreateTransform(source.get(), lcmsInputFormat(samples), srgb.get(),
                                    alpha ? TYPE_BGRA_8 : TYPE_BGR_8, INTENT_PERCEPTUAL,
                                    alpha ? cmsFLAGS_COPY_ALPHA : 0);
    if (transform_ == nullptr) {
        note_ = "the embedded colour profile cannot be applied and is passed over";
    }
}

// The transform is a bare handle owned by this object; copying is deleted, so it is freed only
// once.
RowFinisher::~RowFinisher() {
    if (transform_ != nullptr) {
        cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform_));
    }
}

void RowFinisher::finish(const std::uint8_t* from, std::uint8_t* bgr, std::size_t count) {
    const bool alpha = HasAlpha(samples_);
    if (transform_ != nullptr) {
        // LittleCMS takes the count as a 32-bit number: a row of a picture always fits.
        if (!alpha) {
            // Without opacity the transform's output already has the layout of the row, so it is
            // written there directly.
            cmsDoTransform(static_cast<cmsHTRANSFORM>(transform_), from, bgr,
                           static_cast<cmsUInt32Number>(count));
            return;
        }
        // Grows only when the run is longer than the buffer, so a run within the count last given
        // to prepare allocates nothing here.
        if (scratch_.size() < count * 4) {
            scratch_.resize(count * 4);
        }
        cmsDoTransform(static_cast<cmsHTRANSFORM>(transform_), from, scratch_.data(),
                       static_cast<cmsUInt32Number>(count));
        // Opacity is applied after the colour conversion, so the blend is made with sRGB values
        // and the paper is sRGB white.
        overWhite(scratch_.data(), bgr, count);
        return;
    }
    switch (samples_) {
        case Samples::Grey:
            for (std::size_t i = 0; i < count; ++i, bgr += 3) {
                bgr[0] = bgr[1] = bgr[2] = from[i];
            }
            break;
        case Samples::GreyAlpha:
            for (std::size_t i = 0; i < count; ++i, from += 2, bgr += 3) {
                bgr[0] = bgr[1] = bgr[2] = OverWhite(from[0], from[1]);
            }
            break;
        case Samples::Bgr:
            // Rows decoded straight into the picture need no copy.
            if (from != bgr) {
                std::memmove(bgr, from, count * 3);
            }
            break;
        case Samples::Bgra:
            overWhite(from, bgr, count);
            break;
        case Samples::Rgb:
            for (std::size_t i = 0; i < count; ++i, from += 3, bgr += 3) {
                bgr[0] = from[2];
                bgr[1] = from[1];
                bgr[2] = from[0];
            }
            break;
        case Samples::Rgba:
            for (std::size_t i = 0; i < count; ++i, from += 4, bgr += 3) {
                const std::uint32_t a = from[3];
                bgr[0] = OverWhite(from[2], a);
                bgr[1] = OverWhite(from[1], a);
                bgr[2] = OverWhite(from[0], a);
            }
            break;
        case Samples::Cmyk:
        case Samples::CmykAlpha: {
            // The opacity byte, when present, follows the four inks, so a pixel takes 4 or 5
            // bytes.
            const std::size_t step = samples_ == Samples::Cmyk ? 4 : 5;
            for (std::size_t i = 0; i < count; ++i, from += step, bgr += 3) {
                const std::uint32_t k = from[3];
                // Each ink takes away its complementary light: the third (yellow) governs blue,
                // the second (magenta) green and the first (cyan) red.
                std::uint8_t b = lightOf(from[2], k);
                std::uint8_t g = lightOf(from[1], k);
                std::uint8_t r = lightOf(from[0], k);
                if (step == 5) {
                    // The blend works on light, not on ink, so it has to follow lightOf; opacity 0
                    // then gives white whatever the inks.
                    b = OverWhite(b, from[4]);
                    g = OverWhite(g, from[4]);
                    r = OverWhite(r, from[4]);
                }
                bgr[0] = b;
                bgr[1] = g;
                bgr[2] = r;
            }
            break;
        }
    }
}

}  // namespace orvane::picture::decode
