#pragma once
// The application: the conversion state, the document, the settings and the main window, and
// the start-up that ties them together.

#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>

#include "document/orvane_doc.h"
#include "engine/conversion_state.h"
#include "ui/main_frame.h"
#include "ui/qt_host.h"

namespace orvane::ui {

// The version the program reports.
inline constexpr char kVersion[] = "2.33";

class COrvaneApp {
public:
    // `configDir` holds the settings file, the last-used adjustment file and the presets. A
    // QApplication must exist.
    explicit COrvaneApp(const QString& configDir);
    ~COrvaneApp();
    COrvaneApp(const COrvaneApp&) = delete;
    COrvaneApp& operator=(const COrvaneApp&) = delete;

    // The per-user configuration folder (for instance ~/.config/orvane).
    static QString DefaultConfigDir();

    // Creates the main window, runs the view's first update, shows the window and, when
    // `files` names a picture, opens it as the open command does. Returns false when the
    // program cannot start.
    bool InitInstance(const QStringList& files);

    QtHost& host() { return host_; }
    document::COrvaneDoc& doc() { return doc_; }
    QSettings& settings() { return settings_; }
    CMainFrame* mainFrame() const { return frame_.get(); }

private:
    engine::ConversionState state_;
    QtHost host_;
    document::COrvaneDoc doc_;
    QSettings settings_;
    std::unique_ptr<CMainFrame> frame_;
};

}  // namespace orvane::ui
