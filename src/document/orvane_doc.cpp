// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/orvane_doc.h"

#include <utility>

#include "document/messages.h"
#include "picture/picture_format.h"

namespace orvane::document {

// Reads a picture file into the document, turns a reader's failure into the message shown, and
// releases picture and page memory. ReadPicture runs the reader through the host, then passes the
// image to takePicture or the error to reportReadFailure. Both the reader and the message take
// their format from ReaderFormatOf, so they agree. The page slots are untouched by reading, so a
// caller replacing a picture calls ReleasePictures first.
COrvaneDoc::COrvaneDoc(ConversionState& state, DocumentHost& host, std::filesystem::path dir)
    : state_(state), host_(host), programDir_(std::move(dir)) {
    // The state is held by reference, so constructing a document overwrites the values the
    // caller's state carried.
    state_.values = engine::PageValues{};
}

namespace {

// The message for a file of each family of picture::PictureFormats() that cannot be opened.
constexpr std::pair<picture::PictureFormat, std::string_view> kOpenFailed[] = {
    {picture::PictureFormat::Bmp, messages::kCannotOpenPicture},
    {picture::PictureFormat::Jpeg, messages::kCannotOpenPicture},
    {picture::PictureFormat::Png, messages::kPngOpenFailed},
    {picture::PictureFormat::Webp, messages::kWebpOpenFailed},
    {picture::PictureFormat::Tiff, messages::kTiffOpenFailed},
    {picture::PictureFormat::Heif, messages::kHeifOpenFailed},
};

}  // namespace

std::string_view OpenFailedMessage(picture::PictureFormat format) {
    for (const auto& [family, message] : kOpenFailed) {
        if (family == format) {
            return message;
        }
    }
    return messages::kCannotOpenPicture;
}

// The error kind decides before the format does: OutOfMemory on a PNG file gives kOutOfMemory,
// while Missing on it falls through to kPngOpenFailed.
std::string_view ReadFailureMessage(picture::PictureFormat format, ErrorKind error) {
    switch (error) {
        case ErrorKind::UnsupportedDepth:
            return messages::kUnsupportedDepth;
        case ErrorKind::OutOfMemory:
            return messages::kOutOfMemory;
        case ErrorKind::JpegRead:
            return messages::kJpegOpenFailed;
        case ErrorKind::CannotOpen:
        case ErrorKind::Missing:
        case ErrorKind::WriteFailed:
            break;
    }
    return OpenFailedMessage(format);
}

picture::PictureFormat ReaderFormatOf(const std::filesystem::path& path) {
    return picture::PictureFormatOf(path).value_or(picture::PictureFormat::Jpeg);
}

picture::ReadResult ReadPictureFile(const std::filesystem::path& path) {
    return picture::ReadPictureFile(ReaderFormatOf(path), path);
}

void COrvaneDoc::reportReadFailure(picture::PictureFormat format, const Error& error) {
    if (error.kind == ErrorKind::UnsupportedDepth) {
        showInstructions_ = true;
    }
    host_.showMessage(ReadFailureMessage(format, error.kind));
}

void COrvaneDoc::takePicture(picture::DibImage&& image) {
    // What was kept came from the previous picture and must not serve a page of this one.
    pictureKeep_.clear();
    width_ = image.width;
    height_ = image.height;
    sourceBits_ = std::move(image.bits);
}

bool COrvaneDoc::ReadPicture(const std::filesystem::path& path) {
    // A large picture takes a while to read (a phone's HEIC file most of a second): the window
    // stays painted and shows it is at work meanwhile.
    std::optional<picture::ReadResult> read;
    // The callback fills a local by reference, so runResponsive must not return before it has
    // finished; the result is dereferenced right after.
    host_.runResponsive([&read, &path] { read.emplace(ReadPictureFile(path)); });
    picture::ReadResult& result = *read;
    if (!result) {
        reportReadFailure(ReaderFormatOf(path), result.error());
        return false;
    }
    takePicture(std::move(result->image));
    return true;
}

void COrvaneDoc::ClosePicture() {
    ReleasePictures();
    showInstructions_ = true;
    mainTitle_ = kMainTitlePrefix;
}

void COrvaneDoc::ReleasePage() {
    pageBits_.reset();
    edges_.reset();
    pagePicture_.reset();
    // The sizes are cleared with the blocks, since pagePictureRows pairs them.
    pageWidth_ = 0;
    pageHeight_ = 0;
}

engine::PictureRows COrvaneDoc::pagePictureRows() const {
    if (!pageBits_) {
        return {};
    }
    if (pagePicture_) {
        return {pagePicture_->data(), pageWidth_, pageHeight_};
    }
    // Without a resampled picture the page has the source's own size, so the source rows match it
    // pixel for pixel.
    return pictureRows();
}

void COrvaneDoc::ReleasePictures() {
    sourceBits_.reset();
    pictureKeep_.clear();
    ReleasePage();
}

}  // namespace orvane::document
