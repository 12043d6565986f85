// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/orvane_doc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/messages.h"
#include "picture/bmp_headers.h"
#include "picture/jpeg_codec.h"
#include "picture/lossless_writers.h"
#include "picture/picture_format.h"
#include "support/test_support.h"

namespace orvane::document {
namespace {

namespace fs = std::filesystem;
using orvane::testing::Bgr;
using orvane::testing::MakePicture;
using orvane::testing::TempDir;

// Records every notice in order; nothing here asks a question or paints.
class RecordingHost final : public DocumentHost {
public:
    void showMessage(std::string_view text) override { messages.emplace_back(text); }
    Answer askSaveFirst(std::string_view question) override {
        questions.emplace_back(question);
        // Every question is recorded and then answered with Cancel, so a test that raises one goes
        // on without waiting. No path that depends on another answer is reached with this host.
        return Answer::Cancel;
    }
    // Paints are only counted: neither argument is kept, and no view logic runs in return.
    void paintNow(std::int32_t, PaintRequest) override { ++paints; }

    std::vector<std::string> messages;
    std::vector<std::string> questions;
    int paints = 0;
};

class DocumentTest : public ::testing::Test {
protected:
    TempDir dir;
    RecordingHost host;
    ConversionState state;
    // Members are built in the order of their declaration and destroyed in reverse, so dir, host
    // and state exist before doc takes them and outlive it. Keep doc below them.
    COrvaneDoc doc{state, host, dir.path()};

    // The pixel at x = 4, y = 2 is {40, 40, 99}. The largest products stay far below 255, so the
    // casts lose nothing.
    picture::DibImage picture = MakePicture(5, 3, [](std::int32_t x, std::int32_t y) {
        return Bgr{static_cast<std::uint8_t>(10 * x), static_cast<std::uint8_t>(20 * y), 99};
    });
};

TEST_F(DocumentTest, startsEmptyWithTheInitialValues) {
    EXPECT_FALSE(doc.HasPicture());
    EXPECT_EQ(doc.sourceBits(), nullptr);
    EXPECT_FALSE(doc.HasPage());
    EXPECT_EQ(doc.pageBits(), nullptr);
    EXPECT_EQ(doc.edges(), nullptr);
    EXPECT_TRUE(doc.showsInstructions());
    EXPECT_TRUE(doc.autoCreate());
    EXPECT_TRUE(doc.printsPage());
    EXPECT_FALSE(doc.pageSaved());
    EXPECT_FALSE(doc.windowPlaced());
    EXPECT_EQ(doc.mainTitle(), "Orvane : ");
    EXPECT_EQ(doc.programDir(), dir.path());
    EXPECT_EQ(doc.values(), (engine::PageValues{50, 255, false}));
    // Addresses are compared, not contents: a copy with equal values would pass the line above and
    // fail here.
    EXPECT_EQ(&doc.values(), &state.values) << "the values are held once, in the state";
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(DocumentTest, readsABmpIntoTheSourceSlots) {
    // Writing is asserted first, so that a failure of the writer does not show up as one of the
    // reader.
    ASSERT_TRUE(picture::WriteBmpFile(dir / "p.bmp", picture.bits.data(), 5, 3).ok());
    ASSERT_TRUE(doc.ReadPicture(dir / "p.bmp"));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(doc.width(), 5);
    EXPECT_EQ(doc.height(), 3);
    ASSERT_TRUE(doc.HasPicture());
    ASSERT_NE(doc.sourceBits(), nullptr);
    // A row of 5 pixels takes 15 bytes, padded to 16, and 3 rows make the 48 bytes compared,
    // padding included. std::equal does not check the second buffer, hence the null check just
    // before.
    EXPECT_TRUE(std::equal(picture.bits.data(), picture.bits.data() + 48, doc.sourceBits()));
    const engine::PictureRows rows = doc.pictureRows();
    // The rows point at the document's own buffer instead of a copy, so they hold only as long as
    // that picture does.
    EXPECT_EQ(rows.bits, doc.sourceBits());
    EXPECT_EQ(rows.width, 5);
    EXPECT_EQ(rows.height, 3);
}

TEST_F(DocumentTest, readsAJpegByItsExtensionWhateverItsCase) {
    ASSERT_TRUE(picture::WriteJpegFile(dir / "p.Jpg", picture.bits.data(), 5, 3).ok());
    ASSERT_TRUE(doc.ReadPicture(dir / "p.Jpg"));
    // JPEG loses detail, so the size is compared here and not the pixels.
    EXPECT_EQ(doc.width(), 5);
    EXPECT_EQ(doc.height(), 3);
    EXPECT_TRUE(doc.HasPicture());
}

TEST_F(DocumentTest, failedReadsShowTheReadersMessageAndLeaveNoPicture) {
    struct Case {
        const char* name;
        // Empty bytes mean that no file is written at all, which is how the missing files are
        // made.
        std::vector<std::uint8_t> bytes;
        std::string_view message;
        bool showsInstructions;
    };
    // A 4-bit BMP header: refused for its depth.
    std::vector<std::uint8_t> fourBit(54 + 64 + 4, 0);
    // The two headers take 14 + 40 = 54 bytes and a palette of 16 colours of 4 bytes takes 64, so
    // the pixels begin at 118. The single row of two 4-bit pixels fills one byte, padded to 4: 122
    // bytes in all.
    picture::BitmapFileHeader{0x4D42, static_cast<std::uint32_t>(fourBit.size()), 0, 0, 54 + 64}
        .Encode(fourBit.data());
    picture::BitmapInfoHeader info = picture::FillInfoHeader(2, 1);
    info.biBitCount = 4;
    // The info header follows directly on the 14 bytes of the file header.
    info.Encode(fourBit.data() + 14);
    // A bit count of 0, below 8 as well.
    std::vector<std::uint8_t> zeroBit = fourBit;
    // zeroBit was copied after both headers were encoded, so its file header is already in place
    // and only the depth differs between the two files.
    info.biBitCount = 0;
    info.Encode(zeroBit.data() + 14);
    // A picture is open first: a refusal for depth shows the guide texts again, the other
    // failures leave them as they are.
    ASSERT_TRUE(picture::WriteBmpFile(dir / "p.bmp", picture.bits.data(), 5, 3).ok());
    const Case cases[] = {
        {"missing.bmp", {}, messages::kCannotOpenPicture, false},
        {"short.bmp", {'B', 'M', 1}, messages::kCannotOpenPicture, false},
        {"four.bmp", fourBit, messages::kUnsupportedDepth, true},
        {"zero.bmp", zeroBit, messages::kUnsupportedDepth, true},
        {"missing.jpg", {}, messages::kJpegOpenFailed, false},
        {"text.jpg", {'h', 'e', 'l', 'l', 'o'}, messages::kJpegOpenFailed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.OpenPicture(dir / "p.bmp");
        ASSERT_FALSE(doc.showsInstructions());
        // The slots are emptied without bringing the guide texts back, unlike ClosePicture. The
        // cases that expect them hidden rest on this; with ClosePicture here every case would
        // start with the texts shown.
        doc.ReleasePictures();
        host.messages.clear();
        if (!c.bytes.empty()) {
            testing::WriteBytes(dir / c.name, c.bytes);
        }
        EXPECT_FALSE(doc.ReadPicture(dir / c.name));
        // The whole list is compared, so a second notice for the same failure would fail the test
        // as well.
        EXPECT_EQ(host.messages, std::vector<std::string>{std::string(c.message)});
        EXPECT_FALSE(doc.HasPicture());
        EXPECT_EQ(doc.sourceBits(), nullptr);
        EXPECT_EQ(doc.showsInstructions(), c.showsInstructions);
    }
}

// Every family of the table of formats has its message for a file that cannot be opened; the
// families beyond BMP and JPEG each have one of their own.
TEST(ReadFailures, everyFamilyHasItsMessage) {
    // Messages met so far in the loop. When two families share one, the later of them fails the
    // count below.
    std::vector<std::string_view> own;
    for (const picture::PictureFormatInfo& format : picture::PictureFormats()) {
        SCOPED_TRACE(format.name);
        const std::string_view message = OpenFailedMessage(format.format);
        // The failure to open must lead to the same text by both functions, whichever of them a
        // caller uses.
        EXPECT_EQ(ReadFailureMessage(format.format, ErrorKind::CannotOpen), message);
        if (format.format == picture::PictureFormat::Bmp ||
            format.format == picture::PictureFormat::Jpeg) {
            EXPECT_EQ(message, messages::kCannotOpenPicture);
        } else {
            EXPECT_NE(message, messages::kCannotOpenPicture);
            EXPECT_EQ(std::count(own.begin(), own.end(), message), 0);
            own.push_back(message);
        }
    }
}

TEST_F(DocumentTest, aFifoOrADeviceNamedAsAPictureIsRefusedWithItsFamilysMessage) {
    // Opening one for reading must not wait for a writer nor read what never ends: the window
    // would freeze. A stuck open ends the test binary instead of hanging it.
    const struct {
        const char* extension;
        std::string_view message;
    } families[] = {
        {"bmp", messages::kCannotOpenPicture}, {"jpg", messages::kJpegOpenFailed},
        {"png", messages::kPngOpenFailed},     {"webp", messages::kWebpOpenFailed},
        {"tif", messages::kTiffOpenFailed},    {"heic", messages::kHeifOpenFailed},
        {"avif", messages::kHeifOpenFailed},
    };
    ::alarm(60);
    // One alarm covers all seven extensions with two files each. SIGALRM ends the process by
    // default, and the call with 0 after the loop cancels it, so that it does not cut off a later
    // test.
    for (const auto& family : families) {
        const fs::path fifo = dir / (std::string("fifo.") + family.extension);
        const fs::path zero = dir / (std::string("zero.") + family.extension);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        // The refusal has to look at what the link leads to: the link itself has a picture's name,
        // while reads from /dev/zero never come to an end.
        fs::create_symlink("/dev/zero", zero);
        for (const fs::path& path : {fifo, zero}) {
            SCOPED_TRACE(path.filename().string());
            host.messages.clear();
            // OpenPicture returns 1 for a refused file too, just as it does for a good one, so the
            // result does not tell whether a picture is open. The null sourceBits does.
            EXPECT_EQ(doc.OpenPicture(path), 1);
            EXPECT_EQ(doc.sourceBits(), nullptr);
            // The refusal, then the request for a picture of the page that cannot be made.
            ASSERT_FALSE(host.messages.empty());
            // Further notices may follow the refusal, so only the first is compared.
            EXPECT_EQ(host.messages.front(), family.message);
        }
    }
    ::alarm(0);
}

TEST_F(DocumentTest, closingReleasesEverySlotAndKeepsTheGeometry) {
    ASSERT_TRUE(picture::WriteBmpFile(dir / "p.bmp", picture.bits.data(), 5, 3).ok());
    ASSERT_EQ(doc.OpenPicture(dir / "p.bmp"), 1);
    // The page and the edges must exist before the close, or finding them gone afterwards would
    // prove nothing.
    ASSERT_TRUE(doc.HasPage());
    ASSERT_NE(doc.edges(), nullptr);
    EXPECT_FALSE(doc.showsInstructions());
    EXPECT_EQ(doc.mainTitle(), "Orvane : p.bmp");
    EXPECT_EQ(doc.enlargedTitle(), "ぬり絵拡大画像 : p.bmp");

    doc.ClosePicture();
    EXPECT_FALSE(doc.HasPicture());
    EXPECT_EQ(doc.sourceBits(), nullptr);
    EXPECT_FALSE(doc.HasPage());
    EXPECT_EQ(doc.pageBits(), nullptr);
    EXPECT_EQ(doc.edges(), nullptr);
    EXPECT_TRUE(doc.showsInstructions());
    EXPECT_EQ(doc.mainTitle(), "Orvane : ");
    // Only the main title drops the file name; the title of the enlarged picture keeps it after
    // the close.
    EXPECT_EQ(doc.enlargedTitle(), "ぬり絵拡大画像 : p.bmp");
    // The size outlives the pixels. Code that walks the picture must therefore ask HasPicture or
    // test sourceBits, and not take a width above 0 as a sign of one.
    EXPECT_EQ(doc.width(), 5);
    EXPECT_EQ(doc.height(), 3);

    // Closing an empty document changes only the guide texts and the title.
    doc.ClosePicture();
    EXPECT_TRUE(doc.showsInstructions());
    EXPECT_EQ(doc.mainTitle(), "Orvane : ");
    // Neither opening a good picture nor either of the two closes shows a notice.
    EXPECT_TRUE(host.messages.empty());
}

}  // namespace
}  // namespace orvane::document
