// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Printing one page: the chosen picture drawn fitted and centred onto any paint device, and the
// session's printer with its print dialog, preview and set-up. Every dialog has a hook: when it
// is set, it answers instead of the dialog, so tests run every path without a modal loop.

#include <QRect>
#include <QSize>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "document/translatable.h"
#include "layout/paper.h"
#include "presenter/view_logic.h"

class QPainter;
class QPrinter;
class QPrintPreviewDialog;
class QSettings;
class QWidget;

namespace orvane::ui {

class QtHost;

// A page of a printer, in its device units: the printable area, whose top-left corner is the
// painter's origin, the whole sheet around it (its top-left corner at or before the origin),
// and the device's resolution.
struct PrintArea {
    QSize printable;
    QRect sheet;
    double dotsPerInchX = 0.0;
    double dotsPerInchY = 0.0;
};
// The page of `printer` as set up now.
PrintArea PrintAreaOf(const QPrinter& printer);

// Draws `target` onto the painter's device, and nothing else (no frame, no text, no
// background): the whole picture scaled with nearest neighbour onto PrintPageRect of the
// printable area; a page made for paper (target.dotsPerInch set) at its own resolution, centred
// on the whole sheet, smoothly scaled to the device's dots (PlaceAtOwnResolution). Returns
// false, and draws nothing, when there is no target.
bool DrawPrintPage(QPainter& painter, const PrintArea& area, const presenter::PrintTarget& target);
// The same on a device whose drawing area is the whole sheet, `area` device units from the
// painter's origin, of unknown resolution: every target is fitted on it.
bool DrawPrintPage(QPainter& painter, QSize area, const presenter::PrintTarget& target);

// The settings key of the number of pages the preview shows side by side (1 or 2).
inline constexpr char kPreviewPagesKey[] = "PreviewPages";
// The preview's button that closes it, and how much of the screen's free area it takes.
inline constexpr std::string_view kPreviewCloseText = ORVANE_TEXT("preview", "閉じる");
inline constexpr double kPreviewScreenShare = 0.8;

class PrintSession {
public:
    PrintSession(QtHost& host, QSettings& settings);
    ~PrintSession();
    PrintSession(const PrintSession&) = delete;
    PrintSession& operator=(const PrintSession&) = delete;

    // The current printer, made on first use and kept for the session: the print dialog, the
    // set-up and the preview all change and use this one. It starts on the stored paper
    // setting, when there is one.
    QPrinter& printer();

    // The print dialog for the current printer, then one page. Returns whether a page was
    // printed; a cancelled dialog prints nothing. A job that cannot start is reported.
    bool print(const presenter::PrintTarget& target, QWidget* parent);

    // The preview at the current printer's page size, drawing exactly what print() draws. It
    // opens at most of the screen with the whole sheet in view and as many pages side by side
    // as the settings say (one unless two were chosen), its buttons showing both; its tool bar
    // ends with a button that closes it. It stores the number of pages shown when it closes.
    void preview(const presenter::PrintTarget& target, QWidget* parent);

    // The page set-up dialog for the current printer. Returns the paper chosen when it was
    // accepted with one of the program's papers (which the window then keeps as its one paper
    // setting), else nothing.
    std::optional<layout::Paper> setUp(QWidget* parent);

    // What a print without a dialog came to.
    enum class DirectResult { Printed, NothingToPrint, Failed };
    // Chooses the system's default printer for the current printer, without a dialog; false
    // when there is none.
    bool useDefaultPrinter();
    // One page on the current printer, without a dialog. With no target nothing is printed
    // and no job is started; a job that cannot start is reported.
    DirectResult printDirect(const presenter::PrintTarget& target);

    // Answers the print dialog: true prints. The printer may be changed by the hook.
    std::function<bool(QPrinter&)> printDialogHook;
    // Runs instead of the preview's modal loop; the dialog is open, its pages drawn.
    std::function<void(QPrintPreviewDialog&)> previewHook;
    // Answers the page set-up dialog: true accepts.
    std::function<bool(QPrinter&)> pageSetupHook;
    // Chooses the default printer instead of the system's: false when there is none.
    std::function<bool(QPrinter&)> defaultPrinterHook;

private:
    bool printPage(const presenter::PrintTarget& target);

    QtHost& host_;
    QSettings& settings_;
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace orvane::ui
