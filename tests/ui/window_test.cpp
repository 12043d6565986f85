// SPDX-License-Identifier: GPL-3.0-or-later
// The main window beyond its form: it grows and remembers its size, shows a page made for
// paper as it looks printed, offers pages for paper for a large picture in a bar, says in its
// status bar which files a save wrote, shows its switches checked, and opens pictures from a
// dialog that starts where the last one was, is gone before the picture is read, and leaves the
// window painting meanwhile.

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "presenter/commands.h"
#include "ui/big_disp.h"
#include "ui/form_widgets.h"
#include "ui_fixture.h"

using namespace orvane::ui;
using namespace orvane::ui::testing;
using orvane::document::Answer;
using orvane::presenter::Command;

namespace {

// A picture of more than four megapixels: the size at which pages for paper are offered.
constexpr int kLargeWidth = 2400;
constexpr int kLargeHeight = 1800;

QString WriteLargePicture(AppFixture& fixture, const QString& name) {
    return WriteCheckerPicture(fixture.path(name), kLargeWidth, kLargeHeight);
}

// The picture a pane would show of the document's page at the view's fit.
QImage PageScaled(orvane::document::COrvaneDoc& doc, const Fit& fit, PaneScaling scaling) {
    return ScaledPane(doc.pageBits(), doc.pageWidth(), doc.pageHeight(), fit, scaling);
}

// Runs `act` while a real open dialog comes up; once it is up, it is given `file` and accepted.
void ChooseInRealDialog(AppFixture& fixture, const QString& file, QString* startedIn = nullptr) {
    fixture.app().host().chooseFileHook = nullptr;
    QTimer::singleShot(0, [file, startedIn] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        if (startedIn != nullptr) {
            *startedIn = dialog->directory().absolutePath();
        }
        dialog->selectFile(file);
        static_cast<QDialog*>(dialog)->accept();  // the file dialog's own accept, virtual
    });
}

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensAtTheFormsSizeGrowsAndRemembersTheUsersSize();
    void panesGrowWithTheWindowAndThePicturesFollow();
    void pageForPaperIsShownAsItLooksPrinted();
    void largePictureOffersPagesForPaperInABar();
    void barTurnedDownForGoodStaysAway();
    void statusBarNamesTheFilesASaveWrote();
    void switchesShowWhetherTheyAreOn();
    void openDialogStartsInTheFolderOfTheLastPicture();
    void dialogIsGoneAndTheBarRunsWhileAPictureIsRead();
    void workBesideTheWindowKeepsTheEventLoopGoing();
};

void WindowTest::opensAtTheFormsSizeGrowsAndRemembersTheUsersSize() {
    AppFixture fixture;
    CMainFrame& frame = fixture.frame();
    // A window of the desktop's usual kind, at the form's size with the bars around it.
    QVERIFY(frame.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(frame.windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(frame.size(), frame.formWindowSize());
    QCOMPARE(frame.view()->size(), frame.view()->formSize());
    QVERIFY(frame.statusBar()->isVisible());
    // It cannot be made smaller than the form.
    frame.resize(300, 200);
    Settle();
    QVERIFY(frame.view()->width() >= frame.view()->formSize().width());
    QVERIFY(frame.view()->height() >= frame.view()->formSize().height());

    // A size the user chose is kept for the next start; the form's own size is not.
    const QSize chosen = frame.formWindowSize() + QSize(300, 120);
    frame.resize(chosen);
    Settle();
    QCOMPARE(frame.size(), chosen);
    QVERIFY(frame.close());
    fixture.restart();
    QCOMPARE(fixture.frame().size(), chosen);
    fixture.frame().resize(fixture.frame().formWindowSize());
    Settle();
    QVERIFY(fixture.frame().close());
    fixture.restart();
    QCOMPARE(fixture.frame().size(), fixture.frame().formWindowSize());
    QSettings stored(fixture.configDir() + "/orvane.conf", QSettings::IniFormat);
    QVERIFY(!stored.contains(QLatin1String(kWindowSizeKey)));

    // Maximised, it starts maximised, and keeps the size it had before.
    fixture.frame().resize(chosen);
    fixture.frame().showMaximized();
    Settle();
    QVERIFY(fixture.frame().close());
    fixture.restart();
    QVERIFY(fixture.frame().isMaximized());
}

void WindowTest::panesGrowWithTheWindowAndThePicturesFollow() {
    AppFixture fixture;
    CMainFrame& frame = fixture.frame();
    COrvaneView& view = fixture.view();
    fixture.openByCommand(WriteSolidPicture(fixture.path("p.bmp"), 300, 100, QColor(200, 60, 30)));
    const QRect left = view.picturePaneGeometry();
    const QRect right = view.pagePaneGeometry();
    const QRect progress = view.progressBar()->geometry();
    const QRect slider = view.patternSlider()->geometry();
    const QRect colorize = view.colorizeButton()->geometry();

    frame.resize(frame.size() + QSize(300, 120));
    Settle();
    // The panes share the width and take the height; the controls keep their row below.
    QCOMPARE(view.picturePaneGeometry(), left.adjusted(0, 0, 150, 120));
    QCOMPARE(view.pagePaneGeometry(), right.adjusted(150, 0, 300, 120));
    for (const auto& [before, after] : {std::pair{progress, view.progressBar()->geometry()},
                                        std::pair{slider, view.patternSlider()->geometry()},
                                        std::pair{colorize, view.colorizeButton()->geometry()}}) {
        QCOMPARE(after, before.translated(150, 120));
    }
    // The pictures are fitted to the new panes at once, bottom-right and bottom-left.
    const QRect grown = view.picturePaneGeometry();
    const Fit fit = FitPicture(grown.width(), grown.height(), 300, 100);
    QCOMPARE(view.fit().drawWidth, fit.drawWidth);
    QCOMPARE(view.fit().drawHeight, fit.drawHeight);
    QVERIFY(fit.drawWidth > 446);
    const QImage shot = view.grab().toImage();
    QCOMPARE(BoundsOf(shot, grown, qRgb(200, 60, 30)),
             QRect(grown.right() + 1 - fit.drawWidth, grown.bottom() + 1 - fit.drawHeight,
                   fit.drawWidth, fit.drawHeight));
    // Back to the form's size: the form as it was.
    frame.resize(frame.formWindowSize());
    Settle();
    QCOMPARE(view.picturePaneGeometry(), left);
    QCOMPARE(view.progressBar()->geometry(), progress);
}

void WindowTest::pageForPaperIsShownAsItLooksPrinted() {
    AppFixture fixture;
    COrvaneView& view = fixture.view();
    orvane::document::COrvaneDoc& doc = fixture.doc();
    fixture.openByCommand(WriteCheckerPicture(fixture.path("c.bmp"), 120, 90));
    // The default page: nearest neighbour, colour on colour.
    QCOMPARE(view.pagePanePicture(), PageScaled(doc, view.fit(), PaneScaling::Nearest));
    QCOMPARE(view.picturePanePicture(), ScaledPane(doc.sourceBits(), doc.width(), doc.height(),
                                                   view.fit(), PaneScaling::Nearest));

    fixture.trigger(Command::FineLines);
    fixture.trigger(Command::TogglePenPage);
    QVERIFY(doc.pageMadeWithPen());
    const QImage averaged = PageScaled(doc, view.fit(), PaneScaling::AreaAverage);
    QCOMPARE(view.pagePanePicture(), averaged);
    // The picture beside it is still drawn as it is.
    QCOMPARE(view.picturePanePicture(), ScaledPane(doc.sourceBits(), doc.width(), doc.height(),
                                                   view.fit(), PaneScaling::Nearest));
    // Shrunk nearly eight times, thin lines keep their ink as grey: the shown page is as dark
    // on the whole as the page itself.
    auto meanGrey = [](const QImage& image) {
        double sum = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                sum += qGray(image.pixel(x, y));
            }
        }
        return sum / (static_cast<double>(image.width()) * image.height());
    };
    const QImage full =
        PageScaled(doc, Fit{1.0, doc.pageWidth(), doc.pageHeight()}, PaneScaling::Nearest);
    QVERIFY(std::abs(meanGrey(averaged) - meanGrey(full)) < 1.0);

    // The enlarged view likewise.
    QImage enlarged;
    Fit enlargedFit;
    OnNextModal([&enlarged, &enlargedFit](QWidget* modal) {
        auto* dialog = dynamic_cast<BigDisp*>(modal);
        QVERIFY(dialog != nullptr);
        enlarged = dialog->framePanePicture();
        enlargedFit = dialog->fit();
    });
    fixture.trigger(Command::ShowEnlarged);
    QVERIFY(!enlarged.isNull());
    QCOMPARE(enlarged, PageScaled(doc, enlargedFit, PaneScaling::AreaAverage));
}

void WindowTest::largePictureOffersPagesForPaperInABar() {
    AppFixture fixture;
    CMainFrame& frame = fixture.frame();
    COrvaneView& view = fixture.view();
    OfferBar* bar = view.penPageOffer();
    const QRect paneAtTop = view.picturePaneGeometry();

    // Four megapixels exactly: no offer.
    fixture.openByCommand(WriteCheckerPicture(fixture.path("four.bmp"), 2000, 2000));
    QVERIFY(!bar->isVisible());

    // More: the bar above the panes, the form whole below it.
    fixture.answers = {Answer::No};
    fixture.openByCommand(WriteLargePicture(fixture, "large.bmp"));
    QVERIFY(bar->isVisible());
    QVERIFY(bar->geometry().bottom() < view.picturePaneGeometry().top());
    QCOMPARE(view.picturePaneGeometry().top(), paneAtTop.top() + bar->height());
    QVERIFY(view.height() - bar->height() >= view.formSize().height());
    QVERIFY(view.progressBar()->geometry().bottom() < view.height());
    // Closed for now: it comes back with the next large picture.
    bar->closeButton()->click();
    Settle();
    QVERIFY(!bar->isVisible());
    QCOMPARE(view.picturePaneGeometry().top(), paneAtTop.top());
    fixture.answers = {Answer::No};
    fixture.openByCommand(fixture.path("large.bmp"));
    QVERIFY(bar->isVisible());

    // Taken in one click: pages for paper on, the page made again, the bar gone.
    bar->takeButton()->click();
    Settle();
    QVERIFY(!bar->isVisible());
    QVERIFY(fixture.doc().values().pen.has_value());
    QVERIFY(fixture.doc().pageMadeWithPen());
    QVERIFY(frame.action(Command::TogglePenPage)->isChecked());
    // With them on, a large picture is offered nothing.
    fixture.answers = {Answer::No};
    fixture.openByCommand(fixture.path("large.bmp"));
    QVERIFY(!bar->isVisible());

    // Shown, then answered another way: the bar goes when the picture does.
    fixture.trigger(Command::TogglePenPage);
    fixture.answers = {Answer::No};
    fixture.openByCommand(fixture.path("large.bmp"));
    QVERIFY(bar->isVisible());
    fixture.answers = {Answer::No};
    fixture.trigger(Command::DiscardPicture);
    QVERIFY(!bar->isVisible());
}

void WindowTest::barTurnedDownForGoodStaysAway() {
    AppFixture fixture;
    OfferBar* bar = fixture.view().penPageOffer();
    const QString large = WriteLargePicture(fixture, "large.bmp");
    fixture.openByCommand(large);
    QVERIFY(bar->isVisible());
    bar->neverButton()->click();
    Settle();
    QVERIFY(!bar->isVisible());
    QVERIFY(!fixture.doc().values().pen.has_value());
    fixture.answers = {Answer::No};
    fixture.openByCommand(large);
    QVERIFY(!fixture.view().penPageOffer()->isVisible());
    // Nor at the next start.
    fixture.restart();
    fixture.openByCommand(large);
    QVERIFY(fixture.doc().HasPage());
    QVERIFY(!fixture.view().penPageOffer()->isVisible());
}

void WindowTest::statusBarNamesTheFilesASaveWrote() {
    AppFixture fixture;
    CMainFrame& frame = fixture.frame();
    const QString folder = QFileInfo(fixture.path("x")).absolutePath();
    fixture.openByCommand(WriteCheckerPicture(fixture.path("a.bmp"), 40, 30));
    QVERIFY(frame.savedFilesText().isEmpty());
    fixture.trigger(Command::SavePageWithPicture);
    QCOMPARE(frame.savedFilesText(), QStringLiteral("保存しました：a_nrie.jpg（%1）").arg(folder));
    // The page's save clears the display, as it always has: the status bar says what it wrote.
    fixture.trigger(Command::SavePage);
    QVERIFY(!fixture.doc().HasPicture());
    QCOMPARE(frame.savedFilesText(),
             QStringLiteral("保存しました：a_nri.jpg、a.adj（%1）").arg(folder));
    // The next picture clears it; a save the question before it asked for is named too.
    fixture.openByCommand(fixture.path("a.bmp"));
    QVERIFY(frame.savedFilesText().isEmpty());
    fixture.answers = {Answer::Yes};
    fixture.openByCommand(WriteCheckerPicture(fixture.path("b.bmp"), 40, 30));
    QCOMPARE(fixture.doc().picturePath().filename().string(), std::string("b.bmp"));
    QCOMPARE(frame.savedFilesText(),
             QStringLiteral("保存しました：a_nri.jpg、a.adj（%1）").arg(folder));
    fixture.answers = {Answer::Yes};
    fixture.trigger(Command::DiscardPicture);
    QCOMPARE(frame.savedFilesText(),
             QStringLiteral("保存しました：b_nri.jpg、b.adj（%1）").arg(folder));
}

void WindowTest::switchesShowWhetherTheyAreOn() {
    AppFixture fixture;
    CMainFrame& frame = fixture.frame();
    COrvaneView& view = fixture.view();
    // Every switch shows its check mark in the menu, not its tool-bar icon in its place.
    for (const Command command : {Command::ToggleAutoCreate, Command::TogglePrintSource,
                                  Command::TogglePenPage, Command::FineLines, Command::MediumLines,
                                  Command::BoldLines, Command::PaperA4, Command::PaperA5}) {
        QAction* action = frame.action(command);
        QVERIFY2(action->isCheckable() && !action->isIconVisibleInMenu(),
                 qPrintable(action->text()));
    }
    QVERIFY(frame.action(Command::OpenPicture)->isIconVisibleInMenu());

    // 色付け is pressed in while the page is colorized.
    QVERIFY(!view.colorizeButton()->isChecked());
    view.colorizeButton()->click();  // no page: nothing to colorize
    Settle();
    QVERIFY(!view.colorizeButton()->isChecked());
    fixture.openByCommand(WriteCheckerPicture(fixture.path("c.bmp"), 40, 30));
    view.colorizeButton()->click();
    Settle();
    QVERIFY(fixture.doc().values().colorize);
    QVERIFY(view.colorizeButton()->isChecked());
    view.colorizeButton()->click();
    Settle();
    QVERIFY(!view.colorizeButton()->isChecked());

    // With pages for paper on, the pattern slider's scale says what it does there.
    QCOMPARE(view.patternLabel()->text(), QStringLiteral("細い  ←  輪郭線の調整  →  太い"));
    fixture.trigger(Command::TogglePenPage);
    QCOMPARE(view.patternLabel()->text(), QStringLiteral("少ない  ←  輪郭線の数  →  多い"));
    fixture.trigger(Command::TogglePenPage);
    QCOMPARE(view.patternLabel()->text(), QStringLiteral("細い  ←  輪郭線の調整  →  太い"));
}

void WindowTest::openDialogStartsInTheFolderOfTheLastPicture() {
    AppFixture fixture;
    QDir(fixture.path(QString())).mkpath("photos");
    QDir(fixture.path(QString())).mkpath("more");
    const QString first = WriteCheckerPicture(fixture.path("photos/a.bmp"), 40, 30);
    const QString second = WriteCheckerPicture(fixture.path("more/b.bmp"), 40, 30);
    fixture.openByCommand(first);
    QString startedIn;
    fixture.answers = {Answer::No};
    ChooseInRealDialog(fixture, second, &startedIn);
    fixture.trigger(Command::OpenPicture);
    QCOMPARE(startedIn, QFileInfo(first).absolutePath());
    QCOMPARE(QString::fromStdString(fixture.doc().picturePath().string()), second);
    // Next time it starts where that one was, and so at the next start of the program.
    fixture.restart();
    ChooseInRealDialog(fixture, first, &startedIn);
    fixture.trigger(Command::OpenPicture);
    QCOMPARE(startedIn, QFileInfo(second).absolutePath());
}

void WindowTest::dialogIsGoneAndTheBarRunsWhileAPictureIsRead() {
    AppFixture fixture;
    const QString picture = WriteCheckerPicture(fixture.path("a.bmp"), 64, 48);
    bool looked = false;
    bool dialogShown = true;
    int barMaximum = -1;
    fixture.app().host().waitHook = [&] {
        looked = true;
        dialogShown = QApplication::activeModalWidget() != nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            dialogShown = dialogShown ||
                          (qobject_cast<QFileDialog*>(window) != nullptr && window->isVisible());
        }
        barMaximum = fixture.view().progressBar()->maximum();
    };
    ChooseInRealDialog(fixture, picture);
    fixture.trigger(Command::OpenPicture);
    QVERIFY(looked);
    QVERIFY(!dialogShown);
    // The bar runs to and fro while the picture is read, then counts the page's making.
    QCOMPARE(barMaximum, 0);
    QCOMPARE(fixture.view().progressBar()->maximum(), 100);
    QCOMPARE(fixture.view().progressBar()->value(), 100);
    QVERIFY(fixture.doc().HasPage());
}

void WindowTest::workBesideTheWindowKeepsTheEventLoopGoing() {
    AppFixture fixture;
    QtHost& host = fixture.app().host();
    // Events other than the user's input are delivered while the work runs.
    std::atomic<bool> working{false};
    bool deliveredWhileWorking = false;
    QTimer ticks;
    ticks.setInterval(10);
    QObject::connect(&ticks, &QTimer::timeout,
                     [&] { deliveredWhileWorking = deliveredWhileWorking || working.load(); });
    ticks.start();
    QVERIFY(!host.busy());
    host.runResponsive([&] {
        working = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        working = false;
    });
    QVERIFY(deliveredWhileWorking);
    QVERIFY(!host.busy());
    QCOMPARE(fixture.view().progressBar()->maximum(), 100);
    // The work's exception reaches the caller, and the window is itself again.
    bool caught = false;
    try {
        host.runResponsive([] { throw std::runtime_error("no"); });
    } catch (const std::runtime_error&) {
        caught = true;
    }
    QVERIFY(caught);
    QVERIFY(!host.busy());
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"
