// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/pdf_tools.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "picture/png_reader.h"

namespace orvane::testing {
namespace {

// Runs command-line tools on PDF and SVG files and turns what they print or draw into facts,
// problem texts and pictures that tests can compare. runTool starts each tool as a child process
// and hands back its output and exit status; the callers then pick lines apart or decode a
// picture. Drawings from every source end as a Rendering with three bytes a pixel, top row first,
// so CompareInk can set any two side by side. Most failures are reported through gtest and
// followed by an empty or partial result, so the calling test carries on; PdfProblems and
// SvgProblems return what they find as text instead.
struct ToolOutput {
    int status = -1;
    std::string out;
};

// Runs `args` (the program's path first) with its standard output captured and its error
// thrown away.
ToolOutput runTool(const std::vector<std::string>& args) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        ADD_FAILURE() << "cannot make a pipe";
        return {};
    }
    const pid_t child = ::fork();
    // The child puts the pipe in place of its standard output and /dev/null in place of its
    // standard error. It then becomes the tool, or leaves through _exit so that it never runs the
    // test program's own exit handlers.
    if (child == 0) {
        ::dup2(pipeEnds[1], 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        // The pointers borrow the strings of `args`, which live until execv replaces the process.
        // execv needs the null at the end and takes argv[0] as a path, without searching PATH.
        std::vector<char*> argv;
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    ToolOutput result;
    char buffer[1 << 16];
    // read() reports the end only when no write end is open, which is why the parent closed its
    // own first; otherwise this loop would wait for ever. Reading everything before waitpid also
    // matters: a tool that prints more than the pipe holds would block, and never exit, if nobody
    // read.
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        result.out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A tool ended by a signal has no exit code and counts as -1, so callers that test for 0 see a
    // failure.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // 127 is the code the child leaves with when execv fails. The result is still returned, so
    // callers see a non-zero status as well.
    if (result.status == 127) {
        ADD_FAILURE() << "cannot run " << args[0] << " (scripts/setup installs it)";
    }
    return result;
}

// The text after "Key:" on the line that begins with it, without the padding.
std::string field(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // rfind from position 0 can match only at the start of the line, and the colon keeps a
        // longer key from matching. For "Title:   Plan" the search for the value starts at 6, just
        // after the colon, and stops at the P.
        if (line.rfind(key + ":", 0) == 0) {
            const std::size_t start = line.find_first_not_of(' ', key.size() + 1);
            // A key with nothing after it gives an empty string, the same as a key that is absent.
            return start == std::string::npos ? std::string() : line.substr(start);
        }
    }
    return {};
}

}  // namespace

PdfFacts ReadPdfFacts(const std::filesystem::path& path) {
    PdfFacts facts;
    const ToolOutput info = runTool({ORVANE_PDFINFO, "-enc", "UTF-8", path.string()});
    EXPECT_EQ(info.status, 0) << "pdfinfo cannot read " << path;
    facts.title = field(info.out, "Title");
    facts.creator = field(info.out, "Creator");
    facts.producer = field(info.out, "Producer");
    // Without a Pages line the text is empty and atoi makes it 0.
    facts.pages = std::atoi(field(info.out, "Pages").c_str());
    // The page objects in order, then each one's MediaBox as the file writes it.
    const ToolOutput pages = runTool({ORVANE_QPDF, "--show-pages", path.string()});
    std::istringstream lines(pages.out);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find(": ");
        const std::size_t reference = line.find(" 0 R");
        // Only lines such as "page 1: 5 0 R" pass; the lines about a page's contents are skipped.
        // There the colon is at 6 and " 0 R" at 9, so the object number is the 1 character from 8:
        // "5".
        if (line.rfind("page ", 0) != 0 || colon == std::string::npos ||
            reference == std::string::npos) {
            continue;
        }
        const std::string object = line.substr(colon + 2, reference - colon - 2);
        const ToolOutput shown = runTool({ORVANE_QPDF, "--show-object=" + object, path.string()});
        // 12 is the length of "/MediaBox [ ". A page whose object shows no such array adds "none",
        // so that the list keeps one entry for each page line, in page order.
        const std::size_t box = shown.out.find("/MediaBox [ ");
        const std::size_t end = shown.out.find(" ]", box);
        facts.mediaBoxes.push_back(box == std::string::npos || end == std::string::npos
                                       ? std::string("none")
                                       : shown.out.substr(box + 12, end - box - 12));
    }
    return facts;
}

std::string PdfProblems(const std::filesystem::path& path) {
    const ToolOutput check = runTool({ORVANE_QPDF, "--check", path.string()});
    // qpdf also exits with a non-zero code for mere warnings, so these count as problems. The
    // prefix keeps the result from being empty even when qpdf printed nothing to standard output.
    return check.status == 0 ? std::string() : "qpdf --check: " + check.out;
}

std::vector<PdfImage> ListPdfImages(const std::filesystem::path& path) {
    const ToolOutput listed = runTool({ORVANE_PDFIMAGES, "-list", path.string()});
    EXPECT_EQ(listed.status, 0) << "pdfimages cannot read " << path;
    std::vector<PdfImage> images;
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        PdfImage image;
        int number = 0;
        std::string type, components, bits;
        // The column titles and the line of dashes do not begin with a number, so reading the page
        // fails and they are dropped. Columns after the encoding are ignored.
        if (words >> image.page >> number >> type >> image.width >> image.height >> image.colour >>
            components >> bits >> image.encoding) {
            images.push_back(image);
        }
    }
    return images;
}

Bgr Rendering::at(int x, int y) const {
    // x and y must lie inside the picture. The bytes are stored red first, so they are taken in
    // reverse.
    const std::uint8_t* p = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    return {p[2], p[1], p[0]};
}

namespace {

// A binary PBM (P4: 1 bit a pixel, 1 black, rows of whole bytes) picture.
Rendering parseBitmap(const std::string& bytes, std::istringstream& header, Rendering picture) {
    // The stream has just read the height, so one white-space byte is left before the pixels. Rows
    // are rounded up to whole bytes: a width of 10 takes 2.
    const auto start = static_cast<std::size_t>(header.tellg()) + 1;
    const std::size_t rowBytes = (static_cast<std::size_t>(picture.width) + 7) / 8;
    if (bytes.size() < start + rowBytes * picture.height) {
        ADD_FAILURE() << "the picture is short";
        return {};
    }
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const auto byte = static_cast<std::uint8_t>(bytes[start + y * rowBytes + x / 8]);
            // The leftmost pixel is the highest bit: x = 0 tests 0x80 of the first byte, x = 9
            // tests 0x40 of the second.
            const bool black = (byte & (0x80u >> (x % 8))) != 0;
            picture.rgb.insert(picture.rgb.end(), 3, black ? 0 : 255);
        }
    }
    return picture;
}

// A binary PPM (P6), PGM (P5) or PBM (P4) picture, as pdftoppm and pdfimages write them.
Rendering parsePortableMap(const std::string& bytes) {
    Rendering picture;
    std::istringstream header(bytes);
    std::string magic;
    int maximum = 0;
    // P4 has no maximum value in its header, so it has to be told apart before one is read. For
    // other kinds the test stops at the magic, leaving the width and height for the next read.
    if (header >> magic && magic == "P4" && header >> picture.width >> picture.height) {
        return parseBitmap(bytes, header, std::move(picture));
    }
    if (!(header >> picture.width >> picture.height >> maximum) ||
        (magic != "P6" && magic != "P5") || maximum != 255) {
        ADD_FAILURE() << "not a picture of 8-bit samples";
        return {};
    }
    // One white-space byte ends the header.
    const auto start = static_cast<std::size_t>(header.tellg()) + 1;
    const int channels = magic == "P6" ? 3 : 1;
    const std::size_t size = static_cast<std::size_t>(picture.width) * picture.height * channels;
    if (bytes.size() < start + size) {
        ADD_FAILURE() << "the picture is short";
        return {};
    }
    picture.rgb.reserve(size * 3 / channels);
    for (std::size_t i = 0; i < size; ++i) {
        const auto value = static_cast<std::uint8_t>(bytes[start + i]);
        // A colour sample is copied once, a grey one three times, so both kinds end with three
        // bytes a pixel.
        picture.rgb.insert(picture.rgb.end(), channels == 3 ? 1 : 3, value);
    }
    return picture;
}

}  // namespace

Rendering RenderPdfPage(const std::filesystem::path& path, int page, int dpi) {
    const std::string number = std::to_string(page);
    // -f and -l with the same number pick one page. With no output name given, pdftoppm writes the
    // picture to standard output, where runTool captures it.
    const ToolOutput drawn =
        runTool({ORVANE_PDFTOPPM, "-f", number, "-l", number, "-r", std::to_string(dpi), "-aa",
                 "no", "-aaVector", "no", "-singlefile", path.string()});
    if (drawn.status != 0) {
        ADD_FAILURE() << "pdftoppm cannot draw page " << page << " of " << path;
        return {};
    }
    return parsePortableMap(drawn.out);
}

Rendering RenderPdfPageSmoothly(const std::filesystem::path& path, int page, int dpi) {
    const std::string number = std::to_string(page);
    // Anti-aliasing stays at pdftoppm's default here. -gray yields a P5 picture, whose single
    // channel the parser repeats.
    const ToolOutput drawn = runTool({ORVANE_PDFTOPPM, "-f", number, "-l", number, "-r",
                                      std::to_string(dpi), "-gray", "-singlefile", path.string()});
    if (drawn.status != 0) {
        ADD_FAILURE() << "pdftoppm cannot draw page " << page << " of " << path;
        return {};
    }
    return parsePortableMap(drawn.out);
}

Rendering RenderingOf(const std::uint8_t* bits, int width, int height) {
    Rendering picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.reserve(static_cast<std::size_t>(width) * height * 3);
    const auto stride = static_cast<std::size_t>(picture::StrideFor(width));
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom first and may be padded to the stride: with a height of 3, the
        // top row y = 0 is stored row 2. Restarting from `bits` for each row steps over the
        // padding.
        const std::uint8_t* row = bits + static_cast<std::size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x, row += 3) {
            picture.rgb.insert(picture.rgb.end(), {row[2], row[1], row[0]});
        }
    }
    return picture;
}

Rendering RenderSvg(const std::filesystem::path& path, int dpi) {
    TempDir dir;
    const std::string resolution = std::to_string(dpi);
    // The drawing goes through a file because ReadPngFile takes a path.
    const std::filesystem::path png = dir / "drawn.png";
    const ToolOutput drawn = runTool({ORVANE_RSVG_CONVERT, "-d", resolution, "-p", resolution, "-b",
                                      "white", "-f", "png", "-o", png.string(), path.string()});
    if (drawn.status != 0) {
        ADD_FAILURE() << "rsvg-convert cannot draw " << path;
        return {};
    }
    const picture::ReadResult read = picture::ReadPngFile(png);
    if (!read) {
        ADD_FAILURE() << "rsvg-convert wrote no picture for " << path;
        return {};
    }
    return RenderingOf(read->image.bits.data(), read->image.width, read->image.height);
}

namespace {

// The attributes SVG 1.1 defines on the elements a page of strokes may use: the core and
// presentation attributes on every one of them, and each element's own.
const std::map<std::string, std::set<std::string>, std::less<>>& svgAttributes() {
    // Built on the first call and kept until the program ends, so the returned reference and
    // iterators into the table stay valid.
    static const std::map<std::string, std::set<std::string>, std::less<>> table = [] {
        const std::set<std::string> common = {"id",
                                              "xml:space",
                                              "xml:lang",
                                              "class",
                                              "style",
                                              "fill",
                                              "fill-opacity",
                                              "fill-rule",
                                              "stroke",
                                              "stroke-width",
                                              "stroke-linecap",
                                              "stroke-linejoin",
                                              "stroke-miterlimit",
                                              "stroke-dasharray",
                                              "stroke-dashoffset",
                                              "stroke-opacity",
                                              "opacity",
                                              "color",
                                              "display",
                                              "visibility",
                                              "transform"};
        std::map<std::string, std::set<std::string>, std::less<>> own = {
            {"svg",
             {"xmlns", "xmlns:xlink", "version", "baseProfile", "x", "y", "width", "height",
              "viewBox", "preserveAspectRatio"}},
            {"title", {}},
            {"g", {}},
            {"path", {"d", "pathLength"}},
            {"rect", {"x", "y", "width", "height", "rx", "ry"}},
            {"image",
             {"x", "y", "width", "height", "preserveAspectRatio", "xlink:href", "xlink:type",
              "xlink:role", "xlink:title", "xlink:show", "xlink:actuate"}},
        };
        // A title draws nothing, so it gets the core attributes with class and style, but none of
        // the presentation attributes.
        for (auto& [element, attributes] : own) {
            if (element != "title") {
                attributes.insert(common.begin(), common.end());
            } else {
                attributes.insert({"id", "xml:space", "xml:lang", "class", "style"});
            }
        }
        return own;
    }();
    return table;
}

}  // namespace

std::string SvgProblems(const std::filesystem::path& path) {
    // This check comes first because the scan below counts on well-formed text: closed tags, and a
    // quoted value for each attribute.
    if (runTool({ORVANE_XMLLINT, "--noout", path.string()}).status != 0) {
        return "xmllint finds the file malformed";
    }
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    std::string problems;
    if (text.find("version=\"1.1\"") == std::string::npos) {
        problems += "no version=\"1.1\"; ";
    }
    // Every start tag: its name, then its attributes up to the tag's end.
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        if (at + 1 >= text.size() || text[at + 1] == '/' || text[at + 1] == '?' ||
            text[at + 1] == '!') {
            continue;
        }
        // The name ends at white space, a slash or the bracket, so <g>, <g/> and <g id="a"> all
        // give "g".
        const std::size_t nameEnd = text.find_first_of(" \t\r\n/>", at + 1);
        const std::string element = text.substr(at + 1, nameEnd - at - 1);
        const auto known = svgAttributes().find(element);
        if (known == svgAttributes().end()) {
            problems += "element <" + element + ">; ";
            continue;
        }
        const std::size_t end = text.find('>', nameEnd);
        for (std::size_t i = nameEnd; i < end;) {
            // Skipping slashes too takes the scan of a self-closing tag straight to its bracket,
            // which ends the loop.
            const std::size_t name = text.find_first_not_of(" \t\r\n/", i);
            if (name >= end) {
                break;
            }
            const std::size_t equals = text.find('=', name);
            const std::size_t open = equals + 1;
            // The value ends at the same kind of quote that opened it, so the other kind may stand
            // inside. In <rect x="5"/> the name is at 6, the equals sign at 7 and the quotes at 8
            // and 10; the scan goes on from 11.
            const std::size_t close = text.find(text[open], open + 1);
            const std::string attribute = text.substr(name, equals - name);
            if (known->second.count(attribute) == 0) {
                problems += "attribute " + attribute + " on <" + element + ">; ";
            }
            i = close + 1;
        }
    }
    return problems;
}

InkComparison CompareInk(const Rendering& a, int ax, int ay, const Rendering& b, int bx, int by,
                         int width, int height) {
    // Halving rounds down, so the last column or row of an odd region is left out.
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    // The ink at 150 dpi of a region of a drawing.
    const auto inkOf = [&](const Rendering& drawing, int left, int top) {
        std::vector<std::uint8_t> ink(static_cast<std::size_t>(halfWidth) * halfHeight);
        if (left < 0 || top < 0 || left + width > drawing.width || top + height > drawing.height) {
            ADD_FAILURE() << "the region lies outside a drawing of " << drawing.width << " x "
                          << drawing.height;
            // The empty map has its full size, so the comparison can still index it; it counts as
            // a drawing without ink.
            return ink;
        }
        for (int y = 0; y < halfHeight; ++y) {
            for (int x = 0; x < halfWidth; ++x) {
                int sum = 0;
                for (int k = 0; k < 4; ++k) {
                    // k runs through the 2 × 2 block: k % 2 is the column and k / 2 the row, so k
                    // = 2 is the lower left pixel.
                    const Bgr pixel = drawing.at(left + 2 * x + k % 2, top + 2 * y + k / 2);
                    sum += (pixel.r + pixel.g + pixel.b) / 3;
                }
                // Comparing the sum with 4 × 128 = 512 saves dividing. Two black and two white
                // pixels sum to 510 and still count as ink.
                ink[static_cast<std::size_t>(y) * halfWidth + x] = sum < 4 * 128 ? 1 : 0;
            }
        }
        return ink;
    };
    const std::vector<std::uint8_t> inkA = inkOf(a, ax, ay);
    const std::vector<std::uint8_t> inkB = inkOf(b, bx, by);
    InkComparison comparison;
    // Counts the ink pixels of `from` into `ink`, which has to start at 0, and returns the part of
    // them with ink of `to` in the 3 × 3 pixels around the same place. With 9 of 10 found that is
    // 0.9.
    const auto share = [&](const std::vector<std::uint8_t>& from,
                           const std::vector<std::uint8_t>& to, std::size_t& ink) {
        std::size_t near = 0;
        for (int y = 0; y < halfHeight; ++y) {
            for (int x = 0; x < halfWidth; ++x) {
                if (from[static_cast<std::size_t>(y) * halfWidth + x] == 0) {
                    continue;
                }
                ++ink;
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy) {
                    for (int dx = -1; dx <= 1 && !found; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        // The bounds are tested before the lookup, so at the region's edge
                        // neighbours outside it are passed over rather than read.
                        found = nx >= 0 && ny >= 0 && nx < halfWidth && ny < halfHeight &&
                                to[static_cast<std::size_t>(ny) * halfWidth + nx] != 0;
                    }
                }
                near += found ? 1 : 0;
            }
        }
        // No ink in `from` counts as full agreement and avoids dividing by zero. If only one
        // drawing has ink, its own share is 0 and the smaller share reports that.
        return ink == 0 ? 1.0 : static_cast<double>(near) / static_cast<double>(ink);
    };
    // Both directions are needed: a stroke that only b has leaves a's share at 1 and shows only in
    // b's.
    comparison.near =
        std::min(share(inkA, inkB, comparison.inkA), share(inkB, inkA, comparison.inkB));
    return comparison;
}

Rendering ExtractPdfImage(const std::filesystem::path& path, int page) {
    TempDir dir;
    const std::string number = std::to_string(page);
    // The last argument is a prefix from which pdfimages makes its file names. Without a format
    // option it writes portable maps, which parsePortableMap reads.
    const ToolOutput extracted = runTool(
        {ORVANE_PDFIMAGES, "-f", number, "-l", number, path.string(), (dir / "image").string()});
    const std::vector<std::string> names = dir.entries();
    if (extracted.status != 0 || names.empty()) {
        ADD_FAILURE() << "pdfimages finds no picture on page " << page << " of " << path;
        return {};
    }
    // pdfimages numbers its files in the order it finds the pictures, so front() is the first
    // picture as long as entries() lists names in order.
    const std::vector<std::uint8_t> bytes = ReadBytes(dir / names.front());
    return parsePortableMap(std::string(bytes.begin(), bytes.end()));
}

}  // namespace orvane::testing
