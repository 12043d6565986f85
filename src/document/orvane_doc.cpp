// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/orvane_doc.h"

#include <new>

#include "document/messages.h"
#include "document/output_names.h"
#include "picture/bmp_reader.h"
#include "picture/jpeg_codec.h"

namespace orvane::document {

COrvaneDoc::COrvaneDoc(engine::ConversionState& state, DocumentHost& host,
                       std::filesystem::path dir)
    : programDir(std::move(dir)), state_(state), host_(host) {
    state_.pattern = pattern;
    state_.setLineTone(255);
    state_.programDir = programDir;
}

std::string_view ReadFailureMessage(picture::PictureError error) {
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
    return messages::kCannotOpenPicture;
}

void COrvaneDoc::reportReadFailure(picture::PictureError error) {
    if (error == picture::PictureError::UnsupportedDepth) {
        showInstructions = 1;
    }
    host_.showMessage(ReadFailureMessage(error));
}

void COrvaneDoc::takePicture(const picture::ReadResult& result, picture::DibImage&& image) {
    fileHeader = result.fileHeader;
    width = image.width;
    height = image.height;
    stride = image.stride();
    imageSize = image.imageSize();
    fileSize = imageSize + 54;
    headerSize = static_cast<std::int32_t>(picture::kHeaderBlockBytes);
    infoHeader = picture::InfoHeaderOf(image.header);
    sourceHeader = image.header;
    sourceBits = std::move(image.bits);
}

void COrvaneDoc::ReadBmp() {
    readerPath = picturePath;
    picture::ReadResult result = picture::ReadBmpFile(picturePath);
    if (!result.ok()) {
        if (result.error == picture::PictureError::UnsupportedDepth) {
            // A refused file still leaves its header and size behind.
            fileHeader = result.fileHeader;
            width = result.width;
            height = result.height;
        }
        reportReadFailure(result.error);
        return;
    }
    takePicture(result, std::move(*result.picture));
}

std::int32_t COrvaneDoc::ReadJpeg(const std::filesystem::path& path) {
    picture::ReadResult result = picture::ReadJpegFile(path);
    if (!result.ok()) {
        reportReadFailure(result.error);
        return 0;
    }
    takePicture(result, std::move(*result.picture));
    return 1;
}

bool COrvaneDoc::ReadPicture() {
    if (IsBmpName(picturePath)) {
        ReadBmp();
    } else {
        ReadJpeg(picturePath);
    }
    return HasPicture();
}

void COrvaneDoc::HandPictureToState() {
    state_.width = width;
    state_.height = height;
    state_.sourceBits = sourceBits.data();
}

void COrvaneDoc::ClosePicture() {
    ReleasePictures();
    showInstructions = 1;
    mainTitle = kMainTitlePrefix;
}

void COrvaneDoc::releasePage() {
    pageHeader.reset();
    pageBits.reset();
    edgeBits.reset();
}

void COrvaneDoc::ReleasePictures() {
    sourceHeader.reset();
    sourceBits.reset();
    releasePage();
    // The conversion must not read rows that are gone.
    state_.sourceBits = nullptr;
}

}  // namespace orvane::document
