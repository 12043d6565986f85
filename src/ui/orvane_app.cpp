// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/orvane_app.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStandardPaths>

#include "document/messages.h"
#include "ui/form_font.h"

// Resources compiled into a static library are registered by hand; the macro must be used
// outside any namespace, anonymous ones included.
static void RegisterResources() {
    Q_INIT_RESOURCE(orvane);
}

namespace orvane::ui {

COrvaneApp::COrvaneApp(const QString& configDir, const QStringList& translationFolders)
    : doc_(state_, host_, std::filesystem::path(configDir.toStdString())),
      settings_(configDir + QStringLiteral("/orvane.conf"), QSettings::IniFormat),
      translationFolders_(translationFolders),
      translations_(std::make_unique<Translations>(ChosenLanguage(settings_), translationFolders)),
      printing_(host_, settings_) {
    RegisterResources();
    // Every window of the program (menus, dialogs, tool tips) in the face a desktop in its
    // language shows, whichever language the desktop itself speaks; Japanese keeps the
    // desktop's own.
    if (translations_->language() != QLatin1String("ja")) {
        fontBefore_ = QApplication::font();
        QApplication::setFont(DesktopFontFor(translations_->language()));
    }
}

COrvaneApp::~COrvaneApp() {
    // The window goes before the document it borrows from.
    frame_.reset();
    if (fontBefore_) {
        QApplication::setFont(*fontBefore_);
    }
}

QString COrvaneApp::DefaultConfigDir() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

bool COrvaneApp::InitInstance(const QStringList& files) {
    frame_ = std::make_unique<CMainFrame>(doc_, host_, settings_, printing_, translationFolders_);
    frame_->view()->manualFolders = {QCoreApplication::applicationDirPath(),
                                     QStringLiteral(ORVANE_DATA_DIR)};
    frame_->OnInitialUpdate();
    if (frame_->maximizedAtStart()) {
        frame_->showMaximized();
    } else {
        frame_->show();
    }
    if (!files.isEmpty()) {
        frame_->view()->openPictureFile(files.front());
    }
    return true;
}

int COrvaneApp::PrintFile(const QString& path) {
    frame_ = std::make_unique<CMainFrame>(doc_, host_, settings_, printing_, translationFolders_);
    // The window is never shown, so it is neither placed nor measured against the screen.
    doc_.setWindowPlaced();
    frame_->OnInitialUpdate();
    // The printer first: without one there is no point in making the page.
    if (!printing_.useDefaultPrinter()) {
        host_.showMessage(document::messages::kNoPrinter);
        return 1;
    }
    COrvaneView& view = *frame_->view();
    if (!view.openPictureFile(path)) {
        return 1;  // the open has said why
    }
    if (!view.logic().PreparePrintTarget()) {
        return 1;
    }
    const PrintSession::DirectResult result = printing_.printDirect(view.logic().printTarget());
    return result == PrintSession::DirectResult::Printed ? 0 : 1;
}

}  // namespace orvane::ui
