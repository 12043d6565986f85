// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's side of the document: message boxes with the caption "ぬり絵", the save
// question, the synchronous paint of a conversion, file dialogs and opening addresses with the
// desktop. Each has a hook: when set, it answers instead of the dialog, which lets tests (and
// benchmarks) run every path without a modal loop. Notices and questions are shown, and given
// to the hooks, in the user's language: the program's texts are looked up under the context
// "messages"; a text the catalogue does not hold is shown as it is.

#include <QString>
#include <QUrl>
#include <functional>
#include <string_view>

#include "document/document_host.h"

class QFileDialog;
class QWidget;

namespace orvane::ui {

// What a file dialog asks for.
enum class FileKind { Picture, Adjustment };

// The name filters of the file dialogs: the label as the user sees it, in the user's language,
// then the patterns, which match upper- and lower-case extensions.
QString FileFilter(FileKind kind);

// Lets the detail columns of a file dialog (size, type, date) take the width of what they show
// whenever the dialog has read a folder, so that no date or type is cut short.
void FitFileColumns(QFileDialog& dialog);

class QtHost final : public document::DocumentHost {
public:
    // The window the boxes and dialogs belong to.
    void setParentWindow(QWidget* window) { parentWindow_ = window; }

    void showMessage(std::string_view text) override;
    document::Answer askSaveFirst(std::string_view question) override;
    void paintNow() override;

    // The name of a file to open, or empty when the dialog was cancelled.
    QString chooseFile(FileKind kind);
    // Asks the desktop to open `url`; false when it could not.
    bool openUrl(const QUrl& url);

    std::function<void(std::string_view)> messageHook;
    std::function<document::Answer(std::string_view)> questionHook;
    std::function<QString(FileKind)> chooseFileHook;
    std::function<bool(const QUrl&)> openUrlHook;
    // Set by the view: its synchronous repaint.
    std::function<void()> paintHook;

private:
    QWidget* parentWindow_ = nullptr;
};

}  // namespace orvane::ui
