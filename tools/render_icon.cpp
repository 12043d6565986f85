// SPDX-License-Identifier: GPL-3.0-or-later
// Renders an SVG icon to PNG files of the given square sizes, on a transparent background, for
// desktops that look up an application's icon at fixed sizes.
//
// Usage: orvane_render_icon ICON.svg SIZE OUTPUT.png [SIZE OUTPUT.png]...
// Exit status 0 on success, 1 when the icon cannot be read or a file cannot be written, 2 for
// a usage error.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() < 3 || arguments.size() % 2 == 0) {
        std::fprintf(stderr,
                     "usage: orvane_render_icon ICON.svg SIZE OUTPUT.png "
                     "[SIZE OUTPUT.png]...\n");
        return 2;
    }
    QSvgRenderer renderer(arguments[0]);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "orvane_render_icon: cannot read %s\n", qPrintable(arguments[0]));
        return 1;
    }
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        bool isNumber = false;
        const int size = arguments[i].toInt(&isNumber);
        if (!isNumber || size < 1 || size > 1024) {
            std::fprintf(stderr, "orvane_render_icon: not a size: %s\n", qPrintable(arguments[i]));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        if (!image.save(arguments[i + 1], "PNG")) {
            std::fprintf(stderr, "orvane_render_icon: cannot write %s\n",
                         qPrintable(arguments[i + 1]));
            return 1;
        }
    }
    return 0;
}
