// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program under test: a whole application in a temporary settings folder, its notices and
// questions recorded and answered from a script, and pictures written as BMP files.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/document_host.h"
#include "ui/orvane_app.h"

namespace orvane::ui::testing {

// Writes a 24-bit BMP whose pixel (x, y), y = 0 the top row, is colour(x, y).
QString WritePicture(const QString& path, int width, int height,
                     const std::function<QColor(int x, int y)>& colour);
// A picture of one colour.
QString WriteSolidPicture(const QString& path, int width, int height, QColor colour);
// A picture of squares with sharp edges, so its page has outlines.
QString WriteCheckerPicture(const QString& path, int width, int height);

// The smallest rectangle, within `area`, holding every pixel of `image` equal to `colour`;
// empty when there is none.
QRect BoundsOf(const QImage& image, QRect area, QRgb colour);

// Sends a drop of local files onto the middle of `target`, and settles.
void DropFiles(QWidget& target, const QStringList& files);

// Runs `whileOpen` on the next modal dialog once it is up, then closes it.
void OnNextModal(const std::function<void(QWidget*)>& whileOpen);

// Carries out what the event loop has queued (the paints the view asked for).
void Settle();

class AppFixture {
public:
    // Starts the application with `files` on its command line. A `language` other than empty
    // is stored as the language chosen in the menu before the start. The catalogues are those
    // of the build.
    explicit AppFixture(const QStringList& files = {}, const QString& language = {});
    ~AppFixture();

    COrvaneApp& app() { return *app_; }
    CMainFrame& frame() { return *app_->mainFrame(); }
    COrvaneView& view() { return *app_->mainFrame()->view(); }
    document::COrvaneDoc& doc() { return app_->doc(); }
    QString path(const QString& name) const { return folder_.filePath(name); }
    QString configDir() const { return folder_.filePath(QStringLiteral("config")); }

    // Ends the application and starts it again with the same settings, as the next start of
    // the program.
    void restart();

    // Opens a picture by the open command, as if chosen in its dialog.
    void openByCommand(const QString& file);
    // Triggers the action of a command.
    void trigger(presenter::Command command);

    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::deque<document::Answer> answers;
    std::vector<QUrl> openedUrls;
    bool urlsOpen = true;
    QString chosenFile;

private:
    void start(const QStringList& files);

    QTemporaryDir folder_;
    std::unique_ptr<COrvaneApp> app_;
};

}  // namespace orvane::ui::testing
