// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/orvane_doc.h"

#include "document/messages.h"
#include "picture/picture_format.h"

namespace orvane::document {

COrvaneDoc::COrvaneDoc(ConversionState& state, DocumentHost& host, std::filesystem::path dir)
    : state_(state), host_(host), programDir_(std::move(dir)) {
    state_.values = engine::PageValues{};
}

std::string_view ReadFailureMessage(picture::PictureFormat format, picture::PictureError error) {
    switch (error) {
        case picture::PictureError::UnsupportedDepth:
            return messages::kUnsupportedDepth;
        case picture::PictureError::OutOfMemory:
            return messages::kOutOfMemory;
        case picture::PictureError::JpegRead:
            return messages::kJpegOpenFailed;
        case picture::PictureError::CannotOpen:
        case picture::PictureError::WriteFailed:
            break;
    }
    switch (format) {
        case picture::PictureFormat::Png:
            return messages::kPngOpenFailed;
        case picture::PictureFormat::Webp:
            return messages::kWebpOpenFailed;
        case picture::PictureFormat::Tiff:
            return messages::kTiffOpenFailed;
        case picture::PictureFormat::Heif:
            return messages::kHeifOpenFailed;
        case picture::PictureFormat::Bmp:
        case picture::PictureFormat::Jpeg:
            break;
    }
    return messages::kCannotOpenPicture;
}

picture::ReadResult ReadPictureFile(const std::filesystem::path& path) {
    const picture::PictureFormat format =
        picture::PictureFormatOf(path).value_or(picture::PictureFormat::Jpeg);
    return picture::ReadPictureFile(format, path);
}

void COrvaneDoc::reportReadFailure(const picture::ReadResult& result) {
    if (result.error == picture::PictureError::UnsupportedDepth) {
        showInstructions_ = true;
    }
    host_.showMessage(ReadFailureMessage(result.format, result.error));
}

void COrvaneDoc::takePicture(picture::DibImage&& image) {
    pictureKeep_.clear();
    width_ = image.width;
    height_ = image.height;
    sourceHeader_ = image.header;
    sourceBits_ = std::move(image.bits);
}

bool COrvaneDoc::ReadPicture(const std::filesystem::path& path) {
    picture::ReadResult result = ReadPictureFile(path);
    if (!result.ok()) {
        reportReadFailure(result);
        return false;
    }
    takePicture(std::move(*result.picture));
    return true;
}

void COrvaneDoc::ClosePicture() {
    ReleasePictures();
    showInstructions_ = true;
    mainTitle_ = kMainTitlePrefix;
}

void COrvaneDoc::ReleasePage() {
    pageHeader_.reset();
    pageBits_.reset();
    edges_.reset();
    pagePicture_.reset();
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
    return pictureRows();
}

void COrvaneDoc::ReleasePictures() {
    sourceHeader_.reset();
    sourceBits_.reset();
    pictureKeep_.clear();
    ReleasePage();
}

}  // namespace orvane::document
