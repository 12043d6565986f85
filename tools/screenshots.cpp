// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the window for the manual and the README, grabbed from the real widgets: the
// window as it starts, the window with a picture and its page, and the enlarged view of that
// page. Meant for the offscreen platform (QT_QPA_PLATFORM=offscreen), so that it runs on a
// machine without a display and gives the same pictures every time.
//
// Usage: orvane_screenshots PICTURE OUTDIR
// Writes OUTDIR/window-start.png, OUTDIR/window-page.png and OUTDIR/enlarged.png. Exit status
// 0 on success; 1 when the picture gives no page or a file cannot be written; 2 for a usage
// error.

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <cstdio>

#include "ui/big_disp.h"
#include "ui/orvane_app.h"

namespace {

// Lets the window lay itself out and finish every pending paint before it is grabbed.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
}

bool save(QWidget& widget, const QDir& folder, const char* name) {
    settle();
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (!widget.grab().save(path, "PNG")) {
        std::fprintf(stderr, "orvane_screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: orvane_screenshots PICTURE OUTDIR\n");
        return 2;
    }
    QCoreApplication::setApplicationName(QStringLiteral("orvane"));
    // The platform's own style would make the pictures depend on the machine they were made on.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    const QDir outDir(arguments[1]);
    if (!QDir().mkpath(outDir.path())) {
        std::fprintf(stderr, "orvane_screenshots: cannot make %s\n", qPrintable(outDir.path()));
        return 1;
    }

    // A fresh settings folder: no last-used values, presets or recent files of the user's own
    // reach the pictures, so the page shows the default values.
    QTemporaryDir config;
    if (!config.isValid()) {
        std::fprintf(stderr, "orvane_screenshots: cannot make a temporary folder\n");
        return 1;
    }
    orvane::ui::COrvaneApp app(config.path(), {QStringLiteral(ORVANE_TRANSLATIONS_DIR)});
    // Notices would open modal boxes that nobody closes; report them and go on.
    app.host().messageHook = [](std::string_view text) {
        std::fprintf(stderr, "orvane_screenshots: notice: %.*s\n", static_cast<int>(text.size()),
                     text.data());
    };
    if (!app.InitInstance({})) {
        std::fprintf(stderr, "orvane_screenshots: the window did not start\n");
        return 1;
    }
    orvane::ui::CMainFrame& frame = *app.mainFrame();
    if (!save(frame, outDir, "window-start.png")) {
        return 1;
    }

    frame.view()->openPictureFile(arguments[0]);
    if (!app.doc().HasPage()) {
        std::fprintf(stderr, "orvane_screenshots: %s gave no page\n", qPrintable(arguments[0]));
        return 1;
    }
    if (!save(frame, outDir, "window-page.png")) {
        return 1;
    }

    // The enlarged view, filled as the view fills it, but shown without a modal loop.
    orvane::ui::BigDisp enlarged(&frame);
    const orvane::document::COrvaneDoc& doc = app.doc();
    enlarged.pageBits = doc.pageBits();
    enlarged.pageHeader = doc.pageHeader();
    enlarged.pictureWidth = doc.pageWidth();
    enlarged.pictureHeight = doc.pageHeight();
    enlarged.caption = orvane::ui::EnlargedTitle(doc);
    enlarged.show();
    const bool saved = save(enlarged, outDir, "enlarged.png");
    enlarged.close();
    return saved ? 0 : 1;
}
