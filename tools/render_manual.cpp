// SPDX-License-Identifier: GPL-3.0-or-later
// Renders a manual written in Markdown to a PDF file of A4 pages. Pictures are named relative
// to the Markdown file and are embedded; a picture that cannot be read fails the rendering, so
// a manual never ships with an empty frame where a picture should be. Needs a QGuiApplication,
// which runs on the offscreen platform (QT_QPA_PLATFORM=offscreen) without a display.
//
// Usage: orvane_render_manual [--font FAMILY] [--title TITLE] INPUT.md OUTPUT.pdf
// Exit status 0 on success, 1 when the input, a picture or the output fails, 2 for a usage
// error.

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Room a table cell takes from its column for its padding and borders, in layout pixels.
constexpr qreal kCellAllowance = 12.0;

struct Options {
    QString font = QStringLiteral("IPAPGothic");
    QString title;
    QString input;
    QString output;
};

bool parseOptions(const QStringList& arguments, Options& options) {
    QStringList positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("--font") || argument == QStringLiteral("--title")) {
            if (i + 1 >= arguments.size()) {
                return false;
            }
            (argument == QStringLiteral("--font") ? options.font : options.title) = arguments[++i];
        } else if (argument.startsWith(QStringLiteral("--"))) {
            return false;
        } else {
            positional.append(argument);
        }
    }
    if (positional.size() != 2) {
        return false;
    }
    options.input = positional[0];
    options.output = positional[1];
    return true;
}

// The pictures of the document, read from the Markdown file's folder and handed to the
// document as resources, each no wider than the text. Returns false, after saying which,
// when a picture cannot be read.
bool embedPictures(QTextDocument& document, const QString& folder, qreal textWidth) {
    struct Picture {
        int position;
        int length;
        QTextImageFormat format;
    };
    std::vector<Picture> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().isImageFormat()) {
                pictures.push_back({fragment.position(), fragment.length(),
                                    fragment.charFormat().toImageFormat()});
            }
        }
    }
    bool allRead = true;
    for (Picture& picture : pictures) {
        const QString name = picture.format.name();
        const QString path =
            QUrl(name).isRelative() ? folder + QLatin1Char('/') + name : QUrl(name).toLocalFile();
        const QImage image(path);
        if (image.isNull()) {
            std::fprintf(stderr, "orvane_render_manual: cannot read the picture %s\n",
                         qPrintable(path));
            allRead = false;
            continue;
        }
        document.addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextCursor cursor(&document);
        cursor.setPosition(picture.position);
        // Wide pictures shrink to the width they have, keeping their proportions: the text's
        // width, or a column's share of it in a table; small ones keep their own size.
        qreal room = textWidth;
        if (const QTextTable* table = cursor.currentTable()) {
            room = textWidth / table->columns() - kCellAllowance;
        }
        const qreal width = std::min<qreal>(image.width(), room);
        picture.format.setWidth(width);
        picture.format.setHeight(width * image.height() / image.width());
        cursor.setPosition(picture.position + picture.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
    }
    return allRead;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    Options options;
    if (!parseOptions(QCoreApplication::arguments().mid(1), options)) {
        std::fprintf(stderr,
                     "usage: orvane_render_manual [--font FAMILY] [--title TITLE] INPUT.md "
                     "OUTPUT.pdf\n");
        return 2;
    }

    QFile input(options.input);
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "orvane_render_manual: cannot read %s\n", qPrintable(options.input));
        return 1;
    }
    const QString markdown = QString::fromUtf8(input.readAll());

    QPdfWriter writer(options.output);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter));
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("Orvane"));

    QTextDocument document;
    QFont font(options.font);
    font.setPointSizeF(10.5);
    document.setDefaultFont(font);
    document.setMarkdown(markdown);
    if (!options.title.isEmpty()) {
        writer.setTitle(options.title);
    } else if (document.firstBlock().isValid()) {
        writer.setTitle(document.firstBlock().text());
    }

    // The layout is made at 96 dots an inch and scaled to the writer's resolution when the
    // pages are printed; the text's width is the page's printable width in those dots.
    const QRectF printable = writer.pageLayout().paintRect(QPageLayout::Inch);
    const qreal textWidth = printable.width() * 96.0;
    document.setPageSize(QSizeF(textWidth, printable.height() * 96.0));
    document.setDocumentMargin(0);

    const QString folder = QFileInfo(options.input).absolutePath();
    if (!embedPictures(document, folder, textWidth)) {
        QFile::remove(options.output);
        return 1;
    }
    document.print(&writer);
    return 0;
}
