// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one document: the picture being worked on, its coloring page, the document's flags,
// the window titles and the names of the picture's files; and the operations that open,
// convert, adjust, save and let go of a picture.
//
// Every notice and question goes through the DocumentHost; the document never shows anything
// itself. Memory shortages (std::bad_alloc) are caught at the edge of each operation and
// reported with the program's message; the document then keeps its previous page or none.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "concurrency/worker_pool.h"
#include "document/conversion_state.h"
#include "document/document_host.h"
#include "document/output_names.h"
#include "document/translatable.h"
#include "engine/page_engine.h"
#include "fileio/atomic_file.h"
#include "layout/paper.h"
#include "picture/dib.h"
#include "picture/picture_format.h"
#include "picture/picture_result.h"

namespace orvane::document {

// The prefix of the main window's caption; the open picture's file name follows it.
inline constexpr std::string_view kMainTitlePrefix = "Orvane : ";
// The prefix of the enlarged view's caption.
inline constexpr std::string_view kEnlargedTitlePrefix =
    ORVANE_TEXT("enlarged", "ぬり絵拡大画像 : ");

// The family a picture file is read as: the one its name calls for (picture::PictureFormatOf: a
// BMP file when the extension contains "BMP", a JPEG file when it contains "JPG" or is .jpeg,
// and so on for PNG, WebP, TIFF and HEIF). A name that is no picture's goes to the JPEG
// reader, as it always has; the callers let only picture names through (IsPictureName).
picture::PictureFormat ReaderFormatOf(const std::filesystem::path& path);

// Reads a picture file with the reader of ReaderFormatOf. The window and the converter read
// every picture so.
picture::ReadResult ReadPictureFile(const std::filesystem::path& path);

// The message shown when a file of `format` cannot be opened or read: the program's first words
// for BMP and JPEG files, the family's name for the others ("PNG画像が開けません。"). Every
// family of picture::PictureFormats() has its own.
std::string_view OpenFailedMessage(picture::PictureFormat format);

// The program's message for a reader's failure: for depth, memory (a picture too large among
// them) and JPEG files as always; a damaged or unsupported file of the other families names
// its family ("PNG画像が開けません。"). The window shows it as it is, the converter adds the
// reader's detail after it.
std::string_view ReadFailureMessage(picture::PictureFormat format, ErrorKind error);

class COrvaneDoc {
public:
    // `programDir` is the folder of the last-used file and the presets (the per-user
    // configuration folder in the program, a temporary folder in tests); it is created on the
    // first write. The values start at pattern 50, line tone 255, colorize off.
    COrvaneDoc(ConversionState& state, DocumentHost& host, std::filesystem::path programDir);
    COrvaneDoc(const COrvaneDoc&) = delete;
    COrvaneDoc& operator=(const COrvaneDoc&) = delete;

    // --- Reading pictures -------------------------------------------------------------
    // Reads `path` into the source slots with the reader its name calls for (ReadPictureFile),
    // or shows the reader's message and leaves them empty. Releases
    // nothing: the caller has released the previous picture. A refusal for depth shows the
    // guide texts again. Returns whether a picture is now open.
    bool ReadPicture(const std::filesystem::path& path);

    // --- Opening ----------------------------------------------------------------------
    // Opens the picture `path`: the extension test, the question that protects an unsaved
    // page, the release of the previous picture, the reading, the output names, the titles and
    // the page, made at once. Returns 1 when it got past the extension test and the question
    // (whether or not the picture could be read), 0 when it stopped there.
    std::int32_t OpenPicture(const std::filesystem::path& path);

    // --- The page ---------------------------------------------------------------------
    // Makes the page of the open picture with the values in force, with a synchronous paint
    // after each stage (progress 1, 10, 30, 50, 70, 100; PaintRequest::Progress) and one for the
    // new page (PaintRequest::NewPage). The page is toned as the line-tone slider shows the
    // line tone: a line tone outside 0..255 is brought into that range first. Without a
    // picture: "先に、画像をドロップして下さい".
    void CreatePage();
    // Makes the shown page again from its edge values with the line tone and colorize in
    // force, without filtering again. Nothing without a page.
    void ReTonePage();

    // --- The values -------------------------------------------------------------------
    const engine::PageValues& values() const { return state_.values; }
    void setPattern(std::int32_t pattern) { state_.values.pattern = pattern; }
    void setLineTone(std::int32_t lineTone) { state_.values.lineTone = lineTone; }
    void setColorize(bool colorize) { state_.values.colorize = colorize; }
    // Pages made for paper with these settings, or the default page without.
    void setPaper(const std::optional<engine::PenSettings>& paper) { state_.values.pen = paper; }
    // The kernel pages are made with: the processor's best unless the program chooses another.
    void setKernel(engine::Kernel kernel) { kernel_ = kernel; }

    // --- Adjustment files -------------------------------------------------------------
    // Writes the pattern and line tone in force as an ADJ file, and the settings for paper when
    // pages are made for paper; reports nothing.
    bool WriteAdj(const std::filesystem::path& path);
    // Writes the last-used file, then makes the page again when autoCreate is set and a
    // picture is open.
    void WriteLastUsedAdj();
    // Reads an ADJ file, clamps pattern to 0..50 and lineTone to 0..255, applies them and
    // calls WriteLastUsedAdj. A file that holds usable settings for paper switches pages for
    // paper on with them (the speck size in force kept); one without leaves the choice as it
    // is. Does nothing when the file cannot be opened.
    void LoadAdj(const std::filesystem::path& path);
    // Reads the last-used file at start-up, without clamping and without writing anything.
    // Its settings for paper are passed over: the window keeps that choice in its own
    // settings.
    void ReadLastUsedAdj();
    // Writes preset n (1..3) and the last-used file with the current values.
    void SavePreset(int n);
    // LoadAdj of preset n (1..3).
    void LoadPreset(int n);
    std::filesystem::path LastUsedAdjPath() const;
    std::filesystem::path PresetPath(int n) const;

    // --- Saving and letting go --------------------------------------------------------
    // Writes the page (made again with the values in force) and the picture's ADJ file, then
    // closes the picture. When the page cannot be written the picture and its page stay open
    // and no ADJ file is written. Returns whether the page was written.
    bool SavePage();
    // Writes the page as shown together with its picture in one JPEG file (stacked for a
    // landscape or square picture, side by side for a portrait one); the picture stays open.
    void SavePageWithPicture();
    // Writes what printing prints (the page as shown, or the picture itself when printing
    // prints the picture) on a sheet of `paper`, turned for the picture, into a PDF file beside
    // the picture: <stem>_nri.pdf, <stem>_nri-c.pdf when colorized. When it was written, the
    // picture's ADJ file follows as the page's save writes it, and a notice says so; the
    // picture stays open. Returns whether the PDF file was written.
    bool SavePdf(layout::Paper paper);
    // Writes the page made for paper as shown, drawn with its strokes, into an SVG file beside
    // the picture: <stem>_nri.svg, <stem>_nri-c.svg when colorized (with its picture beneath).
    // When it was written, the picture's ADJ file follows as the page's save writes it, and a
    // notice says so; the picture stays open. Without a picture or a page it says what to do
    // first; a page that is not made for paper has no strokes, and nothing is written. Returns
    // whether the SVG file was written.
    bool SaveSvg();
    // The files the saves since the last call wrote, in the order written (page, ADJ file,
    // page with picture, PDF or SVG file), and forgets them.
    std::vector<std::filesystem::path> TakeWrittenFiles() { return std::exchange(written_, {}); }
    // The discard command: asks to save an unsaved page first; Cancel (or a failed save)
    // changes nothing. Returns whether the picture was discarded.
    bool DiscardPicture();
    // The exit command: asks to save a held page first. Returns true when the program may end
    // (the pictures are then released), false on Cancel or a failed save.
    bool ExitProgram();
    // Asked before the main window closes; same question. True lets the window close.
    bool SaveModified();

    // --- Letting pictures go ----------------------------------------------------------
    // ReleasePictures, then the guide texts and the bare main title.
    void ClosePicture();
    // Releases the source and page slots, each only when held.
    void ReleasePictures();
    // Releases the page slots only: the picture stays open without a page.
    void ReleasePage();

    // --- What the document holds ------------------------------------------------------
    bool HasPicture() const { return static_cast<bool>(sourceBits_); }
    bool HasPage() const { return static_cast<bool>(pageBits_); }
    // The open picture's rows (bottom-up, StrideFor(width()) bytes a row). Null without a
    // picture.
    const std::uint8_t* sourceBits() const { return sourceBits_.data(); }
    // The page as shown and printed, in the layout of a picture of pageWidth() × pageHeight();
    // null without a page.
    const std::uint8_t* pageBits() const { return pageBits_.data(); }
    // Whether the page held was made for paper (with the settings in force when it was made).
    bool pageMadeWithPen() const { return pagePicture_ != nullptr; }
    // The page's size: the picture's, or for a page made for paper the print's. 0 without a
    // page.
    std::int32_t pageWidth() const { return pageWidth_; }
    std::int32_t pageHeight() const { return pageHeight_; }
    // The page's edge values, one byte a pixel, pageWidth() × pageHeight(), bottom row first;
    // null without a page.
    const std::uint8_t* edges() const { return edges_.data(); }
    // The picture the page is blended with and shown beside: the picture itself, or for a page
    // made for paper the picture resampled to the page's size. Empty without a page.
    engine::PictureRows pagePictureRows() const;
    // The size of the picture last read; kept after it is released.
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    engine::PictureRows pictureRows() const { return {sourceBits_.data(), width_, height_}; }

    // The picture last opened (or being opened, once past the extension test and the save
    // question), and the names of its files as the window saves them uncolorized.
    const std::filesystem::path& picturePath() const { return picturePath_; }
    OutputNames outputNames() const { return OutputNamesFor(picturePath_); }
    const std::filesystem::path& programDir() const { return programDir_; }
    const std::string& mainTitle() const { return mainTitle_; }
    const std::string& enlargedTitle() const { return enlargedTitle_; }

    // --- Flags ------------------------------------------------------------------------
    // Whether the page of the open picture was saved (set while a save runs).
    bool pageSaved() const { return pageSaved_; }
    // Whether the guide texts are shown: while no picture has been opened since the last
    // close, and after a refusal for depth.
    bool showsInstructions() const { return showInstructions_; }
    // Whether changing the pattern (or loading values) makes the page again at once.
    bool autoCreate() const { return autoCreate_; }
    void setAutoCreate(bool on) { autoCreate_ = on; }
    // Whether printing prints the page (true) or the picture itself (false).
    bool printsPage() const { return printPage_; }
    void setPrintsPage(bool page) { printPage_ = page; }
    // Whether the main window has been placed on the screen once.
    bool windowPlaced() const { return windowPlaced_; }
    void setWindowPlaced() { windowPlaced_ = true; }

    ConversionState& state() { return state_; }
    const ConversionState& state() const { return state_; }
    DocumentHost& host() { return host_; }

private:
    // Shows the message that belongs to a reader's failure on a file of `format`.
    void reportReadFailure(picture::PictureFormat format, const Error& error);
    // Takes a successfully read picture into the source slots and geometry.
    void takePicture(picture::DibImage&& image);
    // Where the document's pages are made: its workers and its kernel.
    engine::RunContext runContext() { return {&pool_, 0, kernel_}; }
    // Has the view painted at once with this progress and request.
    void paint(std::int32_t progress, PaintRequest request);
    // Makes the page of the open picture with `values`, painting after each stage. Nothing,
    // with the message shown, when memory ran out.
    // `recycle`: an earlier page whose blocks the new page may take (RunOptions::recycle).
    std::optional<engine::Page> runConversion(const engine::PageValues& values, bool keepEdges,
                                              engine::Page* recycle = nullptr);
    // The names the page and the page with its picture are saved under: the "-c" forms when
    // colorized. Derived afresh for each save, so a second attempt after a failed write, or a
    // save after colorize was switched off again, never piles up "-c" endings.
    OutputNames savedNames() const;
    // Makes the page with the values in force and writes it as the page file (the "-c.jpg"
    // form when colorized) together with the picture's ADJ file: both or neither. Returns false
    // when memory ran out or either could not be written (the message shown).
    bool writePageFiles();
    // The picture's ADJ file of the values in force, written in full to its temporary for the
    // caller to commit once the file it belongs with is written; why not when it cannot be.
    Result<fileio::AtomicFile> prepareAdj(const std::filesystem::path& path);
    // Whether there is a page to save; if not, says what to do first: open a picture, or make
    // its page.
    bool hasPageToSave();
    // The strokes of the page shown, made for paper: made again from what the page style kept
    // of the picture, with the pattern the page was made with. Nothing, with the message
    // shown, when memory ran out.
    std::optional<engine::PageStrokes> shownStrokes();
    // Writes an ADJ file into the settings folder, creating the folder when it is missing.
    bool writeSettingsFile(const std::filesystem::path& path);
    // The save question of open, discard and exit: true to go on (No, or Yes and the page was
    // saved), false to stop (Cancel, or Yes and the save failed).
    bool askToSaveFirst(std::string_view question);

    ConversionState& state_;
    DocumentHost& host_;
    std::filesystem::path programDir_;
    std::filesystem::path picturePath_;
    std::string mainTitle_{kMainTitlePrefix};
    std::string enlargedTitle_;

    // The open picture: its rows and, here alone, its size (width_, height_).
    picture::PixelBlock sourceBits_;
    // The page: its rows and, here alone, its size (pageWidth_, pageHeight_).
    picture::PixelBlock pageBits_;
    picture::PixelBlock edges_;
    // A page made for paper: the picture at the page's size. Else empty.
    std::shared_ptr<const picture::PixelBlock> pagePicture_;
    // What the page style keeps of the open picture for its next page.
    engine::PictureKeep pictureKeep_;
    // The workers that share the making and re-toning of pages with the calling thread, for as
    // long as the document lives (they start with the first page that needs them), and the
    // kernel of the row loops.
    concurrency::WorkerPool pool_{concurrency::HardwareThreads() - 1};
    engine::Kernel kernel_ = engine::Kernel::Best();
    std::int32_t pageWidth_ = 0;
    std::int32_t pageHeight_ = 0;
    // The pattern the page was made with: the values in force may hold another since (a
    // pattern chosen while pages are not made at once).
    std::int32_t pagePattern_ = engine::kDefaultPattern;
    // The progress of the last paint of a run, shown again with its new page.
    std::int32_t progress_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;

    // The files written by saves, until the window takes them.
    std::vector<std::filesystem::path> written_;

    bool autoCreate_ = true;
    bool printPage_ = true;
    bool windowPlaced_ = false;
    bool pageSaved_ = false;
    bool showInstructions_ = true;
};

}  // namespace orvane::document
