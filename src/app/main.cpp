// The desktop program: `orvane [PICTURE]`. With a picture it opens it at once; `--version`
// prints the version and ends.

#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <cstring>

#include "ui/orvane_app.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("orvane %s\n", orvane::ui::kVersion);
            return 0;
        }
    }
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvane"));
    orvane::ui::COrvaneApp app(orvane::ui::COrvaneApp::DefaultConfigDir());
    if (!app.InitInstance(QCoreApplication::arguments().mid(1))) {
        return 1;
    }
    return QApplication::exec();
}
