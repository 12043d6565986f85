// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every text the document shows the user, once, byte for byte.

#include <string_view>

namespace orvane::document::messages {

// Application name: the caption of every message box.
inline constexpr std::string_view kCaption = "ぬり絵";

// Reading pictures.
inline constexpr std::string_view kCannotOpenPicture =
    "画像が開けません。\n\nもう一度開き直すかプログラムを再起動して下さい。";
inline constexpr std::string_view kUnsupportedDepth = "256色以上の画像を処理します。";
inline constexpr std::string_view kOutOfMemory = "メモリが取得出来ません。";
inline constexpr std::string_view kJpegOpenFailed = "Error opening JPEG file";
inline constexpr std::string_view kUnsupportedFileType = "このファイル形式には対応していません。";
// A damaged or unsupported file of the families beyond BMP and JPEG, one text a family.
inline constexpr std::string_view kPngOpenFailed = "PNG画像が開けません。";
inline constexpr std::string_view kWebpOpenFailed = "WebP画像が開けません。";
inline constexpr std::string_view kTiffOpenFailed = "TIFF画像が開けません。";
inline constexpr std::string_view kHeifOpenFailed = "HEIC/AVIF画像が開けません。";

// Writing pages. The PNG and BMP texts belong to the converter's lossless formats.
inline constexpr std::string_view kJpegStoreFailed = "Error storing JPEG file";
inline constexpr std::string_view kPngStoreFailed = "Error storing PNG file";
inline constexpr std::string_view kBmpStoreFailed = "Error storing BMP file";

// Commands that need a picture or a page.
inline constexpr std::string_view kDropPictureFirst = "先に、画像をドロップして下さい";
inline constexpr std::string_view kCreatePageFirst = "先に、ぬり絵を作成して下さい";

// Saving, discarding and exit.
inline constexpr std::string_view kAskSaveBeforeOpen = "ぬり絵を保存してから、画像を開きますか？";
inline constexpr std::string_view kAskSaveBeforeDiscard =
    "ぬり絵を保存してから、原画中止しますか？";
inline constexpr std::string_view kAskSaveBeforeExit = "ぬり絵を保存してから、終了しますか？";
inline constexpr std::string_view kCompositeSaved = "原画付ぬり絵を保存しました。";

// Printing.
inline constexpr std::string_view kPrintSourceSelected = "原画 印刷に切り替えます";
inline constexpr std::string_view kPrintPageSelected = "ぬり絵 印刷に切り替えます";
inline constexpr std::string_view kNoPageToPrint = "先に、塗り絵を作成して下さい。";
inline constexpr std::string_view kNoPictureToPrint = "先に、画像を開いて下さい。";
inline constexpr std::string_view kNoPrinter = "プリンタが見つかりません。";
inline constexpr std::string_view kPrintFailed = "印刷できませんでした。";

// The window.
inline constexpr std::string_view kCreatePageBeforeEnlarging = "先に、塗り絵を作成して下さい";
inline constexpr std::string_view kScreenTooSmall = "Orvaneは1024 x 768以上の画面でご使用下さい。";
inline constexpr std::string_view kCannotOpenWebPage = "ｳｪﾌﾞ起動ができません.";
// The manual: the file's full name follows the first text, the folders searched the second,
// each after an empty line.
inline constexpr std::string_view kManualNotOpened =
    "操作説明書を表示できませんでした。\nPDFを表示するプログラムで、次のファイルを開いて下さい。";
inline constexpr std::string_view kManualNotFound =
    "操作説明書が見つかりません。\n次のフォルダーに置かれているはずです。";

// ADJ files.
inline constexpr std::string_view kAdjOnly = "調整データの読込専用です。";

}  // namespace orvane::document::messages
