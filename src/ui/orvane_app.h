// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application: the conversion state, the document, the settings and the main window, and
// the start-up that ties them together.

#include <QFont>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "document/conversion_state.h"
#include "document/orvane_doc.h"
#include "orvane_version.h"
#include "ui/main_frame.h"
#include "ui/printing.h"
#include "ui/qt_host.h"
#include "ui/translation.h"

namespace orvane::ui {

class COrvaneApp {
public:
    // `configDir` holds the settings file, the last-used adjustment file and the presets. The
    // window speaks the language chosen in the settings, else the environment's, with the
    // catalogues found in `translationFolders`. A QApplication must exist.
    explicit COrvaneApp(const QString& configDir,
                        const QStringList& translationFolders = DefaultTranslationFolders());
    ~COrvaneApp();
    COrvaneApp(const COrvaneApp&) = delete;
    COrvaneApp& operator=(const COrvaneApp&) = delete;

    // The per-user configuration folder (for instance ~/.config/orvane).
    static QString DefaultConfigDir();

    // Creates the main window, runs the view's first update, shows the window and, when
    // `files` names a picture, opens it as the open command does. Returns false when the
    // program cannot start.
    bool InitInstance(const QStringList& files);

    // `orvane --print PICTURE`: the window is made but never shown; the picture is opened as
    // the command line opens one (which makes its page) and the print target is printed on
    // the default printer without a dialog. Returns the program's exit status: 0 when a page
    // was printed; 1 when there is no printer (with a notice), when the picture could not be
    // opened, when there is nothing to print or when the job failed (each with its notice).
    int PrintFile(const QString& path);

    QtHost& host() { return host_; }
    document::COrvaneDoc& doc() { return doc_; }
    QSettings& settings() { return settings_; }
    // The session's printer and the hooks of its dialogs.
    PrintSession& printing() { return printing_; }
    CMainFrame* mainFrame() const { return frame_.get(); }
    // The language the window speaks: "ja", or the code of the catalogue installed.
    QString language() const { return translations_->language(); }

private:
    document::ConversionState state_;
    QtHost host_;
    document::COrvaneDoc doc_;
    QSettings settings_;
    QStringList translationFolders_;
    std::unique_ptr<Translations> translations_;
    // The application's font before the program chose the one of its language, given back when
    // it ends.
    std::optional<QFont> fontBefore_;
    PrintSession printing_;
    std::unique_ptr<CMainFrame> frame_;
};

}  // namespace orvane::ui
