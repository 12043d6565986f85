// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the window for the manual and the README, grabbed from the real widgets: the
// window as it starts, the window with a picture and its page, the enlarged view of that
// page, and the window making pages for paper with its 印刷向け menu open. Meant for the
// offscreen platform (QT_QPA_PLATFORM=offscreen), so that it runs on a machine without a
// display and gives the same pictures every time.
//
// Usage: orvane_screenshots PICTURE OUTDIR [LARGE-PICTURE]
//   Writes OUTDIR/window-start.png, OUTDIR/window-page.png, OUTDIR/enlarged.png and
//   OUTDIR/window-paper-menu.png; with a LARGE-PICTURE (more than 4 megapixels, a camera's
//   photograph) also OUTDIR/window-offer.png, the window with the bar that offers pages for
//   paper for it, and OUTDIR/window-paper.png, the window maximised with the page made for
//   paper of it.
// Or:    orvane_screenshots --pages WIDTH OUT.png PAGE...
//   Writes the pages side by side, each scaled to WIDTH pixels wide, as one grey picture.
// Or:    orvane_screenshots --details SIDE X Y OUT.png PAGE...
//   Writes the same square of SIDE pixels from each page side by side, centred at X and Y (shares
//   of the page's width and height, 0 to 1), each page first fitted to 1754 pixels on its
//   longer side (an A4 sheet at 150 dpi, the scale orvane-page-metrics measures at), so that
//   specks and line widths show as on paper.
// Exit status 0 on success; 1 when the picture gives no page or a file cannot be read or
// written; 2 for a usage error.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "presenter/commands.h"
#include "ui/big_disp.h"
#include "ui/form_widgets.h"
#include "ui/main_frame.h"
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

constexpr const char* kUsage =
    "usage: orvane_screenshots PICTURE OUTDIR [LARGE-PICTURE]\n"
    "       orvane_screenshots --pages WIDTH OUT.png PAGE...\n"
    "       orvane_screenshots --details SIDE X Y OUT.png PAGE...\n";

// The gap between pictures set side by side, and its colour: a light grey that sets the white
// pages apart.
constexpr int kGap = 12;
constexpr QRgb kGapColour = 0xFFB4B4B4;
// The longer side of a page fitted to an A4 sheet at 150 dpi.
constexpr int kSheetSide = 1754;

// Sets the pictures side by side, tops aligned, on the gap colour, and writes them as one grey
// picture.
bool writeSideBySide(const std::vector<QImage>& parts, const QString& path) {
    int width = kGap * static_cast<int>(parts.size() - 1);
    int height = 0;
    for (const QImage& part : parts) {
        width += part.width();
        height = std::max(height, part.height());
    }
    QImage joined(width, height, QImage::Format_Grayscale8);
    joined.fill(kGapColour);
    {
        QPainter painter(&joined);
        int x = 0;
        for (const QImage& part : parts) {
            painter.drawImage(x, 0, part);
            x += part.width() + kGap;
        }
    }
    // Sixteen greys are plenty for a page of ink on paper, and keep the file small where a
    // page is a haze of specks.
    QList<QRgb> greys;
    for (int i = 0; i < 16; ++i) {
        greys.append(qRgb(i * 17, i * 17, i * 17));
    }
    const QImage indexed = joined.convertToFormat(QImage::Format_Indexed8, greys,
                                                  Qt::ThresholdDither | Qt::AvoidDither);
    if (!indexed.save(path, "PNG")) {
        std::fprintf(stderr, "orvane_screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// --pages and --details: pages read from files, scaled smoothly (averaging the pixels each
// new pixel covers) and set side by side.
int joinPages(const QStringList& arguments) {
    const bool details = arguments[0] == QStringLiteral("--details");
    const qsizetype first = details ? 5 : 3;  // the first page
    bool numeric = arguments.size() > first;
    const int size = numeric ? arguments[1].toInt(&numeric) : 0;
    double x = 0.5;
    double y = 0.5;
    if (numeric && details) {
        bool both = false;
        x = arguments[2].toDouble(&numeric);
        y = arguments[3].toDouble(&both);
        numeric = numeric && both && x >= 0.0 && x <= 1.0 && y >= 0.0 && y <= 1.0;
    }
    if (!numeric || size <= 0 || size > 4000) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::vector<QImage> parts;
    for (const QString& name : arguments.mid(first)) {
        const QImage page = QImage(name).convertToFormat(QImage::Format_Grayscale8);
        if (page.isNull()) {
            std::fprintf(stderr, "orvane_screenshots: cannot read %s\n", qPrintable(name));
            return 1;
        }
        if (!details) {
            parts.push_back(page.scaledToWidth(size, Qt::SmoothTransformation));
            continue;
        }
        const QImage sheet = page.width() >= page.height()
                                 ? page.scaledToWidth(kSheetSide, Qt::SmoothTransformation)
                                 : page.scaledToHeight(kSheetSide, Qt::SmoothTransformation);
        const int side = std::min({size, sheet.width(), sheet.height()});
        const int left =
            std::clamp(static_cast<int>(x * sheet.width()) - side / 2, 0, sheet.width() - side);
        const int top =
            std::clamp(static_cast<int>(y * sheet.height()) - side / 2, 0, sheet.height() - side);
        parts.push_back(sheet.copy(left, top, side, side));
    }
    return writeSideBySide(parts, arguments[first - 1]) ? 0 : 1;
}

// Grabs the window with one of its menus open: the menu is a window of its own, drawn onto
// the window's picture where it lies.
bool saveWithMenu(QMainWindow& frame, QMenu& menu, const QDir& folder, const char* name) {
    QAction* title = menu.menuAction();
    const QRect at = frame.menuBar()->actionGeometry(title);
    frame.menuBar()->setActiveAction(title);
    menu.popup(frame.menuBar()->mapToGlobal(at.bottomLeft()));
    settle();
    const QPoint menuAt = frame.mapFromGlobal(menu.pos());
    QPixmap shot = frame.grab();
    {
        QPainter painter(&shot);
        painter.drawPixmap(menuAt, menu.grab());
    }
    // The window down to a little below the menu: the menu bar, the tool bar and the menu.
    shot =
        shot.copy(0, 0, shot.width(), std::min(shot.height(), menuAt.y() + menu.height() + kGap));
    menu.hide();
    frame.menuBar()->setActiveAction(nullptr);
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (!shot.save(path, "PNG")) {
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
    if (!arguments.isEmpty() && (arguments[0] == QStringLiteral("--pages") ||
                                 arguments[0] == QStringLiteral("--details"))) {
        return joinPages(arguments);
    }
    if (arguments.size() != 2 && arguments.size() != 3) {
        std::fputs(kUsage, stderr);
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
    // The pages are never saved: opening the next picture goes on without saving.
    app.host().questionHook = [](std::string_view) { return orvane::document::Answer::No; };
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
    enlarged.pictureWidth = doc.pageWidth();
    enlarged.pictureHeight = doc.pageHeight();
    enlarged.caption = orvane::ui::EnlargedTitle(doc);
    enlarged.show();
    const bool saved = save(enlarged, outDir, "enlarged.png");
    enlarged.close();
    if (!saved) {
        return 1;
    }

    // Pages for paper switched on, and the menu they are chosen in open.
    QAction* penLines = frame.action(orvane::presenter::Command::TogglePenPage);
    penLines->trigger();
    QMenu* paperMenu = nullptr;
    for (QAction* title : frame.menuBar()->actions()) {
        if (title->menu() != nullptr && title->menu()->actions().contains(penLines)) {
            paperMenu = title->menu();
        }
    }
    if (paperMenu == nullptr || !app.doc().values().pen.has_value() || !app.doc().HasPage()) {
        std::fprintf(stderr, "orvane_screenshots: no page for paper, or no menu for it\n");
        return 1;
    }
    if (!saveWithMenu(frame, *paperMenu, outDir, "window-paper-menu.png")) {
        return 1;
    }
    if (arguments.size() < 3) {
        return 0;
    }

    // A camera's photograph opened with the default page: the bar that offers pages for paper.
    penLines->trigger();
    frame.view()->openPictureFile(arguments[2]);
    if (!app.doc().HasPage() || !frame.view()->penPageOffer()->isVisible()) {
        std::fprintf(stderr, "orvane_screenshots: %s brought no offer of pages for paper\n",
                     qPrintable(arguments[2]));
        return 1;
    }
    if (!save(frame, outDir, "window-offer.png")) {
        return 1;
    }
    // Taken: its page made for paper, in the window maximised on the screen.
    frame.view()->penPageOffer()->takeButton()->click();
    frame.showMaximized();
    if (!app.doc().pageMadeWithPen()) {
        std::fprintf(stderr, "orvane_screenshots: no page for paper of %s\n",
                     qPrintable(arguments[2]));
        return 1;
    }
    return save(frame, outDir, "window-paper.png") ? 0 : 1;
}
