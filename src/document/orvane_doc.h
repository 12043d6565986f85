#pragma once
// The one document: the picture being worked on, its coloring page, the document's flags,
// the window titles and the names the other parts share.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "document/document_host.h"
#include "engine/conversion_state.h"
#include "picture/dib.h"

namespace orvane::document {

// The prefix of the main window's caption; the open picture's file name follows it.
inline constexpr std::string_view kMainTitlePrefix = "Orvane : ";
// The prefix of the enlarged view's caption.
inline constexpr std::string_view kEnlargedTitlePrefix = "ぬり絵拡大画像 : ";

class COrvaneDoc {
public:
    // `programDir` is the folder of the last-used file and the presets (the per-user
    // configuration folder in the program, a temporary folder in tests). Sets pattern 50 in
    // the document and the state, lineTone 255 and toneBase 0.
    COrvaneDoc(engine::ConversionState& state, DocumentHost& host,
               std::filesystem::path programDir);
    COrvaneDoc(const COrvaneDoc&) = delete;
    COrvaneDoc& operator=(const COrvaneDoc&) = delete;

    // --- Reading pictures -------------------------------------------------------------
    // Reads the BMP file named by picturePath into the source slots, or shows the reader's
    // message and leaves them empty. Releases nothing: the caller has released the previous
    // picture. A refusal for depth sets showInstructions.
    void ReadBmp();
    // Reads the JPEG file at `path` likewise; 1 when a picture was read, 0 after a failure
    // (its message shown, nothing of the document changed).
    std::int32_t ReadJpeg(const std::filesystem::path& path);
    // Reads picturePath with ReadBmp when its extension contains "BMP", else with ReadJpeg.
    // Returns whether a picture is now open.
    bool ReadPicture();
    // Hands the open picture to the conversion: the state's width and height become the
    // document's, and the conversion reads its rows from sourceBits.
    void HandPictureToState();

    // --- Letting pictures go ----------------------------------------------------------
    // ReleasePictures, then showInstructions 1 and the bare main title.
    void ClosePicture();
    // Releases the source and page slots, each only when held.
    void ReleasePictures();

    bool HasPicture() const { return sourceHeader.has_value(); }
    bool HasPage() const { return pageHeader.has_value(); }
    engine::ConversionState& state() { return state_; }
    DocumentHost& host() { return host_; }

    // --- Fields -----------------------------------------------------------------------
    std::filesystem::path programDir;
    std::filesystem::path picturePath;  // the file being opened
    std::filesystem::path readerPath;   // the name ReadBmp last opened
    std::int32_t autoCreate = 1;
    std::int32_t printPage = 1;
    std::int32_t windowPlaced = 0;
    std::string mainTitle{kMainTitlePrefix};
    std::string enlargedTitle;

    std::optional<picture::HeaderBlock> sourceHeader;
    picture::PixelBlock sourceBits;
    std::optional<picture::HeaderBlock> pageHeader;
    picture::PixelBlock pageBits;
    picture::PixelBlock edgeBits;

    picture::BitmapFileHeader fileHeader{};
    picture::BitmapInfoHeader infoHeader{};
    std::int32_t pageSaved = 0;
    std::int32_t headerSize = 0;
    std::int32_t imageSize = 0;
    std::int32_t stride = 0;
    std::int32_t fileSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t showInstructions = 1;
    std::int32_t pattern = 50;

private:
    // Shows the message that belongs to a reader's failure.
    void reportReadFailure(picture::PictureError error);
    // Takes a successfully read picture into the source slots and geometry.
    void takePicture(const picture::ReadResult& result, picture::DibImage&& image);

    engine::ConversionState& state_;
    DocumentHost& host_;
};

// The text after the last "." of `name` (the whole name, folders included), upper-cased;
// empty when there is no ".".
std::string UpperExtension(const std::filesystem::path& name);

}  // namespace orvane::document
