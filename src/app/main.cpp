// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program: `orvane [PICTURE]`. With a picture it opens it at once; `--version`
// prints the version and ends; `--print PICTURE` prints the picture's page on the default
// printer without showing the window, and ends.

#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "fileio/process_guard.h"
#include "ui/orvane_app.h"

int main(int argc, char** argv) {
    // Before anything is opened: a saved page must never get the number of a closed standard
    // stream, where Qt's warnings would be written into it.
    if (!orvane::fileio::ReserveStandardDescriptors()) {
        return 1;
    }
    // A save interrupted by Ctrl-C or a kill leaves no temporary file behind.
    orvane::fileio::RemoveTemporariesOnTermination();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("orvane %s\n", orvane::kVersion);
            return 0;
        }
    }
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvane"));
    // The desktop matches the window to its entry and icon by the application's id.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.orvane.Orvane"));
    // Qt has taken its own options out of the arguments by now.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    orvane::ui::COrvaneApp app(orvane::ui::COrvaneApp::DefaultConfigDir());
    // ORVANE_VECTOR_TARGET: the vector code the pages are made with, as for orvane-convert.
    if (const char* target = std::getenv("ORVANE_VECTOR_TARGET")) {
        if (const std::optional<orvane::engine::Kernel> kernel =
                orvane::engine::Kernel::Named(target)) {
            app.doc().setKernel(*kernel);
        }
    }
    const qsizetype print = arguments.indexOf(QStringLiteral("--print"));
    if (print >= 0) {
        if (print + 1 >= arguments.size()) {
            std::fprintf(stderr, "usage: orvane --print PICTURE\n");
            return 2;
        }
        return app.PrintFile(arguments[print + 1]);
    }
    if (!app.InitInstance(arguments)) {
        return 1;
    }
    return QApplication::exec();
}
