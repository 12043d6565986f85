// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/svg_page.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "fileio/atomic_file.h"
#include "pdf/utf8.h"
#include "picture/dib.h"
#include "picture/jpeg_codec.h"

namespace orvane::pdf {
namespace {

Error failure(std::string reason) {
    return {ErrorKind::WriteFailed, std::move(reason)};
}

// A path's data is cut into paths of about this many bytes: readers of XML refuse attributes
// past some megabytes, and a page of fine lines holds more.
constexpr std::size_t kPathBytes = 1 << 16;

// Millimetres in an inch.
constexpr double kMmPerInch = 25.4;

void appendInteger(std::string& text, long long value) {
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, end);
}

// A number of tenths as a decimal: 123 as "12.3", -40 as "-4".
void appendTenths(std::string& text, long long tenths) {
    if (tenths < 0) {
        text += '-';
        tenths = -tenths;
    }
    appendInteger(text, tenths / 10);
    if (tenths % 10 != 0) {
        text += '.';
        text += static_cast<char>('0' + tenths % 10);
    }
}

// A length with up to four decimals, cut (not rounded) after the fourth, trailing zeros
// dropped: 210 as "210", 190.07666... as "190.0766" (a decimal the double of it falls a little
// short of, such as 264.16, is kept). Cut, a size in mm drawn at the page's resolution is
// never a whisker over its pixels, which would add a row of them.
void appendLength(std::string& text, double value) {
    char digits[48];
    const int length =
        std::snprintf(digits, sizeof digits, "%.4f", std::floor(value * 10000.0 + 1e-6) / 10000.0);
    std::string_view number(digits, static_cast<std::size_t>(std::max(length, 0)));
    while (number.ends_with('0')) {
        number.remove_suffix(1);
    }
    if (number.ends_with('.')) {
        number.remove_suffix(1);
    }
    text += number;
}

// A coordinate in tenths of a page pixel, the precision the file keeps (a few thousandths of
// a millimetre at 300 dpi).
long long tenthsOf(float value) {
    return std::llround(static_cast<double>(value) * 10.0);
}

// A pair of numbers after a command or another pair: a minus sign parts them on its own.
void appendPair(std::string& text, long long x, long long y, bool first) {
    if (!first && x >= 0) {
        text += ' ';
    }
    appendTenths(text, x);
    if (y >= 0) {
        text += ' ';
    }
    appendTenths(text, y);
}

// One line as path data: its first point absolute, the others relative to the one before (the
// differences of the rounded points, so that nothing adds up), closed with "z". A single point
// is a line of no length, which round caps draw as a dot.
void appendLine(std::string& text, const Polyline& line) {
    const PagePoint& start = line.points.front();
    long long x = tenthsOf(start.x);
    long long y = tenthsOf(start.y);
    text += 'M';
    appendPair(text, x, y, true);
    if (line.points.size() == 1) {
        text += "h0";
        return;
    }
    text += 'l';
    for (std::size_t i = 1; i < line.points.size(); ++i) {
        const long long nx = tenthsOf(line.points[i].x);
        const long long ny = tenthsOf(line.points[i].y);
        appendPair(text, nx - x, ny - y, i == 1);
        x = nx;
        y = ny;
    }
    if (line.closed) {
        text += 'z';
    }
}

void appendGrey(std::string& text, std::uint8_t grey) {
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%02x%02x%02x", grey, grey, grey);
    text += colour;
}

// `bytes` as text of an XML element: well-formed UTF-8, markup characters escaped, and the
// control characters XML 1.0 cannot hold left out.
void appendXmlText(std::string& text, std::string_view bytes) {
    for (const char c : InterchangeableUtf8(bytes)) {
        switch (c) {
            case '&':
                text += "&amp;";
                break;
            case '<':
                text += "&lt;";
                break;
            case '>':
                text += "&gt;";
                break;
            default:
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') {
                    text += c;
                }
        }
    }
}

void appendBase64(std::string& text, const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    text.reserve(text.size() + (bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v =
            std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
        text += kDigits[v >> 18];
        text += kDigits[(v >> 12) & 63];
        text += kDigits[(v >> 6) & 63];
        text += kDigits[v & 63];
    }
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const std::uint32_t v =
            std::uint32_t{bytes[i]} << 16 | (two ? std::uint32_t{bytes[i + 1]} << 8 : 0);
        text += kDigits[v >> 18];
        text += kDigits[(v >> 12) & 63];
        text += two ? kDigits[(v >> 6) & 63] : '=';
        text += '=';
    }
}

// The colorized page's picture as a JPEG: its rows top first, as the encoder takes them.
Result<std::vector<std::uint8_t>> pictureJpeg(const StrokePage& page) {
    const auto width = static_cast<std::size_t>(page.width);
    const auto stride = static_cast<std::size_t>(picture::StrideFor(page.width));
    std::vector<std::uint32_t> words(width * static_cast<std::size_t>(page.height));
    for (std::int32_t y = 0; y < page.height; ++y) {
        const std::uint8_t* from =
            page.picture + static_cast<std::size_t>(page.height - 1 - y) * stride;
        std::uint32_t* to = words.data() + static_cast<std::size_t>(y) * width;
        for (std::size_t x = 0; x < width; ++x, from += 3) {
            to[x] = std::uint32_t{from[2]} << 16 | std::uint32_t{from[1]} << 8 | from[0];
        }
    }
    return picture::EncodeJpegRgb32(words.data(), width, page.width, page.height, kSvgJpegQuality);
}

}  // namespace

Result<std::string> SvgText(const StrokePage& page, std::string_view title) {
    if (page.width <= 0 || page.height <= 0 || page.strokes == nullptr || !(page.dotsPerInch > 0) ||
        !(page.strokes->lineWidth > 0)) {
        return failure("no page to draw");
    }
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\"";
    if (page.picture != nullptr) {
        text += " xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
    }
    text += " version=\"1.1\" width=\"";
    appendLength(text, page.width / page.dotsPerInch * kMmPerInch);
    text += "mm\" height=\"";
    appendLength(text, page.height / page.dotsPerInch * kMmPerInch);
    text += "mm\" viewBox=\"0 0 ";
    appendInteger(text, page.width);
    text += ' ';
    appendInteger(text, page.height);
    text += "\">\n<title>";
    appendXmlText(text, title);
    text += "</title>\n";

    if (page.picture != nullptr) {
        Result<std::vector<std::uint8_t>> jpeg = pictureJpeg(page);
        if (!jpeg) {
            return jpeg.error();
        }
        text += "<image x=\"0\" y=\"0\" width=\"";
        appendInteger(text, page.width);
        text += "\" height=\"";
        appendInteger(text, page.height);
        text += "\" preserveAspectRatio=\"none\" xlink:href=\"data:image/jpeg;base64,";
        appendBase64(text, *jpeg);
        text += "\"/>\n";
        // The stroked page on white, at its share of the blend.
        text += "<g opacity=\"";
        appendLength(text, kStrokeShare);
        text += "\">\n<rect x=\"0\" y=\"0\" width=\"";
        appendInteger(text, page.width);
        text += "\" height=\"";
        appendInteger(text, page.height);
        text += "\" fill=\"#ffffff\"/>\n";
    }

    text += "<g fill=\"none\" stroke=\"";
    appendGrey(text, page.ink);
    text += "\" stroke-width=\"";
    appendLength(text, page.strokes->lineWidth);
    text += "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    std::string data;
    const auto flush = [&] {
        if (!data.empty()) {
            text += "<path d=\"";
            text += data;
            text += "\"/>\n";
            data.clear();
        }
    };
    for (const Polyline& line : page.strokes->lines) {
        if (line.points.empty()) {
            continue;
        }
        appendLine(data, line);
        if (data.size() >= kPathBytes) {
            flush();
        }
    }
    flush();
    text += "</g>\n";
    if (page.picture != nullptr) {
        text += "</g>\n";
    }
    text += "</svg>\n";
    return text;
}

picture::WriteResult WriteSvgFile(const std::filesystem::path& target, const StrokePage& page,
                                  std::string_view title) {
    Result<std::string> text = SvgText(page, title);
    if (!text) {
        return text.error();
    }
    // A folder of the target's name is not replaced: the rename tells so ("Is a directory").
    Result<fileio::AtomicFile> file = fileio::AtomicFile::create(target);
    if (!file) {
        return file.error();
    }
    // A write that fails leaves the stream in error, which commit() reports with the reason.
    static_cast<void>(std::fwrite(text->data(), 1, text->size(), file->stream()));
    return file->commit();
}

}  // namespace orvane::pdf
