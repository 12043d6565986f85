// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/pdf_tools.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

namespace orvane::testing {
namespace {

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
    if (child == 0) {
        ::dup2(pipeEnds[1], 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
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
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        result.out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (result.status == 127) {
        ADD_FAILURE() << "cannot run " << args[0] << " (scripts/setup installs it)";
    }
    return result;
}

// The text after "Key:" on the line that begins with it, without the padding.
std::string field(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key + ":", 0) == 0) {
            const std::size_t start = line.find_first_not_of(' ', key.size() + 1);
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
    facts.pages = std::atoi(field(info.out, "Pages").c_str());
    // The page objects in order, then each one's MediaBox as the file writes it.
    const ToolOutput pages = runTool({ORVANE_QPDF, "--show-pages", path.string()});
    std::istringstream lines(pages.out);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find(": ");
        const std::size_t reference = line.find(" 0 R");
        if (line.rfind("page ", 0) != 0 || colon == std::string::npos ||
            reference == std::string::npos) {
            continue;
        }
        const std::string object = line.substr(colon + 2, reference - colon - 2);
        const ToolOutput shown = runTool({ORVANE_QPDF, "--show-object=" + object, path.string()});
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
        if (words >> image.page >> number >> type >> image.width >> image.height >> image.colour >>
            components >> bits >> image.encoding) {
            images.push_back(image);
        }
    }
    return images;
}

Bgr Rendering::at(int x, int y) const {
    const std::uint8_t* p = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    return {p[2], p[1], p[0]};
}

namespace {

// A binary PBM (P4: 1 bit a pixel, 1 black, rows of whole bytes) picture.
Rendering parseBitmap(const std::string& bytes, std::istringstream& header, Rendering picture) {
    const auto start = static_cast<std::size_t>(header.tellg()) + 1;
    const std::size_t rowBytes = (static_cast<std::size_t>(picture.width) + 7) / 8;
    if (bytes.size() < start + rowBytes * picture.height) {
        ADD_FAILURE() << "the picture is short";
        return {};
    }
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const auto byte = static_cast<std::uint8_t>(bytes[start + y * rowBytes + x / 8]);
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
        picture.rgb.insert(picture.rgb.end(), channels == 3 ? 1 : 3, value);
    }
    return picture;
}

}  // namespace

Rendering RenderPdfPage(const std::filesystem::path& path, int page, int dpi) {
    const std::string number = std::to_string(page);
    const ToolOutput drawn =
        runTool({ORVANE_PDFTOPPM, "-f", number, "-l", number, "-r", std::to_string(dpi), "-aa",
                 "no", "-aaVector", "no", "-singlefile", path.string()});
    if (drawn.status != 0) {
        ADD_FAILURE() << "pdftoppm cannot draw page " << page << " of " << path;
        return {};
    }
    return parsePortableMap(drawn.out);
}

Rendering ExtractPdfImage(const std::filesystem::path& path, int page) {
    TempDir dir;
    const std::string number = std::to_string(page);
    const ToolOutput extracted = runTool(
        {ORVANE_PDFIMAGES, "-f", number, "-l", number, path.string(), (dir / "image").string()});
    const std::vector<std::string> names = dir.entries();
    if (extracted.status != 0 || names.empty()) {
        ADD_FAILURE() << "pdfimages finds no picture on page " << page << " of " << path;
        return {};
    }
    const std::vector<std::uint8_t> bytes = ReadBytes(dir / names.front());
    return parsePortableMap(std::string(bytes.begin(), bytes.end()));
}

}  // namespace orvane::testing
