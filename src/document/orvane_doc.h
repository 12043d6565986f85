// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one document: the picture being worked on, its coloring page, the document's flags,
// the window titles and the names the other parts share; and the operations that open,
// convert, adjust, save and let go of a picture.
//
// Every notice and question goes through the DocumentHost; the document never shows anything
// itself. Memory shortages (std::bad_alloc) are caught at the edge of each operation and
// reported with the program's message; the document then keeps its previous page or none.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "document/document_host.h"
#include "document/translatable.h"
#include "engine/conversion_state.h"
#include "picture/dib.h"

namespace orvane::document {

// The prefix of the main window's caption; the open picture's file name follows it.
inline constexpr std::string_view kMainTitlePrefix = "Orvane : ";
// The prefix of the enlarged view's caption.
inline constexpr std::string_view kEnlargedTitlePrefix =
    ORVANE_TEXT("enlarged", "ぬり絵拡大画像 : ");

// The program's message for a reader's failure; the window shows it as it is, the converter
// adds the reader's detail after it.
std::string_view ReadFailureMessage(picture::PictureError error);

class COrvaneDoc {
public:
    // `programDir` is the folder of the last-used file and the presets (the per-user
    // configuration folder in the program, a temporary folder in tests); it is created on the
    // first write. Sets pattern 50 in the document and the state, lineTone 255, toneBase 0.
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

    // --- Opening ----------------------------------------------------------------------
    // Opens the file named by picturePath: the extension test, the question that protects an
    // unsaved page, the release of the previous picture, the reading, the output names, the
    // titles and the page, made at once. Returns 1 when it got past the extension test and
    // the question (whether or not the picture could be read), 0 when it stopped there.
    std::int32_t OpenPicture();

    // --- Conversion -------------------------------------------------------------------
    // Runs a whole conversion of the open picture, with a synchronous paint after each stage
    // (progress 1, 10, 30, 50, 70, 100; paintMode 1). A saving run composes the toned page and
    // writes it as the page file (the "-c.jpg" form when colorized), then the picture's ADJ
    // file; only when the page was written. Without saving, the untoned page is left in the
    // state's outputRows. Returns false when memory ran out or the page could not be written
    // (the message shown).
    bool RunConversion(bool save);
    // Makes the page of the open picture: pageBits (toned by the paint that follows) and
    // edgeBits (its untoned values, one byte a pixel, rows in the order of pageBits). Without
    // a picture: "先に、画像をドロップして下さい".
    void CreatePage();

    // --- Adjustment files -------------------------------------------------------------
    // Writes the document's pattern and lineTone as an ADJ file; reports nothing.
    bool WriteAdj(const std::filesystem::path& path);
    // Writes the last-used file, then makes the page again when autoCreate is set and a
    // picture is open.
    void WriteLastUsedAdj();
    // Reads an ADJ file, clamps pattern to 0..50 and lineTone to 0..255, applies them and
    // calls WriteLastUsedAdj. Does nothing when the file cannot be opened.
    void LoadAdj(const std::filesystem::path& path);
    // Reads the last-used file at start-up, without clamping and without writing anything.
    void ReadLastUsedAdj();
    // Writes preset n (1..3) and the last-used file with the current values.
    void SavePreset(int n);
    // LoadAdj of preset n (1..3).
    void LoadPreset(int n);
    std::filesystem::path LastUsedAdjPath() const;
    std::filesystem::path PresetPath(int n) const;

    // --- Saving and letting go --------------------------------------------------------
    // Writes the page (recomputed with the values in force) and the picture's ADJ file, then
    // closes the picture. When the page cannot be written the picture and its page stay open
    // and no ADJ file is written. Returns whether the page was written.
    bool SavePage();
    // Writes the page as shown together with its picture in one JPEG file (stacked for a
    // landscape or square picture, side by side for a portrait one); the picture stays open.
    void SavePageWithPicture();
    // The discard command: asks to save an unsaved page first; Cancel (or a failed save)
    // changes nothing. Returns whether the picture was discarded.
    bool DiscardPicture();
    // The exit command: asks to save a held page first. Returns true when the program may end
    // (the pictures are then released), false on Cancel or a failed save.
    bool ExitProgram();
    // Asked before the main window closes; same question. True lets the window close.
    bool SaveModified();

    // --- Letting pictures go ----------------------------------------------------------
    // ReleasePictures, then showInstructions 1 and the bare main title.
    void ClosePicture();
    // Releases the source and page slots, each only when held.
    void ReleasePictures();

    bool HasPicture() const { return sourceHeader.has_value(); }
    bool HasPage() const { return pageHeader.has_value(); }
    engine::ConversionState& state() { return state_; }
    const engine::ConversionState& state() const { return state_; }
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
    picture::PixelBlock edgeBits;  // one byte a pixel: width × height, bottom row first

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
    // Sets the paint request and has the view painted at once.
    void paint(std::int32_t progress, std::int32_t paintMode);
    // Writes an ADJ file into the settings folder, creating the folder when it is missing.
    bool writeSettingsFile(const std::filesystem::path& path);
    // The save question of open, discard and exit: true to go on (No, or Yes and the page was
    // saved), false to stop (Cancel, or Yes and the save failed).
    bool askToSaveFirst(std::string_view question);
    void releasePage();

    engine::ConversionState& state_;
    DocumentHost& host_;
};

}  // namespace orvane::document
