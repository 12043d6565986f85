// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-page-metrics [--dpi D] [--photo PHOTO] [--dump FOLDER] PAGE [OTHER]: measures a coloring
// page as it comes out on paper (specks, line width, ink share, line ends, dashes, areas), given
// a second page how well the two agree, and given its photograph how faithfully the page
// follows it. One measure a line, its name and its value, so that scripts and tests can read them.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "metrics/page_metrics.h"
#include "picture/picture_format.h"

namespace {

// Turns the command line into one run of measurements and prints the results to standard output.
// Each picture named is read first; the first page is then fitted to the measuring resolution, and
// its size becomes the size to which the second page and the photograph are brought, so that the
// maps can be compared pixel by pixel. The optional dump recomputes the intermediate maps from the
// same functions and writes them as NumPy arrays. The exit status is 0 on success, 1 when a file
// cannot be read or written, and 2 for bad use.
constexpr std::string_view kUsage =
    "usage: orvane-page-metrics [--dpi D] [--photo PHOTO] [--dump FOLDER] PAGE [OTHER]\n"
    "Measures a page (BMP, JPEG, PNG, WebP, TIFF or HEIF, known by its name's extension)\n"
    "printed at D dots per inch (300 unless told, a page made for paper's) at 150 dpi: shrunk\n"
    "by area averaging (by half from 300 dpi), ink where luma is below 128:\n"
    "  size W H          the size at 150 dpi\n"
    "  specks N          8-connected ink areas of fewer than 12 pixels\n"
    "  line-width X      ink pixels per pixel of their Zhang-Suen skeleton, in pixels\n"
    "  ink-share X       ink pixels per pixel\n"
    "  ends N            skeleton pixels with one neighbour, after taking away spurs under\n"
    "                    1.5 mm at forks, not within 3 mm of the edge\n"
    "  ends-per-sheet X  the same on the area of an A4 sheet\n"
    "  dashes N          8-connected ink pieces whose skeleton is shorter than 5 mm\n"
    "  dashes-per-sheet X\n"
    "  areas N           4-connected paper areas of at least 25 mm2\n"
    "  agreement X       with OTHER resized to the same size: ink on both per ink on either\n"
    "With --photo, the photograph resized to the page's size, in grey 0..1:\n"
    "  recall X          share of its Canny edges (sigma 3 px, thresholds 0.08 0.2) in pieces\n"
    "                    of at least 10 mm that lie within 1.5 mm of ink\n"
    "  precision X       share of the ink's skeleton within 1 mm of a Canny edge (sigma 1.5 px,\n"
    "                    thresholds 0.1 0.2)\n"
    "--dump writes the maps at 150 dpi into FOLDER as NumPy files (ink, skeleton, ends, grey,\n"
    "canny3, canny15) for checking the measures with other tools.\n";

// The page in a file, read by the reader its name's extension names.
std::optional<orvane::picture::DibImage> readPage(const char* name) {
    using namespace orvane::picture;
    const std::filesystem::path path(name);
    const std::optional<PictureFormat> format = PictureFormatOf(path);
    if (!format) {
        std::fprintf(stderr, "orvane-page-metrics: %s: not the name of a picture file\n", name);
        return std::nullopt;
    }
    ReadResult result = ReadPictureFile(*format, path);
    if (!result.ok()) {
        std::fprintf(stderr, "orvane-page-metrics: %s: %s\n", name, result.error().detail.c_str());
        return std::nullopt;
    }
    return std::move(result->image);
}

// A NumPy file (format 1.0) of one plane, rows top first: bytes as '|u1', doubles as '<f8'.
bool writeNumpy(const std::filesystem::path& path, const void* data, std::size_t itemBytes,
                const char* type, std::int32_t width, std::int32_t height) {
    // The shape is height before width, because the rows follow one another in memory and
    // fortran_order is False.
    std::string header = std::string("{'descr': '") + type +
                         "', 'fortran_order': False, 'shape': (" + std::to_string(height) + ", " +
                         std::to_string(width) + "), }";
    // Magic, version, a two-byte length, then the header padded with spaces to a multiple of
    // 64 bytes in all and ended by a line break.
    while ((10 + header.size() + 1) % 64 != 0) {
        // For a byte map of 1240 × 1754 the text is 65 characters long; 52 spaces and the line
        // break make it 118, and with the 10 bytes before it 128.
        header += ' ';
    }
    header += '\n';
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const unsigned char magic[8] = {0x93, 'N', 'U', 'M', 'P', 'Y', 1, 0};
    // The low byte comes first: a header of 118 bytes is written as 118, 0. The length counts the
    // padding and the line break, so it is taken only now.
    const unsigned char length[2] = {static_cast<unsigned char>(header.size() & 0xFF),
                                     static_cast<unsigned char>(header.size() >> 8)};
    // Widened before multiplying, so that the product is not limited to 32 bits.
    const std::size_t items = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The chain stops at the first short write. The data goes out as it lies in memory, so the
    // type given must match its item size and byte order.
    bool ok = std::fwrite(magic, 1, 8, file) == 8 && std::fwrite(length, 1, 2, file) == 2 &&
              std::fwrite(header.data(), 1, header.size(), file) == header.size() &&
              std::fwrite(data, itemBytes, items, file) == items;
    // The file is closed even after a failed write, hence fclose stands before ok. Its result
    // counts too, since the last buffered bytes may be written only here.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace orvane::metrics;
    // Help is recognised only as the sole argument; beside others, -h is treated as an unknown
    // option.
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kUsage.data(), stdout);
        return 0;
    }
    const char* photoName = nullptr;
    const char* dumpFolder = nullptr;
    double dpi = kPageDpi;
    std::vector<const char*> names;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // An option that needs a value is taken only when an argument follows. A trailing --photo
        // therefore falls through to the test for a leading dash and counts as bad use. When an
        // option is repeated, the last value holds.
        if ((argument == "--photo" || argument == "--dump") && i + 1 < argc) {
            (argument == "--photo" ? photoName : dumpFolder) = argv[++i];
        } else if (argument == "--dpi" && i + 1 < argc) {
            char* end = nullptr;
            dpi = std::strtod(argv[++i], &end);
            // The whole argument must be a number: "300x" stops strtod at the x and is refused.
            // The range is tested in the negated form so that NaN, which fails both comparisons,
            // is refused as well.
            if (end == argv[i] || *end != '\0' || !(dpi >= 1.0 && dpi <= 100000.0)) {
                std::fprintf(stderr, "orvane-page-metrics: --dpi %s: not a resolution\n", argv[i]);
                return 2;
            }
        } else if (argument.starts_with("-")) {
            names.clear();  // an unknown option: bad use
            break;
        } else {
            names.push_back(argv[i]);
        }
    }
    // The list emptied by an unknown option also ends here, even if pages were named before it.
    if (names.empty() || names.size() > 2) {
        std::fputs(kUsage.data(), stderr);
        return 2;
    }
    const std::optional<orvane::picture::DibImage> page = readPage(names[0]);
    std::optional<orvane::picture::DibImage> other;
    std::optional<orvane::picture::DibImage> photo;
    if (names.size() == 2) {
        other = readPage(names[1]);
    }
    if (photoName != nullptr) {
        photo = readPage(photoName);
    }
    // Tested only after all the reads, so that each unreadable file has had its message in a
    // single run.
    if (!page || (names.size() == 2 && !other) || (photoName != nullptr && !photo)) {
        return 1;
    }
    const InkMap map = FitPage(*page, dpi);
    const PageMeasures measures = Measure(map);
    std::printf("size %d %d\n", map.width, map.height);
    std::printf("specks %lld\n", static_cast<long long>(measures.specks));
    std::printf("line-width %.3f\n", measures.lineWidth);
    std::printf("ink-share %.4f\n", measures.inkShare);
    std::printf("ends %lld\n", static_cast<long long>(measures.ends));
    std::printf("ends-per-sheet %.1f\n", measures.endsPerSheet);
    std::printf("dashes %lld\n", static_cast<long long>(measures.dashes));
    std::printf("dashes-per-sheet %.1f\n", measures.dashesPerSheet);
    std::printf("areas %lld\n", static_cast<long long>(measures.areas));
    if (other) {
        // The second page is fitted to the first one's size and not by --dpi, because Agreement
        // compares the pixels by index.
        std::printf("agreement %.4f\n", Agreement(map, FitPage(*other, {map.width, map.height})));
    }
    // Kept outside the block, as the dump below needs the same grey map.
    std::optional<GreyMap> grey;
    if (photo) {
        grey = PhotoGrey(*photo, {map.width, map.height});
        const Faithfulness faithfulness = MeasureFaithfulness(map, *grey);
        std::printf("recall %.4f\n", faithfulness.recall);
        std::printf("precision %.4f\n", faithfulness.precision);
    }
    if (dumpFolder != nullptr) {
        const std::filesystem::path folder(dumpFolder);
        // Thinning works in place, so it is given a copy and the ink map stays whole for its own
        // file.
        InkMap skeleton = map;
        ThinToSkeleton(skeleton);
        // These are all the line ends, including those close to the edge that Measure leaves out,
        // so the map can hold more ends than the printed count.
        const std::vector<std::uint8_t> ends = LineEnds(skeleton);
        bool written =
            writeNumpy(folder / "ink.npy", map.ink.data(), 1, "|u1", map.width, map.height) &&
            writeNumpy(folder / "skeleton.npy", skeleton.ink.data(), 1, "|u1", map.width,
                       map.height) &&
            writeNumpy(folder / "ends.npy", ends.data(), 1, "|u1", map.width, map.height);
        if (grey) {
            // Sigmas and thresholds must stay equal to those in MeasureFaithfulness, or the dumped
            // maps would not be the ones measured. The canny3 map still holds the short pieces
            // that recall ignores.
            const std::vector<std::uint8_t> canny3 = CannyEdges(*grey, 3.0, 0.08, 0.2);
            const std::vector<std::uint8_t> canny15 = CannyEdges(*grey, 1.5, 0.1, 0.2);
            written =
                written &&
                writeNumpy(folder / "grey.npy", grey->grey.data(), 8, "<f8", map.width,
                           map.height) &&
                writeNumpy(folder / "canny3.npy", canny3.data(), 1, "|u1", map.width, map.height) &&
                writeNumpy(folder / "canny15.npy", canny15.data(), 1, "|u1", map.width, map.height);
        }
        if (!written) {
            std::fprintf(stderr, "orvane-page-metrics: %s: %s\n", dumpFolder, std::strerror(errno));
            return 1;
        }
    }
    // Output may still sit in the buffer, so it is flushed before the status is chosen: a full
    // disk or a closed pipe then gives 1 and not 0.
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}
