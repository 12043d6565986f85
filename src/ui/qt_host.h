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
#include "presenter/view_logic.h"

class QFileDialog;
class QWidget;

namespace orvane::ui {

using presenter::FileKind;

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
    // The notice in the user's language; the detail as it is.
    void showNotice(std::string_view text, std::string_view detail) override;
    document::Answer askSaveFirst(std::string_view question) override;
    void paintNow(std::int32_t progress, document::PaintRequest request) override;
    // The work on a thread of its own while the window's event loop delivers everything but the
    // user's input (paints, the busy progress bar's steps); busyHook shows and hides that the
    // window is at work.
    void runResponsive(const std::function<void()>& work) override;
    // Whether runResponsive is under way: nothing may change the document then (a drop, the
    // window's close box).
    bool busy() const { return busy_; }

    // The name of a file to open, or empty when the dialog was cancelled. The dialog starts in
    // dialogFolder (the folder of the picture opened last) and names the types of the program's
    // files in the user's language.
    QString chooseFile(FileKind kind);
    QString dialogFolder;
    // Asks the desktop to open `url`; false when it could not.
    bool openUrl(const QUrl& url);

    std::function<void(std::string_view)> messageHook;
    std::function<document::Answer(std::string_view)> questionHook;
    std::function<QString(FileKind)> chooseFileHook;
    std::function<bool(const QUrl&)> openUrlHook;
    // Set by the view: its synchronous repaint, showing the progress as the request asks.
    std::function<void(std::int32_t, document::PaintRequest)> paintHook;
    // Set by the view: shows (true) and hides (false) that the window is at work.
    std::function<void(bool)> busyHook;
    // Runs on the window's thread once the work of runResponsive has started, before the window
    // waits for it: tests look at the window then.
    std::function<void()> waitHook;

private:
    // The OK box of a notice already in the user's language, or the message hook.
    void showBox(const QString& shown);

    QWidget* parentWindow_ = nullptr;
    bool busy_ = false;
};

}  // namespace orvane::ui
