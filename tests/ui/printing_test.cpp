// SPDX-License-Identifier: GPL-3.0-or-later
// Printing: the page drawn onto a device, prints to PDF, the preview, the printer set-up, the
// switch between page and picture, the notices when there is nothing to print, and the print
// switch of the command line.

#include <QAbstractPrintDialog>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "document/messages.h"
#include "document/orvane_doc.h"
#include "engine/pen/page_maker.h"
#include "picture/bmp_headers.h"
#include "picture/dib.h"
#include "presenter/commands.h"
#include "ui/geometry.h"
#include "ui/paper_setting.h"
#include "ui/printing.h"
#include "ui_fixture.h"

using namespace orvane::ui;
using namespace orvane::ui::testing;
using orvane::document::Answer;
using orvane::presenter::Command;
using orvane::presenter::PrintTarget;
namespace messages = orvane::document::messages;
namespace picture = orvane::picture;

Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(orvane::layout::Paper)

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
// The four quarters of a test picture, top-left, top-right, bottom-left, bottom-right.
constexpr std::array<QRgb, 4> kQuarters{0xFFC80000, 0xFF00A000, 0xFF0000DC, 0xFF282828};

// A picture in memory, 24-bit bottom-up rows, whose four quarters have the colours above.
struct QuarterPicture {
    QuarterPicture(int w, int h)
        : bits(static_cast<std::size_t>(picture::PixelBlockBytes(w, h)), 0), width(w), height(h) {
        const std::size_t stride = static_cast<std::size_t>(picture::StrideFor(w));
        for (int y = 0; y < h; ++y) {
            std::uint8_t* row = bits.data() + static_cast<std::size_t>(h - 1 - y) * stride;
            for (int x = 0; x < w; ++x) {
                const QRgb c = kQuarters[(y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1)];
                row[3 * x] = static_cast<std::uint8_t>(qBlue(c));
                row[3 * x + 1] = static_cast<std::uint8_t>(qGreen(c));
                row[3 * x + 2] = static_cast<std::uint8_t>(qRed(c));
            }
        }
    }
    PrintTarget target() const { return {bits.data(), width, height, std::nullopt}; }

    std::vector<std::uint8_t> bits;
    int width;
    int height;
};

// Pages of a PDF file: its page objects, not the page tree ("/Pages").
int PdfPageCount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("%PDF-")) {
        return -1;
    }
    static const QRegularExpression pageObject(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return static_cast<int>(QString::fromLatin1(bytes).count(pageObject));
}

// Points the printer at a PDF file.
void PrintToPdf(QPrinter& printer, const QString& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
}

// Whether an image holds a pixel close to pure red, the colour of the pictures below whose
// pages hold none.
bool HasRed(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = rgb.pixel(x, y);
            if (qRed(c) > 180 && qGreen(c) < 80 && qBlue(c) < 80) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

class PrintingTest : public QObject {
    Q_OBJECT
private slots:
    void drawsPictureFittedAndCentredOnly_data();
    void drawsPictureFittedAndCentredOnly();
    void drawsNothingWithoutTarget();
    void printCommandPrintsOnePdfPageOnKeptPrinter();
    void cancelledPrintDialogPrintsNothing();
    void previewDrawsChosenTargetAndChoiceSurvivesNextPicture();
    void previewKeepsPagesSideBySideInSettings();
    void previewOpensLargeWithWholeSheetAndChoiceShown_data();
    void previewOpensLargeWithWholeSheetAndChoiceShown();
    void previewClosesFromItsToolBar();
    void printSetupUsesCurrentPrinter();
    void printSetupChoosesThePaperSetting_data();
    void printSetupChoosesThePaperSetting();
    void printerStartsOnTheStoredPaper();
    void savePdfIsOnThePaperOfThePrinterSetUp();
    void saveSvgIsOfferedForPagesForPaper();
    void pageForPaperPrintsAtItsOwnResolution_data();
    void pageForPaperPrintsAtItsOwnResolution();
    void printSetUpChoosesTheSheetOfPagesForPaper_data();
    void printSetUpChoosesTheSheetOfPagesForPaper();
    void realDialogsOpenOnCurrentPrinter_data();
    void realDialogsOpenOnCurrentPrinter();
    void missingTargetOnlyNotifies_data();
    void missingTargetOnlyNotifies();
    void pictureTargetPrintsWithoutPage();
    void directPrintWithoutTargetStartsNoJob();
    void printSwitchPrintsOnDefaultPrinter_data();
    void printSwitchPrintsOnDefaultPrinter();
};

void PrintingTest::drawsPictureFittedAndCentredOnly_data() {
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("drawn");
    QTest::newRow("portrait sheet")
        << QSize(850, 1200) << QSize(700, 450) << QRect(24, 342, 802, 515);
    QTest::newRow("landscape sheet")
        << QSize(1200, 850) << QSize(450, 700) << QRect(342, 24, 515, 802);
}

void PrintingTest::drawsPictureFittedAndCentredOnly() {
    QFETCH(QSize, area);
    QFETCH(QSize, picture);
    QFETCH(QRect, drawn);
    const QuarterPicture source(picture.width(), picture.height());
    QImage page(area, QImage::Format_RGB32);
    page.fill(kWhite);
    {
        QPainter painter(&page);
        QVERIFY(DrawPrintPage(painter, area, source.target()));
    }
    if (qEnvironmentVariableIsSet("ORVANE_SAVE_PRINTED_PAGES")) {
        page.save(QStringLiteral("%1/printed-%2x%3.png")
                      .arg(qEnvironmentVariable("ORVANE_SAVE_PRINTED_PAGES"))
                      .arg(area.width())
                      .arg(area.height()));
    }
    // The picture's top-left pixel lands top-left: the bottom-up rows are turned upright.
    QCOMPARE(page.pixel(drawn.topLeft()), kQuarters[0]);
    QCOMPARE(page.pixel(drawn.topRight()), kQuarters[1]);
    QCOMPARE(page.pixel(drawn.bottomLeft()), kQuarters[2]);
    QCOMPARE(page.pixel(drawn.bottomRight()), kQuarters[3]);
    // Everything outside the rectangle stays white, and inside there is no blend of two
    // colours: nearest neighbour, nothing else drawn.
    QRect inked;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y);
            if (c != kWhite) {
                inked |= QRect(x, y, 1, 1);
                QVERIFY2(std::find(kQuarters.begin(), kQuarters.end(), c) != kQuarters.end(),
                         qPrintable(QStringLiteral("blended pixel at %1,%2").arg(x).arg(y)));
            }
        }
    }
    QCOMPARE(inked, drawn);
}

void PrintingTest::drawsNothingWithoutTarget() {
    QImage page(100, 100, QImage::Format_RGB32);
    page.fill(kWhite);
    const QuarterPicture source(8, 8);
    PrintTarget headerOnly = source.target();
    headerOnly.bits = nullptr;
    QPainter painter(&page);
    QVERIFY(!DrawPrintPage(painter, page.size(), PrintTarget{}));
    QVERIFY(!DrawPrintPage(painter, page.size(), headerOnly));
    painter.end();
    QCOMPARE(BoundsOf(page, page.rect(), kWhite), page.rect());
}

void PrintingTest::printCommandPrintsOnePdfPageOnKeptPrinter() {
    AppFixture fixture;
    fixture.openByCommand(WriteCheckerPicture(fixture.path("a.bmp"), 40, 30));
    QVERIFY(fixture.doc().HasPage());
    fixture.messages.clear();  // the start-up's notice about the small offscreen screen
    PrintSession& printing = fixture.app().printing();
    std::vector<QPrinter*> dialogs;
    printing.printDialogHook = [&](QPrinter& printer) {
        dialogs.push_back(&printer);
        PrintToPdf(printer, fixture.path(QStringLiteral("print%1.pdf").arg(dialogs.size())));
        return true;
    };
    fixture.trigger(Command::Print);
    fixture.trigger(Command::Print);
    QCOMPARE(dialogs.size(), std::size_t{2});
    QCOMPARE(PdfPageCount(fixture.path("print1.pdf")), 1);
    QCOMPARE(PdfPageCount(fixture.path("print2.pdf")), 1);
    // The printer chosen in the dialog is the one the next print starts from.
    QCOMPARE(dialogs[0], &printing.printer());
    QCOMPARE(dialogs[1], &printing.printer());
    QVERIFY(fixture.messages.empty());
}

void PrintingTest::cancelledPrintDialogPrintsNothing() {
    AppFixture fixture;
    fixture.openByCommand(WriteCheckerPicture(fixture.path("a.bmp"), 40, 30));
    fixture.messages.clear();
    PrintSession& printing = fixture.app().printing();
    PrintToPdf(printing.printer(), fixture.path("cancelled.pdf"));
    int dialogs = 0;
    printing.printDialogHook = [&](QPrinter&) {
        ++dialogs;
        return false;
    };
    fixture.trigger(Command::Print);
    QCOMPARE(dialogs, 1);
    QVERIFY(!QFile::exists(fixture.path("cancelled.pdf")));
    QVERIFY(fixture.messages.empty());
}

void PrintingTest::previewDrawsChosenTargetAndChoiceSurvivesNextPicture() {
    AppFixture fixture;
    // A plain red picture: its page has no red in it, so red in the preview means the
    // picture itself is shown.
    fixture.openByCommand(WriteSolidPicture(fixture.path("red.bmp"), 60, 40, QColor(230, 0, 0)));
    QVERIFY(fixture.doc().HasPage());
    fixture.messages.clear();
    PrintSession& printing = fixture.app().printing();
    std::vector<bool> redShown;
    printing.previewHook = [&](QPrintPreviewDialog& dialog) {
        // At the current printer's page size, one page.
        QCOMPARE(dialog.printer(), &printing.printer());
        auto* pages = dialog.findChild<QPrintPreviewWidget*>();
        QVERIFY(pages != nullptr);
        Settle();
        QCOMPARE(pages->pageCount(), 1);
        redShown.push_back(HasRed(pages->grab().toImage()));
    };
    fixture.trigger(Command::PrintPreview);
    fixture.trigger(Command::TogglePrintSource);
    fixture.trigger(Command::PrintPreview);
    // A second picture, the first one's page left unsaved: the choice stays with the picture.
    fixture.answers.push_back(Answer::No);
    fixture.openByCommand(WriteSolidPicture(fixture.path("red2.bmp"), 50, 70, QColor(230, 0, 0)));
    QCOMPARE(fixture.doc().picturePath().filename().string(), std::string("red2.bmp"));
    QVERIFY(!fixture.frame().action(Command::TogglePrintSource)->isChecked());
    fixture.trigger(Command::PrintPreview);
    QCOMPARE(redShown, (std::vector<bool>{false, true, true}));
    QCOMPARE(fixture.messages,
             (std::vector<std::string>{std::string(messages::kPrintSourceSelected)}));
}

void PrintingTest::previewKeepsPagesSideBySideInSettings() {
    AppFixture fixture;
    fixture.openByCommand(WriteCheckerPicture(fixture.path("a.bmp"), 40, 30));
    PrintSession& printing = fixture.app().printing();
    std::vector<QPrintPreviewWidget::ViewMode> opened;
    QPrintPreviewWidget::ViewMode chosen = QPrintPreviewWidget::FacingPagesView;
    printing.previewHook = [&](QPrintPreviewDialog& dialog) {
        auto* pages = dialog.findChild<QPrintPreviewWidget*>();
        opened.push_back(pages->viewMode());
        pages->setViewMode(chosen);
    };
    QSettings& settings = fixture.app().settings();
    fixture.trigger(Command::PrintPreview);
    QCOMPARE(settings.value(QLatin1String(kPreviewPagesKey)).toInt(), 2);
    chosen = QPrintPreviewWidget::SinglePageView;
    fixture.trigger(Command::PrintPreview);
    QCOMPARE(settings.value(QLatin1String(kPreviewPagesKey)).toInt(), 1);
    fixture.trigger(Command::PrintPreview);
    QCOMPARE(opened, (std::vector<QPrintPreviewWidget::ViewMode>{
                         QPrintPreviewWidget::SinglePageView, QPrintPreviewWidget::FacingPagesView,
                         QPrintPreviewWidget::SinglePageView}));
}

void PrintingTest::previewOpensLargeWithWholeSheetAndChoiceShown_data() {
    QTest::addColumn<int>("storedPages");
    QTest::addColumn<bool>("landscape");
    QTest::newRow("one page, portrait") << 1 << false;
    QTest::newRow("two pages, portrait") << 2 << false;
    QTest::newRow("one page, landscape") << 1 << true;
    QTest::newRow("two pages, landscape") << 2 << true;
}

void PrintingTest::previewOpensLargeWithWholeSheetAndChoiceShown() {
    QFETCH(int, storedPages);
    QFETCH(bool, landscape);
    AppFixture fixture;
    fixture.openByCommand(WriteCheckerPicture(fixture.path("a.bmp"), 40, 30));
    fixture.app().settings().setValue(QLatin1String(kPreviewPagesKey), storedPages);
    PrintSession& printing = fixture.app().printing();
    printing.printer().setPageOrientation(landscape ? QPageLayout::Landscape
                                                    : QPageLayout::Portrait);
    bool looked = false;
    printing.previewHook = [&](QPrintPreviewDialog& dialog) {
        looked = true;
        auto* pages = dialog.findChild<QPrintPreviewWidget*>();
        QVERIFY(pages != nullptr);
        Settle();
        // The buttons show the page count it opened with.
        auto* single = dialog.findChild<QAction*>(QStringLiteral("singleModeAction"));
        auto* facing = dialog.findChild<QAction*>(QStringLiteral("facingModeAction"));
        QVERIFY(single != nullptr && facing != nullptr);
        QCOMPARE(facing->isChecked(), storedPages == 2);
        QCOMPARE(single->isChecked(), storedPages == 1);
        QCOMPARE(pages->viewMode(), storedPages == 2 ? QPrintPreviewWidget::FacingPagesView
                                                     : QPrintPreviewWidget::SinglePageView);
        // Most of the screen, the whole sheet in view.
        const QRect screen = fixture.frame().screen()->availableGeometry();
        QCOMPARE(dialog.size(), QSize(static_cast<int>(screen.width() * kPreviewScreenShare),
                                      static_cast<int>(screen.height() * kPreviewScreenShare)));
        QCOMPARE(pages->zoomMode(), QPrintPreviewWidget::FitInView);
        QVERIFY(dialog.findChild<QAction*>(QStringLiteral("fitPageAction"))->isChecked());
        QCOMPARE(pages->orientation(), landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    };
    fixture.trigger(Command::PrintPreview);
    QVERIFY(looked);
    QCOMPARE(fixture.app().settings().value(QLatin1String(kPreviewPagesKey)).toInt(), storedPages);
}

void PrintingTest::previewClosesFromItsToolBar() {
    AppFixture fixture;
    fixture.openByCommand(WriteCheckerPicture(fixture.path("a.bmp"), 40, 30));
    // The real preview, closed from the event loop by the last button of its tool bar.
    QString lastButton;
    bool closed = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;  // no preview came up: the checks below fail
        }
        if (auto* bar = dialog->findChild<QToolBar*>(); bar != nullptr) {
            QAction* last = bar->actions().constLast();
            lastButton = last->text();
            last->trigger();
        }
        closed = !dialog->isVisible();
        if (!closed) {
            dialog->reject();  // ends the modal loop in any case
        }
    });
    fixture.trigger(Command::PrintPreview);
    QCOMPARE(lastButton, QStringLiteral("閉じる"));
    QVERIFY(closed);
}

void PrintingTest::printSetupUsesCurrentPrinter() {
    AppFixture fixture;
    PrintSession& printing = fixture.app().printing();
    QPrinter* seen = nullptr;
    printing.pageSetupHook = [&](QPrinter& printer) {
        seen = &printer;
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    };
    // Printer set-up needs no picture.
    QVERIFY(fixture.frame().action(Command::PrintSetup)->isEnabled());
    fixture.trigger(Command::PrintSetup);
    QCOMPARE(seen, &printing.printer());
    // The set-up carries over to the next print: the page is laid out landscape.
    fixture.openByCommand(WriteCheckerPicture(fixture.path("a.bmp"), 40, 30));
    QSize printedArea;
    printing.printDialogHook = [&](QPrinter& printer) {
        PrintToPdf(printer, fixture.path("landscape.pdf"));
        printedArea = QSize(printer.width(), printer.height());
        return true;
    };
    fixture.trigger(Command::Print);
    QVERIFY2(
        printedArea.width() > printedArea.height(),
        qPrintable(QStringLiteral("%1x%2").arg(printedArea.width()).arg(printedArea.height())));
    QCOMPARE(PdfPageCount(fixture.path("landscape.pdf")), 1);
}

void PrintingTest::printSetupChoosesThePaperSetting_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QPageSize::PageSizeId>("chosen");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("after");
    QTest::newRow("A5") << QString() << QPageSize::A5 << true << "a5";
    // The sheet pages for paper start on, chosen: kept as chosen, for the printer's next start.
    QTest::newRow("A4 while none is kept") << QString() << QPageSize::A4 << true << "a4";
    QTest::newRow("Letter over A3") << "a3" << QPageSize::Letter << true << "letter";
    // The B5 of Japanese stationery, not the ISO one.
    QTest::newRow("JIS B5") << QString() << QPageSize::JisB5 << true << "b5";
    QTest::newRow("ISO B5 is none of ours") << "a5" << QPageSize::B5 << true << "a5";
    QTest::newRow("Legal is none of ours") << QString() << QPageSize::Legal << true << QString();
    QTest::newRow("cancelled") << "a5" << QPageSize::A3 << false << "a5";
}

// The paper accepted in the printer set-up is the paper setting, kept in the settings; a size
// that is none of the program's papers, or a cancelled set-up, leaves it as it was.
void PrintingTest::printSetupChoosesThePaperSetting() {
    QFETCH(QString, before);
    QFETCH(QPageSize::PageSizeId, chosen);
    QFETCH(bool, accepted);
    QFETCH(QString, after);
    AppFixture fixture;
    QSettings& settings = fixture.app().settings();
    if (!before.isEmpty()) {
        settings.setValue(QLatin1String(kPaperKey), before);
    }
    fixture.app().printing().pageSetupHook = [&](QPrinter& printer) {
        printer.setPageSize(QPageSize(chosen));
        return accepted;
    };
    fixture.trigger(Command::PrintSetup);
    QCOMPARE(settings.value(QLatin1String(kPaperKey)).toString(), after);
    QCOMPARE(HasPaperSetting(settings), !after.isEmpty());
    const QByteArray name = after.toLatin1();
    QCOMPARE(PaperSetting(settings), after.isEmpty()
                                         ? orvane::layout::Paper::A4
                                         : *orvane::layout::PaperNamed(name.constData()));
}

// A stored paper is where the printer starts; an unknown name counts as none (A4).
namespace {

// The size of each page of a PDF file as pdfinfo reports it ("612 x 792 pts (letter)").
QStringList PdfPageSizes(const QString& path) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                           QStringLiteral("-l"), QStringLiteral("99"), path});
    if (!info.waitForFinished() || info.exitCode() != 0) {
        return {QStringLiteral("pdfinfo cannot read ") + path};
    }
    static const QRegularExpression size(QStringLiteral("^Page +\\d+ size: +(.*)$"),
                                         QRegularExpression::MultilineOption);
    QStringList sizes;
    for (const QRegularExpressionMatch& match :
         size.globalMatch(QString::fromUtf8(info.readAllStandardOutput()))) {
        sizes.append(match.captured(1));
    }
    return sizes;
}

// The resolution of the first picture of a PDF file's first page as pdfimages finds it placed,
// pixels per inch across and down; and its size in pixels.
struct PlacedImage {
    QSize pixels;
    QSize ppi;
};
std::optional<PlacedImage> FirstImageOf(const QString& path) {
    QProcess list;
    list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    if (!list.waitForFinished() || list.exitCode() != 0) {
        return std::nullopt;
    }
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    for (const QString& line : QString::fromUtf8(list.readAllStandardOutput()).split('\n')) {
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        bool number = false;
        if (words.size() >= 14 && words[0].toInt(&number) == 1 && number) {
            return PlacedImage{QSize(words[3].toInt(), words[4].toInt()),
                               QSize(words[12].toInt(), words[13].toInt())};
        }
    }
    return std::nullopt;
}

// The first page of a PDF file drawn at 72 dpi (a dot a point), without anti-aliasing.
QImage RenderedPage(const QString& path) {
    const QString out = path + QStringLiteral("-page");
    QProcess render;
    render.start(
        QStringLiteral("pdftoppm"),
        {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
         QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-aa"), QStringLiteral("no"),
         QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-png"),
         QStringLiteral("-singlefile"), path, out});
    if (!render.waitForFinished() || render.exitCode() != 0) {
        return {};
    }
    return QImage(out + QStringLiteral(".png"));
}

}  // namespace

// A page made for paper is the print itself, at 300 dpi: printed at that resolution whatever
// the printer's own and the edges it cannot print on, centred on the sheet as it was laid out.
void PrintingTest::pageForPaperPrintsAtItsOwnResolution_data() {
    QTest::addColumn<int>("resolution");
    QTest::addColumn<double>("marginMm");
    QTest::newRow("1200 dpi, no edge") << 1200 << 0.0;
    QTest::newRow("1200 dpi, edges of 10 mm") << 1200 << 10.0;
    QTest::newRow("600 dpi, edges of 4 mm") << 600 << 4.0;
    QTest::newRow("360 dpi, edges of 6 mm") << 360 << 6.0;
}

void PrintingTest::pageForPaperPrintsAtItsOwnResolution() {
    QFETCH(int, resolution);
    QFETCH(double, marginMm);
    AppFixture fixture;
    // One colour, colorized: the page is a tint over its whole area, to be seen on the sheet.
    fixture.openByCommand(WriteSolidPicture(fixture.path("a.bmp"), 400, 300, QColor(220, 0, 0)));
    fixture.trigger(Command::TogglePenPage);
    fixture.view().colorizeButton()->click();
    Settle();
    QVERIFY(fixture.doc().pageMadeWithPen());
    QVERIFY(fixture.doc().values().colorize);
    const QString pdf = fixture.path("print.pdf");
    fixture.app().printing().printDialogHook = [&](QPrinter& printer) {
        PrintToPdf(printer, pdf);
        printer.setResolution(resolution);
        printer.setPageMargins(QMarginsF(marginMm, marginMm, marginMm, marginMm),
                               QPageLayout::Millimeter);
        return true;
    };
    fixture.trigger(Command::Print);
    const std::optional<PlacedImage> placed = FirstImageOf(pdf);
    QVERIFY(placed.has_value());
    QCOMPARE(placed->pixels, QSize(fixture.doc().pageWidth(), fixture.doc().pageHeight()));
    QCOMPARE(placed->ppi, QSize(300, 300));
    // Centred on the landscape A4 sheet, within a point of rounding.
    const QImage sheet = RenderedPage(pdf);
    QVERIFY(!sheet.isNull());
    QVERIFY(std::abs(sheet.width() - 842) <= 1 && std::abs(sheet.height() - 595) <= 1);
    QRect tinted;
    for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width(); ++x) {
            if (qGreen(sheet.pixel(x, y)) < 240) {
                tinted |= QRect(x, y, 1, 1);
            }
        }
    }
    QVERIFY(std::abs(tinted.left() - (sheet.width() - 1 - tinted.right())) <= 2);
    QVERIFY(std::abs(tinted.top() - (sheet.height() - 1 - tinted.bottom())) <= 2);
    QVERIFY(std::abs(tinted.width() - fixture.doc().pageWidth() * 72.0 / 300.0) <= 2.0);
}

// 「PDFに保存」 writes beside the picture at the paper setting: A4 until the printer set-up
// chooses another; enabled as printing is.
void PrintingTest::savePdfIsOnThePaperOfThePrinterSetUp() {
    AppFixture fixture;
    QVERIFY(!fixture.frame().action(Command::SavePdf)->isEnabled());
    fixture.openByCommand(WriteCheckerPicture(fixture.path("a.bmp"), 40, 30));
    QVERIFY(fixture.frame().action(Command::SavePdf)->isEnabled());
    fixture.messages.clear();
    fixture.trigger(Command::SavePdf);
    // The notice names the file.
    QCOMPARE(fixture.messages, std::vector<std::string>{std::string(messages::kPdfSaved) + "\n\n" +
                                                        fixture.path("a_nri.pdf").toStdString()});
    QCOMPARE(PdfPageSizes(fixture.path("a_nri.pdf")),
             QStringList{QStringLiteral("841.89 x 595.28 pts (A4)")});
    QVERIFY(QFile::exists(fixture.path("a.adj")));

    fixture.app().printing().pageSetupHook = [](QPrinter& printer) {
        printer.setPageSize(QPageSize(QPageSize::Letter));
        return true;
    };
    fixture.trigger(Command::PrintSetup);
    fixture.trigger(Command::SavePdf);
    QCOMPARE(PdfPageSizes(fixture.path("a_nri.pdf")),
             QStringList{QStringLiteral("792 x 612 pts (letter)")});
    QVERIFY(fixture.doc().HasPage());
}

// 「SVGで保存」 beside 「PDFに保存」: only a page made for paper has strokes to save, so it is
// greyed without one; it writes the page's SVG file and ADJ file beside the picture, says so
// and names them in the status bar; a colorized page goes to the "-c" name, its picture in it.
void PrintingTest::saveSvgIsOfferedForPagesForPaper() {
    AppFixture fixture;
    CMainFrame& frame = fixture.frame();
    QAction* saveSvg = frame.action(Command::SaveSvg);
    QVERIFY(!saveSvg->isEnabled());
    // Large enough that its squares' edges are sharp on the sheet and drawn.
    fixture.openByCommand(WriteCheckerPicture(fixture.path("a.bmp"), 400, 300));
    QVERIFY(fixture.doc().HasPage());
    QVERIFY(!saveSvg->isEnabled());
    fixture.trigger(Command::TogglePenPage);
    QVERIFY(fixture.doc().pageMadeWithPen());
    QVERIFY(saveSvg->isEnabled());

    fixture.messages.clear();
    fixture.trigger(Command::SaveSvg);
    QCOMPARE(fixture.messages, std::vector<std::string>{std::string(messages::kSvgSaved) + "\n\n" +
                                                        fixture.path("a_nri.svg").toStdString()});
    const QString folder = QFileInfo(fixture.path("x")).absolutePath();
    QCOMPARE(frame.savedFilesText(),
             QStringLiteral("保存しました：a_nri.svg、a.adj（%1）").arg(folder));
    QFile svg(fixture.path("a_nri.svg"));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    const QByteArray text = svg.readAll();
    QVERIFY(text.contains("<path d=\"M"));
    QVERIFY(!text.contains("<image"));
    QVERIFY(fixture.doc().HasPage());

    fixture.view().colorizeButton()->click();
    Settle();
    fixture.trigger(Command::SaveSvg);
    QFile colorized(fixture.path("a_nri-c.svg"));
    QVERIFY(colorized.open(QIODevice::ReadOnly));
    QVERIFY(colorized.readAll().contains("<image"));

    fixture.trigger(Command::TogglePenPage);
    QVERIFY(!saveSvg->isEnabled());
}

namespace {

// The first picture embedded in a PDF file as pdfimages lists it: its size in pixels and its
// resolution on the sheet.
struct PdfPicture {
    QSize size;
    int xPpi = 0;
    int yPpi = 0;
};
PdfPicture FirstPdfPicture(const QString& path) {
    QProcess list;
    list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    if (!list.waitForFinished() || list.exitCode() != 0) {
        return {};
    }
    // "page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio",
    // under a line of dashes.
    const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).split(u'\n');
    if (lines.size() < 3) {
        return {};
    }
    const QStringList fields = lines[2].split(u' ', Qt::SkipEmptyParts);
    if (fields.size() < 14) {
        return {};
    }
    return {QSize(fields[3].toInt(), fields[4].toInt()), fields[12].toInt(), fields[13].toInt()};
}

// The page of the document, as shown and printed.
QByteArray PageBytes(orvane::document::COrvaneDoc& doc) {
    const qsizetype size = static_cast<qsizetype>(picture::StrideFor(doc.pageWidth())) *
                           static_cast<qsizetype>(doc.pageHeight());
    return QByteArray(reinterpret_cast<const char*>(doc.pageBits()), size);
}

}  // namespace

void PrintingTest::printSetUpChoosesTheSheetOfPagesForPaper_data() {
    QTest::addColumn<bool>("penLines");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QPageSize::PageSizeId>("chosen");
    // The paper of pages for paper after the set-up, and the sheet pdfinfo sees.
    QTest::addColumn<orvane::layout::Paper>("paper");
    QTest::addColumn<QString>("sheet");
    using orvane::layout::Paper;
    const QSize portrait(60, 90);
    const QSize landscape(90, 60);
    QTest::newRow("Letter") << true << portrait << QPageSize::Letter << Paper::Letter
                            << "612 x 792 pts (letter)";
    QTest::newRow("JIS B5") << true << portrait << QPageSize::JisB5 << Paper::B5 << "516 x 729 pts";
    QTest::newRow("A3") << true << portrait << QPageSize::A3 << Paper::A3 << "842 x 1191 pts (A3)";
    // None of the program's papers: the page stays on A4, printed on the sheet chosen.
    QTest::newRow("Legal") << true << portrait << QPageSize::Legal << Paper::A4 << "612 x 1008 pts";
    // The page of a landscape picture is made for a landscape sheet: the sheet is turned for
    // it, though the printer is set upright.
    QTest::newRow("Letter, landscape picture")
        << true << landscape << QPageSize::Letter << Paper::Letter << "792 x 612 pts (letter)";
    QTest::newRow("off, Letter") << false << portrait << QPageSize::Letter << Paper::Letter
                                 << "612 x 792 pts (letter)";
    QTest::newRow("off, A3") << false << portrait << QPageSize::A3 << Paper::A3
                             << "842 x 1191 pts (A3)";
    // The default page is fitted on the sheet as it is set.
    QTest::newRow("off, Letter, landscape picture")
        << false << landscape << QPageSize::Letter << Paper::Letter << "612 x 792 pts (letter)";
}

// The paper chosen in the printer set-up is the sheet pages for paper are made for: the page
// is made again at once at that sheet's size, the menu shows the paper, it is kept, and the
// page is printed on that sheet at the resolution it was made for. With pages for paper off
// only the choice changes: the default page stays as it was.
void PrintingTest::printSetUpChoosesTheSheetOfPagesForPaper() {
    QFETCH(bool, penLines);
    QFETCH(QSize, picture);
    QFETCH(QPageSize::PageSizeId, chosen);
    QFETCH(orvane::layout::Paper, paper);
    QFETCH(QString, sheet);
    namespace engine = orvane::engine;
    AppFixture fixture;
    const int width = picture.width();
    const int height = picture.height();
    fixture.openByCommand(WriteCheckerPicture(fixture.path("a.bmp"), width, height));
    if (penLines) {
        fixture.trigger(Command::TogglePenPage);
        QVERIFY(fixture.doc().values().pen.has_value());
        QCOMPARE(fixture.doc().values().pen->paper, orvane::layout::Paper::A4);
    }
    const QByteArray before = PageBytes(fixture.doc());
    const QSize sizeBefore(fixture.doc().pageWidth(), fixture.doc().pageHeight());

    PrintSession& printing = fixture.app().printing();
    printing.pageSetupHook = [&](QPrinter& printer) {
        printer.setPageSize(QPageSize(chosen));
        return true;
    };
    fixture.trigger(Command::PrintSetup);

    QSize page(width, height);
    if (penLines) {
        QVERIFY(fixture.doc().values().pen.has_value());
        QCOMPARE(fixture.doc().values().pen->paper, paper);
        const engine::PenGeometry geometry =
            engine::PenGeometryOf(width, height, *fixture.doc().values().pen);
        page = QSize(geometry.pageWidth, geometry.pageHeight);
        if (paper == orvane::layout::Paper::A4) {
            QCOMPARE(PageBytes(fixture.doc()), before);
        }
    } else {
        QVERIFY(!fixture.doc().values().pen.has_value());
        QVERIFY(PageBytes(fixture.doc()) == before);
    }
    QCOMPARE(QSize(fixture.doc().pageWidth(), fixture.doc().pageHeight()), page);
    QCOMPARE(sizeBefore == page, !penLines || paper == orvane::layout::Paper::A4);
    QVERIFY(fixture.doc().HasPage());
    QVERIFY(fixture.frame().action(orvane::presenter::SheetCommandOf(paper))->isChecked());
    QCOMPARE(PaperSetting(fixture.app().settings()), paper);

    // Printed: one sheet of the size chosen, holding the page at its own size; a page for
    // paper lands at the 300 dots per inch it was made at.
    const QPageLayout::Orientation turned =
        penLines && width > height ? QPageLayout::Landscape : QPageLayout::Portrait;
    QCOMPARE(printing.printer().pageLayout().orientation(), QPageLayout::Portrait);
    QPageLayout::Orientation previewed = QPageLayout::Portrait;
    printing.previewHook = [&](QPrintPreviewDialog& dialog) {
        previewed = dialog.findChild<QPrintPreviewWidget*>()->orientation();
    };
    fixture.trigger(Command::PrintPreview);
    QCOMPARE(previewed, turned);
    QPageSize::PageSizeId printedOn = QPageSize::Custom;
    QPageLayout::Orientation printedTurned = QPageLayout::Portrait;
    printing.printDialogHook = [&](QPrinter& printer) {
        printedOn = printer.pageLayout().pageSize().id();
        printedTurned = printer.pageLayout().orientation();
        PrintToPdf(printer, fixture.path("printed.pdf"));
        return true;
    };
    fixture.trigger(Command::Print);
    QCOMPARE(printedOn, chosen);
    QCOMPARE(printedTurned, turned);
    // Turned for this print only: the next default page is fitted on the sheet as set.
    QCOMPARE(printing.printer().pageLayout().orientation(), QPageLayout::Portrait);
    QCOMPARE(PdfPageSizes(fixture.path("printed.pdf")), QStringList{sheet});
    const PdfPicture printed = FirstPdfPicture(fixture.path("printed.pdf"));
    QCOMPARE(printed.size, page);
    if (penLines) {
        // The printer's own margins take a few per cent; a page on the wrong sheet would be
        // far off (an A3 page on A4 at 424 dpi).
        QVERIFY2(qAbs(printed.xPpi - 300) <= 15 && qAbs(printed.yPpi - 300) <= 15,
                 qPrintable(QStringLiteral("%1 x %2 dpi").arg(printed.xPpi).arg(printed.yPpi)));
    }
}

void PrintingTest::printerStartsOnTheStoredPaper() {
    {
        AppFixture fixture;
        fixture.app().settings().setValue(QLatin1String(kPaperKey), QStringLiteral("A3"));
        QCOMPARE(fixture.app().printing().printer().pageLayout().pageSize().id(), QPageSize::A3);
    }
    AppFixture fixture;
    QSettings& settings = fixture.app().settings();
    settings.setValue(QLatin1String(kPaperKey), QStringLiteral("legal"));
    QVERIFY(!HasPaperSetting(settings));
    QCOMPARE(PaperSetting(settings), orvane::layout::Paper::A4);
}

void PrintingTest::realDialogsOpenOnCurrentPrinter_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("dialogClass");
    QTest::newRow("print") << Command::Print << "QPrintDialog";
    QTest::newRow("preview") << Command::PrintPreview << "QPrintPreviewDialog";
    QTest::newRow("printer set-up") << Command::PrintSetup << "QPageSetupDialog";
}

void PrintingTest::realDialogsOpenOnCurrentPrinter() {
    QFETCH(Command, command);
    QFETCH(QString, dialogClass);
    AppFixture fixture;
    fixture.openByCommand(WriteCheckerPicture(fixture.path("a.bmp"), 40, 30));
    PrintSession& printing = fixture.app().printing();
    PrintToPdf(printing.printer(), fixture.path("never.pdf"));
    // No hooks: the dialog itself opens; it is looked at and cancelled from the event loop.
    QString shown;
    QPrinter* itsPrinter = nullptr;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        shown = QString::fromLatin1(dialog->metaObject()->className());
        if (auto* print = qobject_cast<QAbstractPrintDialog*>(dialog)) {
            itsPrinter = print->printer();
        } else if (auto* preview = qobject_cast<QPrintPreviewDialog*>(dialog)) {
            itsPrinter = preview->printer();
        } else if (auto* setUp = qobject_cast<QPageSetupDialog*>(dialog)) {
            itsPrinter = setUp->printer();
        }
        dialog->reject();
    });
    fixture.trigger(command);
    QCOMPARE(shown, dialogClass);
    QCOMPARE(itsPrinter, &printing.printer());
    QVERIFY(!QFile::exists(fixture.path("never.pdf")));
}

void PrintingTest::missingTargetOnlyNotifies_data() {
    QTest::addColumn<bool>("printPicture");
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("notice");
    const QString noPage = QString::fromUtf8(messages::kNoPageToPrint.data());
    const QString noPicture = QString::fromUtf8(messages::kNoPictureToPrint.data());
    QTest::newRow("print the page") << false << Command::Print << noPage;
    QTest::newRow("preview the page") << false << Command::PrintPreview << noPage;
    QTest::newRow("print the picture") << true << Command::Print << noPicture;
    QTest::newRow("preview the picture") << true << Command::PrintPreview << noPicture;
}

void PrintingTest::missingTargetOnlyNotifies() {
    QFETCH(bool, printPicture);
    QFETCH(Command, command);
    QFETCH(QString, notice);
    AppFixture fixture;
    if (printPicture) {
        fixture.trigger(Command::TogglePrintSource);
    }
    PrintSession& printing = fixture.app().printing();
    int dialogs = 0;
    printing.printDialogHook = [&](QPrinter&) { return ++dialogs, true; };
    printing.previewHook = [&](QPrintPreviewDialog&) { ++dialogs; };
    fixture.messages.clear();
    // The actions are disabled; the command arrives as it would with enabling out of date.
    QVERIFY(!fixture.frame().action(command)->isEnabled());
    fixture.view().runCommand(command);
    QCOMPARE(dialogs, 0);
    QCOMPARE(fixture.messages, (std::vector<std::string>{notice.toStdString()}));
}

void PrintingTest::pictureTargetPrintsWithoutPage() {
    AppFixture fixture;
    fixture.openByCommand(WriteCheckerPicture(fixture.path("a.bmp"), 40, 30));
    // A picture whose page could not be made.
    fixture.doc().ReleasePage();
    fixture.view().invalidate();
    Settle();
    fixture.trigger(Command::TogglePrintSource);
    QVERIFY(fixture.frame().action(Command::Print)->isEnabled());
    fixture.app().printing().printDialogHook = [&](QPrinter& printer) {
        PrintToPdf(printer, fixture.path("picture.pdf"));
        return true;
    };
    fixture.trigger(Command::Print);
    QCOMPARE(PdfPageCount(fixture.path("picture.pdf")), 1);
    // Back to the page, which does not exist: nothing to print until it does.
    fixture.trigger(Command::TogglePrintSource);
    QVERIFY(!fixture.frame().action(Command::Print)->isEnabled());
    QVERIFY(!fixture.frame().action(Command::PrintPreview)->isEnabled());
    fixture.trigger(Command::CreatePage);
    QVERIFY(fixture.frame().action(Command::Print)->isEnabled());
    QVERIFY(fixture.frame().action(Command::PrintPreview)->isEnabled());
}

void PrintingTest::directPrintWithoutTargetStartsNoJob() {
    QTemporaryDir folder;
    AppFixture fixture;
    PrintSession& printing = fixture.app().printing();
    PrintToPdf(printing.printer(), folder.filePath("empty.pdf"));
    QCOMPARE(printing.printDirect(PrintTarget{}), PrintSession::DirectResult::NothingToPrint);
    QVERIFY(!QFile::exists(folder.filePath("empty.pdf")));
    const QuarterPicture source(30, 20);
    QCOMPARE(printing.printDirect(source.target()), PrintSession::DirectResult::Printed);
    QCOMPARE(PdfPageCount(folder.filePath("empty.pdf")), 1);
}

void PrintingTest::printSwitchPrintsOnDefaultPrinter_data() {
    QTest::addColumn<bool>("printerFound");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("notice");  // empty: none
    QTest::addColumn<int>("pages");       // -1: no PDF written
    QTest::newRow("picture printed") << true << "a.bmp" << 0 << QString() << 1;
    QTest::newRow("no printer") << false << "a.bmp" << 1
                                << QString::fromUtf8(messages::kNoPrinter.data()) << -1;
    QTest::newRow("not a picture")
        << true << "a.txt" << 1 << QString::fromUtf8(messages::kUnsupportedFileType.data()) << -1;
}

void PrintingTest::printSwitchPrintsOnDefaultPrinter() {
    QFETCH(bool, printerFound);
    QFETCH(QString, file);
    QFETCH(int, status);
    QFETCH(QString, notice);
    QFETCH(int, pages);
    QTemporaryDir folder;
    const QString picture = WriteCheckerPicture(folder.filePath("a.bmp"), 40, 30);
    QFile::copy(picture, folder.filePath("a.txt"));
    const QString pdf = folder.filePath("direct.pdf");
    COrvaneApp app(folder.filePath("config"));
    std::vector<std::string> shown;
    app.host().messageHook = [&](std::string_view text) { shown.emplace_back(text); };
    app.host().questionHook = [](std::string_view) { return Answer::Cancel; };
    app.printing().printDialogHook = [](QPrinter&) {
        qWarning("a print dialog was shown");
        return false;
    };
    app.printing().defaultPrinterHook = [&](QPrinter& printer) {
        if (printerFound) {
            PrintToPdf(printer, pdf);
        }
        return printerFound;
    };
    QCOMPARE(app.PrintFile(folder.filePath(file)), status);
    QVERIFY(!app.mainFrame()->isVisible());
    QCOMPARE(shown, notice.isEmpty() ? std::vector<std::string>{}
                                     : std::vector<std::string>{notice.toStdString()});
    QCOMPARE(PdfPageCount(pdf), pages);
    app.doc().ReleasePictures();
}

QTEST_MAIN(PrintingTest)
#include "printing_test.moc"
