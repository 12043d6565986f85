// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: a file dropped on the window. The first byte of the input picks the file's
// name, the rest is its content; the drop then goes through the whole opening (extension test,
// reading, output names, the page made at once, the picture's own ADJ file) or the loading of
// an ADJ file, exactly as the window does it, and the picture is let go again.

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "document/document_host.h"
#include "presenter/view_logic.h"
#include "support/quiet_host.h"

namespace {

namespace fs = std::filesystem;
using namespace orvane;

// The names a drop may carry, picked by the input's first byte: every extension the window
// opens, in several cases, names that contain "BMP" or "JPG" (which open too), ADJ files, and
// names that are refused. The first eight keep their places, so that older inputs keep their
// names. Thirty-two of them, so that every byte value picks among them evenly.
constexpr std::array<const char*, 32> kNames = {
    "drop.bmp",  "drop.jpg",  "drop.adj",  "drop.JPG", "drop.bmpx", "drop",          "drop.png",
    "DROP.Adj",  "drop.jpeg", "drop.JPEG", "drop.jpe", "drop.Jfif", "drop.PNG",      "drop.webp",
    "drop.WEBP", "drop.tif",  "drop.Tiff", "drop.TIF", "drop.heic", "IMG_0412.HEIC", "drop.heif",
    "drop.Avif", "drop.AVIF", "drop.JPE",  "drop.gif", "drop.pngx", "drop.tiff.txt", "drop.heics",
    "drop.web",  ".png",      "drop.JFIF", "drop.wEbP"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // One folder per process, under the fastest temporary folder there is.
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path folder = base / ("orvane-fuzz-drop-" + std::to_string(::getpid()));
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    const fs::path file = folder / kNames[data[0] % kNames.size()];
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    {
        orvane::testing::QuietHost host;
        document::ConversionState state;
        document::COrvaneDoc doc(state, host, folder / "settings");
        presenter::ViewLogic view(doc, host, host);
        host.view = &view;
        view.InitialUpdate();
        view.OnDropFiles({file});
        view.Paint();
        if (doc.HasPage() && (doc.pageBits() == nullptr || doc.edges() == nullptr)) {
            std::abort();
        }
        view.OnDiscardPicture();
    }
    fs::remove_all(folder, ignored);
    return 0;
}
