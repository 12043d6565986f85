// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/orvane_doc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/messages.h"
#include "picture/jpeg_codec.h"
#include "picture/lossless_writers.h"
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
        return Answer::Cancel;
    }
    void paintNow() override { ++paints; }

    std::vector<std::string> messages;
    std::vector<std::string> questions;
    int paints = 0;
};

class DocumentTest : public ::testing::Test {
protected:
    TempDir dir;
    RecordingHost host;
    engine::ConversionState state;
    COrvaneDoc doc{state, host, dir.path()};

    picture::DibImage picture = MakePicture(5, 3, [](std::int32_t x, std::int32_t y) {
        return Bgr{static_cast<std::uint8_t>(10 * x), static_cast<std::uint8_t>(20 * y), 99};
    });
};

TEST_F(DocumentTest, startsEmptyWithTheInitialValues) {
    EXPECT_FALSE(doc.sourceHeader.has_value());
    EXPECT_FALSE(doc.sourceBits);
    EXPECT_FALSE(doc.pageHeader.has_value());
    EXPECT_FALSE(doc.pageBits);
    EXPECT_FALSE(doc.edgeBits);
    EXPECT_EQ(doc.showInstructions, 1);
    EXPECT_EQ(doc.autoCreate, 1);
    EXPECT_EQ(doc.printPage, 1);
    EXPECT_EQ(doc.pageSaved, 0);
    EXPECT_EQ(doc.windowPlaced, 0);
    EXPECT_EQ(doc.pattern, 50);
    EXPECT_EQ(doc.mainTitle, "Orvane : ");
    EXPECT_EQ(doc.programDir, dir.path());
    EXPECT_EQ(state.pattern, 50);
    EXPECT_EQ(state.lineTone, 255);
    EXPECT_EQ(state.toneBase, 0);
    EXPECT_EQ(state.programDir, dir.path());
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(DocumentTest, readsABmpIntoTheSourceSlotsAndHandsItToTheConversion) {
    ASSERT_TRUE(picture::WriteBmpFile(dir / "p.bmp", picture.bits.data(), 5, 3).ok);
    doc.picturePath = dir / "p.bmp";
    ASSERT_TRUE(doc.ReadPicture());
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(doc.readerPath, dir / "p.bmp");
    EXPECT_EQ(doc.width, 5);
    EXPECT_EQ(doc.height, 3);
    EXPECT_EQ(doc.stride, 16);
    EXPECT_EQ(doc.imageSize, 48);
    EXPECT_EQ(doc.fileSize, 48 + 54);
    EXPECT_EQ(doc.headerSize, 44);
    EXPECT_EQ(doc.fileHeader.bfType, picture::BitmapFileHeader::kMagicBM);
    EXPECT_EQ(doc.fileHeader.bfOffBits, 54u);
    ASSERT_TRUE(doc.sourceHeader.has_value());
    EXPECT_EQ(picture::InfoHeaderOf(*doc.sourceHeader), picture::FillInfoHeader(5, 3));
    ASSERT_TRUE(doc.sourceBits);
    EXPECT_TRUE(std::equal(picture.bits.data(), picture.bits.data() + 48, doc.sourceBits.data()));

    doc.HandPictureToState();
    EXPECT_EQ(state.width, 5);
    EXPECT_EQ(state.height, 3);
    EXPECT_EQ(state.sourceBits, doc.sourceBits.data());
}

TEST_F(DocumentTest, readsAJpegByItsExtensionWhateverItsCase) {
    ASSERT_TRUE(picture::WriteJpegFile(dir / "p.Jpg", picture.bits.data(), 5, 3).ok);
    doc.picturePath = dir / "p.Jpg";
    ASSERT_TRUE(doc.ReadPicture());
    EXPECT_EQ(doc.width, 5);
    EXPECT_EQ(doc.height, 3);
    EXPECT_EQ(doc.fileHeader, picture::BitmapFileHeader::For24Bit(48));
    EXPECT_EQ(doc.ReadJpeg(dir / "p.Jpg"), 1);
}

TEST_F(DocumentTest, failedReadsShowTheReadersMessageAndLeaveNoPicture) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string_view message;
        int showInstructions;
    };
    // A 4-bit BMP header: refused for its depth.
    std::vector<std::uint8_t> fourBit(54 + 64 + 4, 0);
    picture::BitmapFileHeader{0x4D42, static_cast<std::uint32_t>(fourBit.size()), 0, 0, 54 + 64}
        .Encode(fourBit.data());
    picture::BitmapInfoHeader info = picture::FillInfoHeader(2, 1);
    info.biBitCount = 4;
    info.Encode(fourBit.data() + 14);
    const Case cases[] = {
        {"missing.bmp", {}, messages::kCannotOpenPicture, 0},
        {"short.bmp", {'B', 'M', 1}, messages::kCannotOpenPicture, 0},
        {"four.bmp", fourBit, messages::kUnsupportedDepth, 1},
        {"missing.jpg", {}, messages::kJpegOpenFailed, 0},
        {"text.jpg", {'h', 'e', 'l', 'l', 'o'}, messages::kJpegOpenFailed, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.messages.clear();
        doc.showInstructions = 0;
        if (!c.bytes.empty()) {
            testing::WriteBytes(dir / c.name, c.bytes);
        }
        doc.picturePath = dir / c.name;
        EXPECT_FALSE(doc.ReadPicture());
        EXPECT_EQ(host.messages, std::vector<std::string>{std::string(c.message)});
        EXPECT_FALSE(doc.sourceHeader.has_value());
        EXPECT_FALSE(doc.sourceBits);
        EXPECT_EQ(doc.showInstructions, c.showInstructions);
    }
    // The refused 4-bit file leaves its header and size behind.
    doc.picturePath = dir / "four.bmp";
    doc.ReadPicture();
    EXPECT_EQ(doc.width, 2);
    EXPECT_EQ(doc.height, 1);
    EXPECT_EQ(doc.fileHeader.bfOffBits, 54u + 64u);
}

TEST_F(DocumentTest, closingReleasesEverySlotAndKeepsTheGeometry) {
    ASSERT_TRUE(picture::WriteBmpFile(dir / "p.bmp", picture.bits.data(), 5, 3).ok);
    doc.picturePath = dir / "p.bmp";
    ASSERT_TRUE(doc.ReadPicture());
    doc.pageHeader = doc.sourceHeader;
    doc.pageBits = doc.sourceBits.Clone();
    doc.edgeBits = doc.sourceBits.Clone();
    doc.showInstructions = 0;
    doc.mainTitle = "Orvane : p.bmp";
    doc.enlargedTitle = "ぬり絵拡大画像 : p.bmp";
    doc.pageSaved = 1;

    doc.ClosePicture();
    EXPECT_FALSE(doc.HasPicture());
    EXPECT_FALSE(doc.sourceBits);
    EXPECT_FALSE(doc.HasPage());
    EXPECT_FALSE(doc.pageBits);
    EXPECT_FALSE(doc.edgeBits);
    EXPECT_EQ(doc.showInstructions, 1);
    EXPECT_EQ(doc.mainTitle, "Orvane : ");
    EXPECT_EQ(doc.enlargedTitle, "ぬり絵拡大画像 : p.bmp");
    EXPECT_EQ(doc.pageSaved, 1);
    EXPECT_EQ(doc.width, 5);
    EXPECT_EQ(doc.height, 3);
    EXPECT_EQ(doc.imageSize, 48);
    EXPECT_EQ(doc.headerSize, 44);

    // Closing an empty document changes only the guide texts and the title.
    doc.showInstructions = 0;
    doc.mainTitle = "x";
    doc.ClosePicture();
    EXPECT_EQ(doc.showInstructions, 1);
    EXPECT_EQ(doc.mainTitle, "Orvane : ");
    EXPECT_TRUE(host.messages.empty());
}

}  // namespace
}  // namespace orvane::document
