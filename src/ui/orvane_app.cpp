#include "ui/orvane_app.h"

#include <QCoreApplication>
#include <QStandardPaths>

// Resources compiled into a static library are registered by hand; the macro must be used
// outside any namespace, anonymous ones included.
static void RegisterResources() {
    Q_INIT_RESOURCE(orvane);
}

namespace orvane::ui {

COrvaneApp::COrvaneApp(const QString& configDir)
    : doc_(state_, host_, std::filesystem::path(configDir.toStdString())),
      settings_(configDir + QStringLiteral("/orvane.conf"), QSettings::IniFormat) {
    RegisterResources();
}

COrvaneApp::~COrvaneApp() {
    // The window goes before the document it borrows from.
    frame_.reset();
}

QString COrvaneApp::DefaultConfigDir() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

bool COrvaneApp::InitInstance(const QStringList& files) {
    frame_ = std::make_unique<CMainFrame>(doc_, host_, settings_);
    frame_->view()->manualFolders = {QCoreApplication::applicationDirPath(),
                                     QStringLiteral(ORVANE_DATA_DIR)};
    frame_->OnInitialUpdate();
    frame_->show();
    if (!files.isEmpty()) {
        frame_->view()->openPictureFile(files.front());
    }
    return true;
}

}  // namespace orvane::ui
