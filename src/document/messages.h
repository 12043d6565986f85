// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every text the document shows the user, once, byte for byte. The window shows a translation
// of each in the user's language; the text here is the original.

#include <string_view>

#include "document/translatable.h"

namespace orvane::document::messages {

// Application name: the caption of every message box.
inline constexpr std::string_view kCaption = ORVANE_TEXT("messages", "ぬり絵");

// Reading pictures.
inline constexpr std::string_view kCannotOpenPicture = ORVANE_TEXT(
    "messages", "画像が開けません。\n\nもう一度開き直すかプログラムを再起動して下さい。");
inline constexpr std::string_view kUnsupportedDepth =
    ORVANE_TEXT("messages", "256色以上の画像を処理します。");
inline constexpr std::string_view kOutOfMemory =
    ORVANE_TEXT("messages", "メモリが取得出来ません。");
inline constexpr std::string_view kJpegOpenFailed =
    ORVANE_TEXT("messages", "Error opening JPEG file");
inline constexpr std::string_view kUnsupportedFileType =
    ORVANE_TEXT("messages", "このファイル形式には対応していません。");
// A damaged or unsupported file of the families beyond BMP and JPEG, one text a family.
inline constexpr std::string_view kPngOpenFailed = ORVANE_TEXT("messages", "PNG画像が開けません。");
inline constexpr std::string_view kWebpOpenFailed =
    ORVANE_TEXT("messages", "WebP画像が開けません。");
inline constexpr std::string_view kTiffOpenFailed =
    ORVANE_TEXT("messages", "TIFF画像が開けません。");
inline constexpr std::string_view kHeifOpenFailed =
    ORVANE_TEXT("messages", "HEIC/AVIF画像が開けません。");

// Writing pages. The PNG and BMP texts belong to the converter's lossless formats.
inline constexpr std::string_view kJpegStoreFailed =
    ORVANE_TEXT("messages", "Error storing JPEG file");
inline constexpr std::string_view kPngStoreFailed =
    ORVANE_TEXT("messages", "Error storing PNG file");
inline constexpr std::string_view kBmpStoreFailed =
    ORVANE_TEXT("messages", "Error storing BMP file");
inline constexpr std::string_view kPdfStoreFailed =
    ORVANE_TEXT("messages", "Error storing PDF file");
inline constexpr std::string_view kSvgStoreFailed =
    ORVANE_TEXT("messages", "Error storing SVG file");

// Commands that need a picture or a page.
inline constexpr std::string_view kDropPictureFirst =
    ORVANE_TEXT("messages", "先に、画像をドロップして下さい");
inline constexpr std::string_view kCreatePageFirst =
    ORVANE_TEXT("messages", "先に、ぬり絵を作成して下さい");

// Saving, discarding and exit.
inline constexpr std::string_view kAskSaveBeforeOpen =
    ORVANE_TEXT("messages", "ぬり絵を保存してから、画像を開きますか？");
inline constexpr std::string_view kAskSaveBeforeDiscard =
    ORVANE_TEXT("messages", "ぬり絵を保存してから、原画中止しますか？");
inline constexpr std::string_view kAskSaveBeforeExit =
    ORVANE_TEXT("messages", "ぬり絵を保存してから、終了しますか？");
inline constexpr std::string_view kCompositeSaved =
    ORVANE_TEXT("messages", "原画付ぬり絵を保存しました。");
inline constexpr std::string_view kPdfSaved = ORVANE_TEXT("messages", "PDFを保存しました。");
inline constexpr std::string_view kSvgSaved = ORVANE_TEXT("messages", "SVGを保存しました。");

// Printing.
inline constexpr std::string_view kPrintSourceSelected =
    ORVANE_TEXT("messages", "原画 印刷に切り替えます");
inline constexpr std::string_view kPrintPageSelected =
    ORVANE_TEXT("messages", "ぬり絵 印刷に切り替えます");
inline constexpr std::string_view kNoPageToPrint =
    ORVANE_TEXT("messages", "先に、塗り絵を作成して下さい。");
inline constexpr std::string_view kNoPictureToPrint =
    ORVANE_TEXT("messages", "先に、画像を開いて下さい。");
inline constexpr std::string_view kNoPrinter =
    ORVANE_TEXT("messages", "プリンタが見つかりません。");
inline constexpr std::string_view kPrintFailed = ORVANE_TEXT("messages", "印刷できませんでした。");

// The window.
inline constexpr std::string_view kCreatePageBeforeEnlarging =
    ORVANE_TEXT("messages", "先に、塗り絵を作成して下さい");
inline constexpr std::string_view kScreenTooSmall =
    ORVANE_TEXT("messages", "Orvaneは1024 x 768以上の画面でご使用下さい。");
inline constexpr std::string_view kCannotOpenWebPage =
    ORVANE_TEXT("messages", "ｳｪﾌﾞ起動ができません.");
// The manual: the file's full name follows the first text, the folders searched the second,
// each after an empty line.
inline constexpr std::string_view kManualNotOpened = ORVANE_TEXT(
    "messages",
    "操作説明書を表示できませんでした。\nPDFを表示するプログラムで、次のファイルを開いて下さい。");
inline constexpr std::string_view kManualNotFound =
    ORVANE_TEXT("messages", "操作説明書が見つかりません。\n次のフォルダーに置かれているはずです。");

// ADJ files.
inline constexpr std::string_view kAdjOnly = ORVANE_TEXT("messages", "調整データの読込専用です。");

}  // namespace orvane::document::messages
