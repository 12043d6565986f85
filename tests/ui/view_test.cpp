// SPDX-License-Identifier: GPL-3.0-or-later
// The form view in a running program: enabling, drawing of the panes, the paints of a
// create, drops, slider releases, the enlarged view, the manual.

#include <QAction>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <cstring>
#include <memory>

#include "adjust/adj_file.h"
#include "document/messages.h"
#include "presenter/commands.h"
#include "ui/big_disp.h"
#include "ui/form_font.h"
#include "ui/pen_setting.h"
#include "ui_fixture.h"

using namespace orvane::ui;
using namespace orvane::ui::testing;
using orvane::document::Answer;
using orvane::presenter::Command;
namespace engine = orvane::engine;
namespace layout = orvane::layout;
namespace messages = orvane::document::messages;

// Runs the form view inside a whole application, sends it mouse, key, wheel and drop events, and
// compares the document, the drawn pixels and the recorded notices and questions afterwards. A
// test builds its own AppFixture, so settings and pictures do not carry over to the next. Pages
// are compared as raw bytes, and the progress bar read at each painted signal tells which stages
// of a create have run. Slider moves come in two kinds: a mouse release takes effect at once,
// while a move by key or wheel stays pending until it pauses or until a release or a command takes
// it in.
Q_DECLARE_METATYPE(Command)

namespace {

// Searched for by exact value in grabs of the view, so nothing else drawn inside the picture's
// pane may have this colour.
const QColor kSourceColour(200, 60, 30);

// A copy, so it can still be compared after the document has made its page again. The size comes
// from width() and height(), not from pageWidth() and pageHeight(), so this is for pages of the
// picture's own size and not for pages for paper. A page must exist.
std::vector<std::uint8_t> PageBytes(orvane::document::COrvaneDoc& doc) {
    const std::size_t size = static_cast<std::size_t>(orvane::picture::StrideFor(doc.width())) *
                             static_cast<std::size_t>(doc.height());
    return std::vector<std::uint8_t>(doc.pageBits(), doc.pageBits() + size);
}

// A picture of fine detail at every contrast, whose page changes with every pattern.
QString WriteDetailedPicture(const QString& path, int width, int height) {
    return WritePicture(path, width, height, [](int x, int y) {
        // Each channel stays within 0 to 255. For (1, 1): 37 + 91 + 1 = 129, so red is 129, green
        // is 903 % 256 = 135 and blue is 255 - 129 = 126.
        const int v = (x * 37 + y * 91 + (x * y) % 53) % 256;
        return QColor(v, (v * 7) % 256, 255 - v);
    });
}

// The slider's handle, where the style draws it.
QRect HandleOf(const QSlider& slider) {
    // The slider's own initStyleOption() is protected, so the option is filled by hand. The range
    // and the slider position decide where the style puts the handle.
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.subControls = QStyle::SC_All;
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.singleStep = slider.singleStep();
    option.pageStep = slider.pageStep();
    option.tickPosition = slider.tickPosition();
    option.tickInterval = slider.tickInterval();
    return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle,
                                          &slider);
}

// Turns the mouse wheel over `slider` by `notches` (negative: towards the lower values).
void TurnWheel(QSlider& slider, int notches) {
    const QPointF at(slider.width() / 2.0, slider.height() / 2.0);
    // Qt counts wheel angles in eighths of a degree, and a usual notch is 15 degrees: 15 * 8 =
    // 120. One notch down is therefore a y of -120. The event needs the same point in the slider's
    // and in global coordinates.
    QWheelEvent wheel(at, slider.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&slider, &wheel);
}

// Moves `slider` by the keyboard or the wheel, one step down.
void MoveDown(ReleaseSlider& slider, bool wheel) {
    // Either way the event is delivered directly, without running the event loop, so the caller
    // can still look at the slider before the pause that makes the move take effect.
    if (wheel) {
        TurnWheel(slider, -1);
    } else {
        slider.setFocus();
        QTest::keyClick(&slider, Qt::Key_Left);
    }
}

}  // namespace

// QtTest runs the private slots in the order they are declared. A slot ending in _data fills a
// table for the slot it is named after, which then runs once for each row and builds a new fixture
// each time.
class ViewTest : public QObject {
    Q_OBJECT
private slots:
    void startsWithGuideTextsAndBareTitle();
    void enablesCommandsFromLastPaint_data();
    void enablesCommandsFromLastPaint();
    void drawsPictureBottomRightAndPageBottomLeft_data();
    void drawsPictureBottomRightAndPageBottomLeft();
    void discardClearsPanesAndShowsGuideTexts();
    void progressStepsThroughEveryStageOfCreate();
    void paperLinesRemakeThePageAtOnceAndAreRemembered();
    void dropOfPictureOpensItAndMakesPage();
    void dropOfAdjFileSetsSlidersOnly();
    void toneReleaseRetonesWithoutFilteringAgain();
    void patternReleaseMakesPageAgain();
    void colorizeButtonBlendsPictureIntoPage();
    void keyboardAndWheelMovesTakeEffectAfterAPause_data();
    void keyboardAndWheelMovesTakeEffectAfterAPause();
    void commandsTakeInAMoveStillPausing_data();
    void commandsTakeInAMoveStillPausing();
    void patternReleaseKeepsAToneMoveStillPausing();
    void slidersShowTheirValueWhileMoved();
    void unchangedRepaintDoesNotRescale();
    void doubleClickOnPaneOpensEnlargedView();
    void enlargedViewFitsFreeScreenArea();
    void doubleClickWithoutPageTellsToCreateFirst();
    void helpOpensManualInUserLanguage_data();
    void helpOpensManualInUserLanguage();
    void languageComesFromEnvironment();
};

void ViewTest::startsWithGuideTextsAndBareTitle() {
    AppFixture fixture;
    // Nothing follows the colon until a picture is open; then its file name stands there, as in
    // "Orvane : p.bmp".
    QCOMPARE(fixture.frame().windowTitle(), QStringLiteral("Orvane : "));
    QVERIFY(fixture.view().guideText1()->isVisible());
    QVERIFY(fixture.view().guideText2()->isVisible());
    QVERIFY(fixture.view().guideText1()->text().startsWith(QStringLiteral("操作説明　１\n\n")));
    QVERIFY(fixture.view().guideText2()->text().endsWith(
        QStringLiteral("「原画中止」ボタンを押すと、次の画像を入力出来ます。")));
    // Other tests count on these start values and steps. One key press takes the line tone from
    // 255 to 250 (single step 5), and one click on the groove takes the pattern from 50 to 48
    // (page step 2).
    QCOMPARE(fixture.view().patternSlider()->maximum(), 50);
    QCOMPARE(fixture.view().patternSlider()->tickInterval(), 5);
    QCOMPARE(fixture.view().patternSlider()->pageStep(), 2);
    QCOMPARE(fixture.view().toneSlider()->maximum(), 255);
    QCOMPARE(fixture.view().toneSlider()->tickInterval(), 15);
    QCOMPARE(fixture.view().toneSlider()->singleStep(), 5);
    QCOMPARE(fixture.view().patternSlider()->value(), 50);
    QCOMPARE(fixture.view().toneSlider()->value(), 255);
    QCOMPARE(fixture.view().progressBar()->maximum(), 100);
    QCOMPARE(fixture.view().progressBar()->value(), 0);
    QCOMPARE(fixture.view().resetButton()->text(), QStringLiteral("初期設定"));
    QCOMPARE(fixture.view().colorizeButton()->text(), QStringLiteral("色付け"));
}

void ViewTest::enablesCommandsFromLastPaint_data() {
    QTest::addColumn<int>("picture");  // 0 none, 1 picture without page, 2 picture and page
    QTest::addColumn<bool>("printPicture");
    QTest::addColumn<bool>("discardAndCreate");
    QTest::addColumn<bool>("saveAndEnlarge");
    QTest::addColumn<bool>("print");
    // The rows cross the three states of `picture` with the two print targets. Discard and create
    // need a picture, save and enlarge need a page, and print needs whichever of the two is the
    // target. So a picture without a page can be printed only when the picture is the target.
    QTest::newRow("no picture, page as target") << 0 << false << false << false << false;
    QTest::newRow("no picture, picture as target") << 0 << true << false << false << false;
    QTest::newRow("picture, page as target") << 1 << false << true << false << false;
    QTest::newRow("picture, picture as target") << 1 << true << true << false << true;
    QTest::newRow("page, page as target") << 2 << false << true << true << true;
    QTest::newRow("page, picture as target") << 2 << true << true << true << true;
}

void ViewTest::enablesCommandsFromLastPaint() {
    QFETCH(int, picture);
    QFETCH(bool, printPicture);
    QFETCH(bool, discardAndCreate);
    QFETCH(bool, saveAndEnlarge);
    QFETCH(bool, print);
    AppFixture fixture;
    if (picture > 0) {
        fixture.openByCommand(WriteCheckerPicture(fixture.path("a.bmp"), 40, 30));
        // Opening alone must have made the page, since no create command is given here; state 2 of
        // the table rests on this.
        QVERIFY(fixture.doc().HasPage());
    }
    if (picture == 1) {
        // A picture whose page could not be made.
        fixture.doc().ReleasePage();
        // The page was released behind the view's back, and the commands are enabled from what the
        // last paint found. Without a new paint they would still count the page as present.
        fixture.view().invalidate();
        Settle();
    }
    if (printPicture) {
        // The page is the target at the start, so one toggle selects the picture.
        fixture.trigger(Command::TogglePrintSource);
        QCOMPARE(fixture.messages.back(), std::string(messages::kPrintSourceSelected));
    }
    CMainFrame& frame = fixture.frame();
    QCOMPARE(frame.action(Command::DiscardPicture)->isEnabled(), discardAndCreate);
    QCOMPARE(frame.action(Command::CreatePage)->isEnabled(), discardAndCreate);
    QCOMPARE(frame.action(Command::SavePage)->isEnabled(), saveAndEnlarge);
    QCOMPARE(frame.action(Command::SavePageWithPicture)->isEnabled(), saveAndEnlarge);
    QCOMPARE(frame.action(Command::ShowEnlarged)->isEnabled(), saveAndEnlarge);
    QCOMPARE(frame.action(Command::Print)->isEnabled(), print);
    QCOMPARE(frame.action(Command::PrintPreview)->isEnabled(), print);
    // The action is checked while the page is the target, hence the negation.
    QCOMPARE(frame.action(Command::TogglePrintSource)->isChecked(), !printPicture);
    QVERIFY(frame.action(Command::ToggleAutoCreate)->isChecked());
    // These must be enabled in every row, also in those with no picture open.
    for (Command always : {Command::OpenPicture, Command::ReadAdjData, Command::ShowManual,
                           Command::SavePreset1, Command::SavePreset3, Command::LoadPreset2,
                           Command::PrintSetup, Command::About, Command::Exit}) {
        QVERIFY2(frame.action(always)->isEnabled(), qPrintable(frame.action(always)->text()));
    }
}

void ViewTest::drawsPictureBottomRightAndPageBottomLeft_data() {
    // Sizes in units of the pane: the pane's own size is found at run time.
    QTest::addColumn<double>("relativeW");
    QTest::addColumn<double>("relativeH");
    // "wide" exceeds the pane in width only (1.5 by 0.4) and "tall" in height only (0.3 by 1.2),
    // so shrinking is tried from both sides. The third row needs no scaling, and the last lies far
    // below the pane both ways.
    QTest::newRow("wide") << 1.5 << 0.4;
    QTest::newRow("tall") << 0.3 << 1.2;
    QTest::newRow("exactly the pane's shape") << 1.0 << 1.0;
    QTest::newRow("small, enlarged") << 0.1 << 0.05;
}

void ViewTest::drawsPictureBottomRightAndPageBottomLeft() {
    QFETCH(double, relativeW);
    QFETCH(double, relativeH);
    AppFixture fixture;
    COrvaneView& view = fixture.view();
    // The picture has the left pane and the page the right one. The picture is drawn against the
    // right edge of its pane and the page against the left edge of its own, so the two lie side by
    // side at the middle, both at the bottom.
    const QRect left = view.picturePaneGeometry();
    const QRect right = view.pagePaneGeometry();
    const int w = static_cast<int>(left.width() * relativeW);
    const int h = static_cast<int>(left.height() * relativeH);
    // One colour: no outlines, so the page is white throughout.
    fixture.openByCommand(WriteSolidPicture(fixture.path("p.bmp"), w, h, kSourceColour));
    QVERIFY(fixture.doc().HasPage());
    QCOMPARE(fixture.frame().windowTitle(), QStringLiteral("Orvane : p.bmp"));
    QVERIFY(!view.guideText1()->isVisible());

    // The expected size comes from the same function the view is checked against, so this test is
    // about where the panes are drawn and not about how the fit is worked out.
    const Fit fit = FitPicture(left.width(), left.height(), w, h);
    QCOMPARE(view.fit().drawWidth, fit.drawWidth);
    QCOMPARE(view.fit().drawHeight, fit.drawHeight);
    const QImage shot = view.grab().toImage();
    // QRect::right() is the last column inside the rectangle, so the first drawn column is right()
    // + 1 - drawWidth. For a pane with columns 10 to 109 and a drawn width of 60 this is 50, and
    // the picture covers 50 to 109. The same holds for bottom().
    QCOMPARE(BoundsOf(shot, left, kSourceColour.rgb()),
             QRect(left.right() + 1 - fit.drawWidth, left.bottom() + 1 - fit.drawHeight,
                   fit.drawWidth, fit.drawHeight));
    // The page is found by its white, so the rest of the pane must be of another colour or the
    // bounds would grow beyond the page.
    QCOMPARE(
        BoundsOf(shot, right, qRgb(255, 255, 255)),
        QRect(right.left(), right.bottom() + 1 - fit.drawHeight, fit.drawWidth, fit.drawHeight));
}

void ViewTest::discardClearsPanesAndShowsGuideTexts() {
    AppFixture fixture;
    COrvaneView& view = fixture.view();
    fixture.openByCommand(WriteSolidPicture(fixture.path("p.bmp"), 100, 80, kSourceColour));
    // The answer must be waiting before the command asks. No lets the picture go without saving;
    // with no answer waiting, the fixture would reply Cancel.
    fixture.answers = {Answer::No};
    fixture.trigger(Command::DiscardPicture);
    QCOMPARE(fixture.questions.back(), std::string(messages::kAskSaveBeforeDiscard));
    QVERIFY(!fixture.doc().HasPicture());
    QVERIFY(view.guideText1()->isVisible());
    QCOMPARE(fixture.frame().windowTitle(), QStringLiteral("Orvane : "));
    // The erase leaves nothing of the picture behind.
    QVERIFY(
        BoundsOf(view.grab().toImage(), view.picturePaneGeometry(), kSourceColour.rgb()).isEmpty());
    QVERIFY(!fixture.frame().action(Command::SavePage)->isEnabled());
}

void ViewTest::progressStepsThroughEveryStageOfCreate() {
    AppFixture fixture;
    COrvaneView& view = fixture.view();
    fixture.openByCommand(WriteCheckerPicture(fixture.path("c.bmp"), 64, 48));
    QList<int> seen;
    // Connected after the picture was opened, so the list holds only the paints of the create
    // command that follows.
    connect(&view, &COrvaneView::painted, this,
            [&seen, &view] { seen.append(view.progressBar()->value()); });
    fixture.trigger(Command::CreatePage);
    // Six paints for the stages and at least one after them.
    QVERIFY(seen.size() >= 7);
    // Every stage is painted at once, the bar then stays at 100 (the last paint re-tones).
    QCOMPARE(seen.mid(0, 6), (QList<int>{1, 10, 30, 50, 70, 100}));
    for (int later : seen.mid(6)) {
        QCOMPARE(later, 100);
    }
    QCOMPARE(view.progressBar()->value(), 100);
}

// The switch and the choices of pages for paper remake the shown page at once with the usual
// progress, are shown checked in their menu and are kept in the settings, from which the next
// start takes them; an ADJ file that holds settings for paper switches them on and is kept too.
void ViewTest::paperLinesRemakeThePageAtOnceAndAreRemembered() {
    AppFixture fixture;
    COrvaneView& view = fixture.view();
    CMainFrame& frame = fixture.frame();
    fixture.openByCommand(WriteCheckerPicture(fixture.path("c.bmp"), 90, 60));
    // Without settings for paper the page is as wide as the picture; 90 is also the width it must
    // return to when they are switched off.
    QCOMPARE(fixture.doc().pageWidth(), 90);
    QVERIFY(!frame.action(Command::TogglePenPage)->isChecked());
    QVERIFY(frame.action(Command::MediumLines)->isChecked());
    QVERIFY(frame.action(Command::PaperA4)->isChecked());
    QList<int> seen;
    connect(&view, &COrvaneView::painted, this,
            [&seen, &view] { seen.append(view.progressBar()->value()); });

    fixture.trigger(Command::TogglePenPage);
    QCOMPARE(seen.mid(0, 6), (QList<int>{1, 10, 30, 50, 70, 100}));
    engine::PageValues values = fixture.doc().values();
    QVERIFY(values.pen.has_value());
    // The expected size is worked out from the picture's 90 by 60 and the values the document
    // holds now, so the test needs no pixel counts of its own for each paper.
    engine::PageSize size = engine::PageSizeOf(90, 60, values);
    QCOMPARE(fixture.doc().pageWidth(), size.width);
    QCOMPARE(fixture.doc().pageHeight(), size.height);
    QVERIFY(size.width > 3000);  // the picture fitted on a landscape A4 sheet at 300 dpi
    QVERIFY(frame.action(Command::TogglePenPage)->isChecked());

    seen.clear();
    fixture.trigger(Command::BoldLines);
    fixture.trigger(Command::PaperB5);
    // Two commands, each making the page again through six painted stages: 2 * 6 = 12.
    QVERIFY(seen.size() >= 12);
    const engine::PenSettings chosen{layout::Paper::B5, engine::kBoldLineMm,
                                     engine::kDefaultSpeckMm2};
    // Choosing one setting must leave the other alone: the line width set first is still there
    // after the paper has been changed.
    QCOMPARE(fixture.doc().values().pen, std::optional(chosen));
    size = engine::PageSizeOf(90, 60, fixture.doc().values());
    QCOMPARE(fixture.doc().pageWidth(), size.width);
    QVERIFY(frame.action(Command::BoldLines)->isChecked());
    QVERIFY(!frame.action(Command::MediumLines)->isChecked());
    QVERIFY(frame.action(Command::PaperB5)->isChecked());

    // A second reader of the settings file the application writes. It is synchronised again before
    // later checks, so that it takes in what was written since.
    QSettings stored(fixture.configDir() + QStringLiteral("/orvane.conf"), QSettings::IniFormat);
    QCOMPARE(PenSetting(stored), (PenChoice{true, chosen}));
    QCOMPARE(stored.value(QStringLiteral("Paper")).toString(), QStringLiteral("b5"));

    // Off: the default page again, and the choices are kept for the next time.
    fixture.trigger(Command::TogglePenPage);
    QCOMPARE(fixture.doc().pageWidth(), 90);
    stored.sync();
    // Only the switch is stored as off; line width and paper remain as chosen.
    QCOMPARE(PenSetting(stored), (PenChoice{false, chosen}));
    QVERIFY(frame.action(Command::BoldLines)->isChecked());

    // An ADJ file with settings for paper, dropped, switches them on with its settings.
    const QString adj = fixture.path("paper.adj");
    QVERIFY(orvane::adjust::WriteAdjFile(adj.toStdString(), 30, 255,
                                         orvane::adjust::PenLines{0.3, "letter"})
                .ok());
    DropFiles(view, {adj});
    // The file was given a line width of 0.3 and the paper "letter" but no speck size, so the
    // default speck size is expected. This replaces the B5 and bold lines chosen before.
    const engine::PenSettings fromFile{layout::Paper::Letter, engine::kFineLineMm,
                                       engine::kDefaultSpeckMm2};
    QCOMPARE(fixture.doc().values().pen, std::optional(fromFile));
    QCOMPARE(fixture.doc().pageWidth(), engine::PageSizeOf(90, 60, fixture.doc().values()).width);
    stored.sync();
    QCOMPARE(PenSetting(stored), (PenChoice{true, fromFile}));
    QVERIFY(frame.action(Command::FineLines)->isChecked());
    QVERIFY(frame.action(Command::PaperLetter)->isChecked());
}

void ViewTest::dropOfPictureOpensItAndMakesPage() {
    AppFixture fixture;
    const QString first = WriteCheckerPicture(fixture.path("first.bmp"), 50, 40);
    const QString second = WriteCheckerPicture(fixture.path("second.bmp"), 50, 40);
    // Of several dropped files the first is opened; the second must not show in the title or in
    // the list of recent files.
    DropFiles(fixture.view(), {first, second});
    QVERIFY(fixture.doc().HasPage());
    QCOMPARE(QString::fromStdString(fixture.doc().picturePath().string()), first);
    QCOMPARE(fixture.frame().windowTitle(), QStringLiteral("Orvane : first.bmp"));
    QCOMPARE(fixture.frame().recentFiles(), QStringList{first});
    QVERIFY(fixture.frame().action(Command::SavePage)->isEnabled());
}

void ViewTest::dropOfAdjFileSetsSlidersOnly() {
    AppFixture fixture;
    const QString adj = fixture.path("values.adj");
    // Written without settings for paper, so the file carries only pattern 20 and line tone 100.
    QVERIFY(orvane::adjust::WriteAdjFile(adj.toStdString(), 20, 100));
    DropFiles(fixture.view(), {adj});
    QCOMPARE(fixture.view().patternSlider()->value(), 20);
    QCOMPARE(fixture.view().toneSlider()->value(), 100);
    QCOMPARE(fixture.doc().values().pattern, 20);
    QVERIFY(!fixture.doc().HasPicture());
    // An ADJ file is not a picture and must not enter the list of recent files.
    QVERIFY(fixture.frame().recentFiles().isEmpty());
    // On a small screen a notice about its size may already be there from the start. Any other
    // notice as the last one would come from the drop.
    QVERIFY(fixture.messages.empty() ||
            fixture.messages.back() == std::string(messages::kScreenTooSmall));
}

void ViewTest::toneReleaseRetonesWithoutFilteringAgain() {
    AppFixture fixture;
    COrvaneView& view = fixture.view();
    fixture.openByCommand(WriteCheckerPicture(fixture.path("c.bmp"), 64, 48));
    const std::vector<std::uint8_t> before = PageBytes(fixture.doc());
    QList<int> seen;
    connect(&view, &COrvaneView::painted, this,
            [&seen, &view] { seen.append(view.progressBar()->value()); });

    // A keyboard move waits for a pause before it takes effect.
    ReleaseSlider* slider = view.toneSlider();
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Left);
    // One single step down, 255 - 5. The document must still hold 255, and the page must not have
    // changed by a byte.
    QCOMPARE(slider->value(), 250);
    QCOMPARE(fixture.doc().values().lineTone, 255);
    QVERIFY(PageBytes(fixture.doc()) == before);

    // A click on the groove left of the handle pages down; its release re-tones, the key's
    // move with it.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(3, slider->height() / 2));
    Settle();
    // Only the direction is checked, as the page step of this slider is not fixed by the test. The
    // document must hold whatever value the slider ended on.
    QVERIFY(slider->value() < 250);
    QVERIFY(!slider->movePending());
    QCOMPARE(fixture.doc().values().lineTone, slider->value());
    QVERIFY(PageBytes(fixture.doc()) != before);
    // No stage ran: the bar never showed a stage's progress.
    QVERIFY(!seen.isEmpty());
    // The bar stood at 0 before the release. Had the page been filtered again, the first stage
    // alone would have shown 1.
    for (int progress : seen) {
        QVERIFY2(progress == 0, qPrintable(QString::number(progress)));
    }
}

void ViewTest::patternReleaseMakesPageAgain() {
    AppFixture fixture;
    COrvaneView& view = fixture.view();
    fixture.openByCommand(WriteCheckerPicture(fixture.path("c.bmp"), 64, 48));
    QList<int> seen;
    connect(&view, &COrvaneView::painted, this,
            [&seen, &view] { seen.append(view.progressBar()->value()); });
    ReleaseSlider* slider = view.patternSlider();
    // The handle stands at the right end, at 50, so a click 3 pixels from the left edge hits the
    // groove and pages down by 2, to 48.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(3, slider->height() / 2));
    Settle();
    QCOMPARE(fixture.doc().values().pattern, 48);
    QVERIFY(seen.size() >= 6);
    QCOMPARE(seen.mid(0, 6), (QList<int>{1, 10, 30, 50, 70, 100}));
}

void ViewTest::colorizeButtonBlendsPictureIntoPage() {
    AppFixture fixture;
    COrvaneView& view = fixture.view();
    // A picture of one colour gives a page without outlines, white all over before it is coloured.
    fixture.openByCommand(WriteSolidPicture(fixture.path("p.bmp"), 90, 60, kSourceColour));
    const QRect right = view.pagePaneGeometry();
    QTest::mouseClick(view.colorizeButton(), Qt::LeftButton);
    Settle();
    QVERIFY(fixture.doc().values().colorize);
    // White blended with the picture's colour: the page's own pixel, wherever it is drawn.
    const std::uint8_t* first = fixture.doc().pageBits();
    // Pixels are stored as blue, green, red, so the bytes are taken in reverse. Any pixel serves
    // here, because the whole page has one colour.
    const QRgb blended = qRgb(first[2], first[1], first[0]);
    // If the blend came out white, the two checks below would contradict each other.
    QVERIFY(blended != qRgb(255, 255, 255));
    const QImage shot = view.grab().toImage();
    // BoundsOf() gives a null rectangle when it finds no pixel, so equality with QRect() means no
    // white is left in the pane.
    QCOMPARE(BoundsOf(shot, right, qRgb(255, 255, 255)), QRect());
    QVERIFY(!BoundsOf(shot, right, blended).isEmpty());
}

void ViewTest::keyboardAndWheelMovesTakeEffectAfterAPause_data() {
    QTest::addColumn<bool>("pattern");
    QTest::addColumn<bool>("wheel");
    QTest::newRow("line tone, keys") << false << false;
    QTest::newRow("line tone, wheel") << false << true;
    QTest::newRow("pattern, keys") << true << false;
    QTest::newRow("pattern, wheel") << true << true;
}

void ViewTest::keyboardAndWheelMovesTakeEffectAfterAPause() {
    QFETCH(bool, pattern);
    QFETCH(bool, wheel);
    AppFixture fixture;
    COrvaneView& view = fixture.view();
    orvane::document::COrvaneDoc& doc = fixture.doc();
    // Two small steps of a slider must change the page visibly, or the comparison with `before`
    // further down would tell nothing; a plain picture might give the same page at both values.
    fixture.openByCommand(WriteDetailedPicture(fixture.path("d.bmp"), 64, 48));
    const std::vector<std::uint8_t> before = PageBytes(doc);
    ReleaseSlider& slider = pattern ? *view.patternSlider() : *view.toneSlider();
    // Reads the value the document works with, not the slider's position. While a move is pending
    // the two differ.
    auto applied = [&] { return pattern ? doc.values().pattern : doc.values().lineTone; };
    const int start = slider.value();

    // Two quick moves: nothing happens until they pause. (The events are delivered at once and
    // the event loop does not run in between, so no pause can have passed, however slow the
    // machine.)
    MoveDown(slider, wheel);
    MoveDown(slider, wheel);
    QVERIFY(slider.value() < start);
    QCOMPARE(applied(), start);
    QVERIFY(slider.movePending());

    // Then they act as a release: the value is applied and the page shown follows it.
    QTRY_VERIFY_WITH_TIMEOUT(!slider.movePending(), 10 * ReleaseSlider::kSettleDelayMs);
    // The move is no longer pending at this point, but paints it asked for may still be queued.
    Settle();
    QCOMPARE(applied(), slider.value());
    const std::vector<std::uint8_t> shown = PageBytes(doc);
    QVERIFY(shown != before);
    // What a release of the slider at this position gives is what is shown already.
    if (pattern) {
        // Carries out the work of a release directly, without a mouse. The value has not changed
        // since the pause, so the page must come out the same byte for byte.
        view.logic().OnPatternReleased();
    } else {
        view.logic().OnToneReleased();
    }
    Settle();
    QVERIFY(PageBytes(doc) == shown);
}

void ViewTest::commandsTakeInAMoveStillPausing_data() {
    // A column of Command works only because the type is declared to Qt's metatype system at the
    // top, outside any namespace.
    QTest::addColumn<Command>("command");
    QTest::newRow("save with picture") << Command::SavePageWithPicture;
    QTest::newRow("save") << Command::SavePage;
    QTest::newRow("save preset 1") << Command::SavePreset1;
}

void ViewTest::commandsTakeInAMoveStillPausing() {
    QFETCH(Command, command);
    AppFixture fixture;
    COrvaneView& view = fixture.view();
    orvane::document::COrvaneDoc& doc = fixture.doc();
    fixture.openByCommand(WriteCheckerPicture(fixture.path("c.bmp"), 64, 48));
    // The line tone is moved by keys and the pattern by the wheel, and at once, before they
    // pause, the command is given.
    MoveDown(*view.toneSlider(), false);
    // The two sliders are moved by different means, so both kinds of pending move are open when
    // the command comes.
    TurnWheel(*view.patternSlider(), -1);
    const int tone = view.toneSlider()->value();
    const int pattern = view.patternSlider()->value();
    // Makes sure both sliders really left their maximum; otherwise the comparisons below would
    // hold even if the moves were lost.
    QVERIFY(tone < 255 && pattern < 50);
    fixture.trigger(command);
    QVERIFY(!view.toneSlider()->movePending());
    QVERIFY(!view.patternSlider()->movePending());
    // The values saved are those the page was made and toned with.
    QCOMPARE(doc.values().pattern, pattern);
    QCOMPARE(doc.values().lineTone, tone);
    // Stays empty for the save with picture, for which only the document's values and its page are
    // checked.
    std::optional<orvane::adjust::AdjValues> stored;
    if (command == Command::SavePage) {
        // This save ends with the picture let go. The values are then read from c.adj, which lies
        // beside c.bmp and has its name.
        QVERIFY(!doc.HasPicture());
        stored = orvane::adjust::ReadAdjFile(fixture.path("c.adj").toStdString());
    } else if (command == Command::SavePreset1) {
        stored = orvane::adjust::ReadAdjFile(doc.PresetPath(1));
    }
    if (stored) {
        // A value absent from the file becomes -1, which no slider position equals, so the
        // comparison fails instead of reading an empty optional.
        QCOMPARE(stored->pattern.value_or(-1), pattern);
        QCOMPARE(stored->lineTone.value_or(-1), tone);
    }
    // After a save the page may be gone, and PageBytes() needs one. Where it is still there,
    // toning it again with the same value must change nothing, which shows that the page was
    // already toned with the moved value.
    if (doc.HasPage()) {
        const std::vector<std::uint8_t> shown = PageBytes(doc);
        view.logic().OnToneReleased();
        QVERIFY(PageBytes(doc) == shown);
    }
}

void ViewTest::patternReleaseKeepsAToneMoveStillPausing() {
    AppFixture fixture;
    COrvaneView& view = fixture.view();
    orvane::document::COrvaneDoc& doc = fixture.doc();
    fixture.openByCommand(WriteCheckerPicture(fixture.path("c.bmp"), 64, 48));
    // Leaves the line tone at 250 on the slider while the document still has 255.
    MoveDown(*view.toneSlider(), false);
    // The pattern's release makes the page again; its paints must not undo the tone move.
    ReleaseSlider& pattern = *view.patternSlider();
    QTest::mouseClick(&pattern, Qt::LeftButton, {}, QPoint(3, pattern.height() / 2));
    Settle();
    QCOMPARE(doc.values().pattern, 48);
    // A paint that set the slider from the document's old value would put it back to 255 here. The
    // document must have taken over 250 as well, and no move may be left to act later.
    QCOMPARE(view.toneSlider()->value(), 250);
    QCOMPARE(doc.values().lineTone, 250);
    QVERIFY(!view.toneSlider()->movePending());
}

void ViewTest::slidersShowTheirValueWhileMoved() {
    AppFixture fixture;
    COrvaneView& view = fixture.view();
    fixture.frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&fixture.frame()));
    // Kept to compare at the end: showing the values must not move or resize the form.
    const QRect form = view.geometry();

    // Dragging the pattern slider's handle: the tool tip follows the position.
    ReleaseSlider& pattern = *view.patternSlider();
    const QRect handle = HandleOf(pattern);
    QVERIFY(handle.isValid());
    QTest::mousePress(&pattern, Qt::LeftButton, {}, handle.center());
    // A third of the slider's width to the left, far enough to change the value wherever the style
    // puts the handle's centre.
    QPoint to = handle.center() - QPoint(pattern.width() / 3, 0);
    // A mouse move has no button of its own, so the first button is none; the left one is passed
    // as held down, as it is in a drag.
    QMouseEvent move(QEvent::MouseMove, to, pattern.mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&pattern, &move);
    // Shows that the press caught the handle. A press on the groove would page instead and start
    // no drag.
    QVERIFY(pattern.isSliderDown());
    QVERIFY(pattern.sliderPosition() < 50);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QString::number(pattern.sliderPosition()));
    QTest::mouseRelease(&pattern, Qt::LeftButton, {}, to);
    // Checked without Settle(): the document takes the value during the release event itself. The
    // slider's own tool tip then keeps the final value for later hovering.
    QCOMPARE(fixture.doc().values().pattern, pattern.value());
    QCOMPARE(pattern.toolTip(), QString::number(pattern.value()));

    // A key on the line-tone slider shows its new value too.
    ReleaseSlider& tone = *view.toneSlider();
    // The key moves the line tone from 255 to 250, and the tip must show this at once, while the
    // move itself is still pending.
    MoveDown(tone, false);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("250"));
    QCOMPARE(tone.toolTip(), QStringLiteral("250"));
    // The form is laid out as before.
    QCOMPARE(view.geometry(), form);
}

void ViewTest::unchangedRepaintDoesNotRescale() {
    AppFixture fixture;
    COrvaneView& view = fixture.view();
    fixture.openByCommand(WriteCheckerPicture(fixture.path("c.bmp"), 640, 480));
    // Read after the paints of the opening have settled, so the scaling they needed is already
    // counted.
    const std::uint64_t scaled = view.scaleCount();
    // Paints at once and not through the queue. Neither this nor the repaint of the whole frame
    // changes a size or a picture, so the count must stay exactly the same.
    view.repaint();
    fixture.frame().repaint();
    Settle();
    QCOMPARE(view.scaleCount(), scaled);
}

void ViewTest::doubleClickOnPaneOpensEnlargedView() {
    AppFixture fixture;
    COrvaneView& view = fixture.view();
    fixture.openByCommand(WriteCheckerPicture(fixture.path("cat.bmp"), 64, 48));
    QString caption;
    Fit fit;
    // Arranged before the double click, because the click opens a modal dialog and does not return
    // until it is closed. The locals captured by reference are therefore still alive when this
    // runs.
    OnNextModal([&](QWidget* modal) {
        auto* dialog = dynamic_cast<BigDisp*>(modal);
        // A failure returns from this function only, and the dialog is still closed afterwards.
        // The caption then stays empty and the comparison below fails too.
        QVERIFY(dialog != nullptr);
        dialog->grab();  // the first paint sets the caption
        caption = dialog->windowTitle();
        fit = dialog->fit();
    });
    // Double-clicked on the picture's pane; the enlarged view opens from there as well as from the
    // page's.
    QTest::mouseDClick(&view, Qt::LeftButton, {}, view.picturePaneGeometry().center());
    QCOMPARE(caption, QStringLiteral("ぬり絵拡大画像 : cat.bmp"));
    // The picture is 64 pixels wide, so a larger drawn width means it was scaled up.
    QVERIFY(fit.drawWidth > 64);
    QVERIFY(fixture.doc().HasPage());
}

void ViewTest::enlargedViewFitsFreeScreenArea() {
    // Qt's offscreen screen is smaller than the view's 566 x 489 dialog units in the form's
    // font: the view shrinks as a whole to the free area, opened from the main window.
    AppFixture fixture;
    fixture.openByCommand(WriteCheckerPicture(fixture.path("cat.bmp"), 64, 48));
    QRect dialogFrame;
    QRect pane;
    QRect button;
    QSize dialogSize;
    QRect screen;
    // Everything needed is copied while the dialog is open, since trigger() returns only after it
    // has been closed.
    OnNextModal([&](QWidget* modal) {
        auto* dialog = dynamic_cast<BigDisp*>(modal);
        QVERIFY(dialog != nullptr);
        dialogFrame = dialog->frameGeometry();
        dialogSize = dialog->size();
        pane = dialog->framePaneGeometry();
        button = dialog->closeButton()->geometry();
        screen = dialog->screen()->availableGeometry();
    });
    fixture.trigger(Command::ShowEnlarged);
    // Still invalid if the function above did not get as far as reading the dialog, so the checks
    // below cannot pass on empty rectangles.
    QVERIFY(dialogFrame.isValid());
    QVERIFY2(screen.contains(dialogFrame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                          .arg(dialogFrame.x())
                                                          .arg(dialogFrame.y())
                                                          .arg(dialogFrame.width())
                                                          .arg(dialogFrame.height())));
    const DialogBaseUnits units = BaseUnitsOf(FormFont());
    // The full size in pixels is what all shrunk sizes are measured against. Proportions are
    // compared by cross-multiplying, which avoids rounding a quotient. With a full size of 1000 by
    // 800 and a dialog of 500 by 400 the difference is 0; at 499 by 400 it is 800, still within
    // the allowed 1000, the larger full side.
    const QRect full = DluRect(0, 0, 566, 489, units);
    if (full.width() <= screen.width() && full.height() <= screen.height()) {
        QSKIP("the screen holds the enlarged view at its full size");
    }
    // Proportions kept, within a pixel of truncation.
    QVERIFY(std::abs(dialogSize.width() * full.height() - dialogSize.height() * full.width()) <=
            std::max(full.width(), full.height()));
    // The frame keeps its place in proportion; the button keeps its size in its corner.
    const double scale = static_cast<double>(dialogSize.height()) / full.height();
    const QRect fullPane = DluRect(7, 7, 552, 475, units);
    // Less than two pixels of difference are allowed, because the pane's edges are whole pixels
    // while the scaled values are fractions.
    QVERIFY(std::abs(pane.width() - fullPane.width() * scale) < 2.0);
    QVERIFY(std::abs(pane.x() - fullPane.x() * scale) < 2.0);
    QVERIFY(QRect(QPoint(), dialogSize).contains(pane));
    // The button is compared with its unscaled size: only its place follows the shrunk frame.
    QCOMPARE(button.size(), DluRect(515, 7, 44, 14, units).size());
    // In the frame's top-right corner, clear of the frame's line.
    QVERIFY(pane.adjusted(1, 1, -1, -1).contains(button));
    // The check above keeps the button at least one pixel inside the frame, so each gap must lie
    // between 1 and 4 pixels. With the pane's right edge at 500, the button's may be at 496 to
    // 499.
    QVERIFY(pane.right() - button.right() <= 4 && button.top() - pane.top() <= 4);
}

void ViewTest::doubleClickWithoutPageTellsToCreateFirst() {
    AppFixture fixture;
    // Drops what the start may have reported, so the comparison below sees only the notice of the
    // double click.
    fixture.messages.clear();
    QTest::mouseDClick(&fixture.view(), Qt::LeftButton, {},
                       fixture.view().pagePaneGeometry().center());
    QCOMPARE(fixture.messages,
             std::vector<std::string>{std::string(messages::kCreatePageBeforeEnlarging)});
    // A double click on a button is the button's.
    fixture.messages.clear();
    // The button lies on the same form, so the view must not take this for a double click on a
    // pane.
    QTest::mouseDClick(fixture.view().colorizeButton(), Qt::LeftButton);
    QVERIFY(fixture.messages.empty());
}

void ViewTest::helpOpensManualInUserLanguage_data() {
    QTest::addColumn<bool>("english");         // the user's language
    QTest::addColumn<QStringList>("present");  // the manuals installed
    QTest::addColumn<bool>("viewer");          // whether a program opens PDF files
    QTest::addColumn<QString>("opened");       // the manual asked for, or none
    QTest::addColumn<QString>("notice");       // the start of the notice, or none
    const QString ja = QStringLiteral("nurie_manual.pdf");
    const QString en = QStringLiteral("nurie_manual_en.pdf");
    // data() is read up to its terminating null, so the message constants must stay string
    // literals.
    const QString notOpened = QString::fromUtf8(messages::kManualNotOpened.data());
    const QString notFound = QString::fromUtf8(messages::kManualNotFound.data());
    QTest::newRow("Japanese") << false << QStringList{ja, en} << true << ja << QString();
    QTest::newRow("English") << true << QStringList{ja, en} << true << en << QString();
    // The user's language decides which manual is tried first; the other one is better than none.
    // Both fallbacks are covered, here and in the next row.
    QTest::newRow("English, only the Japanese installed")
        << true << QStringList{ja} << true << ja << QString();
    QTest::newRow("Japanese, only the English installed")
        << false << QStringList{en} << true << en << QString();
    // The manual is asked for in either case; only the failed opening brings the notice. In the
    // last row nothing is asked for, because there is nothing to open.
    QTest::newRow("no PDF viewer") << false << QStringList{ja, en} << false << ja << notOpened;
    QTest::newRow("no manual") << true << QStringList{} << true << QString() << notFound;
}

void ViewTest::helpOpensManualInUserLanguage() {
    QFETCH(bool, english);
    QFETCH(QStringList, present);
    QFETCH(bool, viewer);
    QFETCH(QString, opened);
    QFETCH(QString, notice);
    AppFixture fixture;
    // The first folder is empty; the manuals lie in the second.
    const QString missing = fixture.path("nothing-here");
    const QString installed = fixture.path("share");
    QDir().mkpath(installed);
    for (const QString& name : present) {
        QFile manual(installed + QLatin1Char('/') + name);
        // Opening for writing creates an empty file. That is enough, since the test only looks at
        // which path is asked for.
        QVERIFY(manual.open(QIODevice::WriteOnly));
    }
    // Set on the view after the start, replacing the folders and the language it found for itself.
    fixture.view().manualFolders = {missing, installed};
    fixture.view().language =
        english ? orvane::document::Language::English : orvane::document::Language::Japanese;
    // The fixture's hook returns this as the result of opening a link, so false stands for a
    // system without a PDF viewer.
    fixture.urlsOpen = viewer;
    fixture.messages.clear();
    fixture.trigger(Command::ShowManual);

    const QString expectedPath = installed + QLatin1Char('/') + opened;
    if (opened.isEmpty()) {
        QVERIFY(fixture.openedUrls.empty());
    } else {
        // Exactly one link: after a failed opening the manual in the other language must not be
        // tried as well.
        QCOMPARE(fixture.openedUrls, std::vector<QUrl>{QUrl::fromLocalFile(expectedPath)});
    }
    if (notice.isEmpty()) {
        QVERIFY(fixture.messages.empty());
        return;
    }
    // One notice only, made of the message, an empty line and then the places. The offset of 2
    // below skips the two line breaks.
    QCOMPARE(fixture.messages.size(), std::size_t{1});
    const QString shown = QString::fromStdString(fixture.messages.front());
    QVERIFY2(shown.startsWith(notice + QStringLiteral("\n\n")), qPrintable(shown));
    // The notice says where the manual is, or where it was looked for.
    if (opened.isEmpty()) {
        // Both folders are named, one on each line, in the order they were searched.
        QCOMPARE(shown.mid(notice.size() + 2), missing + QLatin1Char('\n') + installed);
    } else {
        QCOMPARE(shown.mid(notice.size() + 2), expectedPath);
    }
}

void ViewTest::languageComesFromEnvironment() {
    // LANGUAGE comes first, so it alone decides; it is put back as it was.
    const bool wasSet = qEnvironmentVariableIsSet("LANGUAGE");
    // An unset variable and an empty one both read as empty here, so `wasSet` is needed to tell
    // them apart when the old state is put back.
    const QByteArray saved = qgetenv("LANGUAGE");
    qputenv("LANGUAGE", "en_US");
    {
        // Built after the variable is set, because the language is taken from the environment at
        // the start. The block ends this application before the next one starts with another
        // language.
        AppFixture fixture;
        QCOMPARE(fixture.view().language, orvane::document::Language::English);
    }
    qputenv("LANGUAGE", "ja_JP");
    {
        AppFixture fixture;
        QCOMPARE(fixture.view().language, orvane::document::Language::Japanese);
    }
    if (wasSet) {
        qputenv("LANGUAGE", saved);
    } else {
        qunsetenv("LANGUAGE");
    }
}

// Creates the QApplication that widgets need before any slot runs. The moc output is included
// below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(ViewTest)
#include "view_test.moc"
