// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/printing.h"

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QSettings>
#include <QToolBar>
#include <cstdlib>

#include "document/messages.h"
#include "picture/dib.h"
#include "ui/geometry.h"
#include "ui/paper_setting.h"
#include "ui/qt_host.h"
#include "ui/translation.h"

namespace orvane::ui {

namespace {

// The picture upright at its own size, one 32-bit pixel each: the bottom-up BGR rows copied
// once, so that the device does the scaling. A printer has thousands of device pixels to an
// inch; scaling there in memory would make a page image of hundreds of megabytes, while the
// picture itself is sent as it is and stretched by the device.
QImage UprightImage(const std::uint8_t* bits, std::int32_t w, std::int32_t h) {
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull()) {
        return image;
    }
    ScaleNearest(bits, w, h, w, h, reinterpret_cast<std::uint32_t*>(image.bits()),
                 static_cast<std::size_t>(image.bytesPerLine()) / 4);
    return image;
}

// Triggers one of the preview's own tool-bar actions, found by the name Qt gives it.
void TriggerPreviewAction(QPrintPreviewDialog& dialog, const char* name) {
    if (auto* action = dialog.findChild<QAction*>(QLatin1String(name))) {
        action->trigger();
    }
}

// Turns the printer's sheet for one job as a page made for paper was made for it, and back to
// the orientation set when the job is over, so that the next page is fitted on the sheet as
// the user set it.
class SheetTurn {
public:
    SheetTurn(QPrinter& printer, const presenter::PrintTarget& target)
        : printer_(printer), before_(printer.pageLayout().orientation()) {
        if (target.landscapeSheet) {
            turned_ = printer_.setPageOrientation(*target.landscapeSheet ? QPageLayout::Landscape
                                                                         : QPageLayout::Portrait);
        }
    }
    ~SheetTurn() {
        if (turned_) {
            printer_.setPageOrientation(before_);
        }
    }
    SheetTurn(const SheetTurn&) = delete;
    SheetTurn& operator=(const SheetTurn&) = delete;

private:
    QPrinter& printer_;
    QPageLayout::Orientation before_;
    bool turned_ = false;
};

}  // namespace

PrintArea PrintAreaOf(const QPrinter& printer) {
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const double resolution = printer.resolution();
    return {QSize(printer.width(), printer.height()), paper.translated(-page.topLeft()), resolution,
            resolution};
}

bool DrawPrintPage(QPainter& painter, const PrintArea& area, const presenter::PrintTarget& target) {
    if (!target || area.printable.width() <= 0 || area.printable.height() <= 0) {
        return false;
    }
    const std::int32_t bw = target.width;
    const std::int32_t bh = target.height;
    if (bw <= 0 || bh <= 0) {
        return false;
    }
    const bool ownResolution = target.dotsPerInch > 0.0 && area.dotsPerInchX > 0.0 &&
                               area.dotsPerInchY > 0.0 && area.sheet.width() > 0 &&
                               area.sheet.height() > 0;
    PixelRect at;
    if (ownResolution) {
        at = PlaceAtOwnResolution(area.sheet.width(), area.sheet.height(), area.dotsPerInchX,
                                  area.dotsPerInchY, bw, bh, target.dotsPerInch);
        at.x += area.sheet.x();
        at.y += area.sheet.y();
    } else {
        at = PrintPageRect(area.printable.width(), area.printable.height(), bw, bh);
    }
    const QImage image = UprightImage(target.bits, bw, bh);
    if (image.isNull() || at.width <= 0 || at.height <= 0) {
        return false;
    }
    painter.save();
    // Colour on colour: each device pixel takes one picture pixel, never a blend. A page made
    // for paper has anti-aliased edges of its own, which a device of another resolution keeps
    // by blending.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, ownResolution);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawImage(QRect(at.x, at.y, at.width, at.height), image, image.rect());
    painter.restore();
    return true;
}

bool DrawPrintPage(QPainter& painter, QSize area, const presenter::PrintTarget& target) {
    return DrawPrintPage(painter, PrintArea{area, QRect(QPoint(0, 0), area), 0.0, 0.0}, target);
}

PrintSession::PrintSession(QtHost& host, QSettings& settings) : host_(host), settings_(settings) {}

PrintSession::~PrintSession() = default;

QPrinter& PrintSession::printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // A paper the user has chosen is where printing starts; without one the printer keeps
        // the system's own.
        if (HasPaperSetting(settings_)) {
            printer_->setPageSize(PageSizeOf(PaperSetting(settings_)));
        }
    }
    return *printer_;
}

bool PrintSession::printPage(const presenter::PrintTarget& target) {
    QPrinter& device = printer();
    QPainter painter;
    if (!painter.begin(&device)) {
        host_.showMessage(document::messages::kPrintFailed);
        return false;
    }
    // The drawing area is the printable rectangle of the page; the painter's origin is its
    // top-left corner.
    DrawPrintPage(painter, PrintAreaOf(device), target);
    return painter.end();
}

bool PrintSession::print(const presenter::PrintTarget& target, QWidget* parent) {
    if (!target) {
        return false;
    }
    const SheetTurn turn(printer(), target);
    bool accepted = false;
    if (printDialogHook) {
        accepted = printDialogHook(printer());
    } else {
        QPrintDialog dialog(&printer(), parent);
        // One page is all there is: no page range, selection or current page to choose.
        dialog.setOptions(QAbstractPrintDialog::PrintToFile |
                          QAbstractPrintDialog::PrintShowPageSize);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    return accepted && printPage(target);
}

void PrintSession::preview(const presenter::PrintTarget& target, QWidget* parent) {
    if (!target) {
        return;
    }
    const SheetTurn turn(printer(), target);
    QPrintPreviewDialog dialog(&printer(), parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [target](QPrinter* device) {
                         QPainter painter(device);
                         DrawPrintPage(painter, PrintAreaOf(*device), target);
                     });
    auto* pages = dialog.findChild<QPrintPreviewWidget*>();
    // A button that closes the preview, at the end of its tool bar.
    if (auto* bar = dialog.findChild<QToolBar*>()) {
        bar->addSeparator();
        QAction* close = bar->addAction(Tr("preview", kPreviewCloseText));
        QObject::connect(close, &QAction::triggered, &dialog, &QDialog::reject);
    }
    // Most of the screen, so that the sheet is seen at a size worth looking at.
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect area = screen->availableGeometry();
        dialog.resize(static_cast<int>(area.width() * kPreviewScreenShare),
                      static_cast<int>(area.height() * kPreviewScreenShare));
    }
    // The page count and the fit are chosen through the preview's own buttons, so that they
    // show what is chosen: two pages side by side when they were last, and the whole sheet.
    if (settings_.value(QLatin1String(kPreviewPagesKey), 1).toInt() == 2) {
        TriggerPreviewAction(dialog, "facingModeAction");
    }
    TriggerPreviewAction(dialog, "fitPageAction");
    if (previewHook) {
        dialog.show();
        previewHook(dialog);
        dialog.close();
    } else {
        dialog.exec();
    }
    if (pages != nullptr) {
        const bool facing = pages->viewMode() == QPrintPreviewWidget::FacingPagesView;
        settings_.setValue(QLatin1String(kPreviewPagesKey), facing ? 2 : 1);
        settings_.sync();
    }
}

std::optional<layout::Paper> PrintSession::setUp(QWidget* parent) {
    bool accepted = false;
    if (pageSetupHook) {
        accepted = pageSetupHook(printer());
    } else {
        QPageSetupDialog dialog(&printer(), parent);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    // A size that is none of the program's papers leaves the one paper setting as it was.
    if (!accepted) {
        return std::nullopt;
    }
    return PaperOfPageSize(printer().pageLayout().pageSize());
}

bool PrintSession::useDefaultPrinter() {
    if (defaultPrinterHook) {
        return defaultPrinterHook(printer());
    }
    const QPrinterInfo found = QPrinterInfo::defaultPrinter();
    if (found.isNull()) {
        return false;
    }
    printer().setPrinterName(found.printerName());
    return true;
}

PrintSession::DirectResult PrintSession::printDirect(const presenter::PrintTarget& target) {
    if (!target) {
        return DirectResult::NothingToPrint;
    }
    const SheetTurn turn(printer(), target);
    return printPage(target) ? DirectResult::Printed : DirectResult::Failed;
}

}  // namespace orvane::ui
