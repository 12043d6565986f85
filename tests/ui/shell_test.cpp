// SPDX-License-Identifier: GPL-3.0-or-later
// The application shell: the main window's menu, tool bar and size, the recent-file list, the
// command line, the ways out, the About box and the enlarged view's ways of closing.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "adjust/adj_file.h"
#include "document/messages.h"
#include "presenter/commands.h"
#include "ui/about_dlg.h"
#include "ui/big_disp.h"
#include "ui_fixture.h"

using namespace orvane::ui;
using namespace orvane::ui::testing;
using orvane::document::Answer;
using orvane::presenter::Command;
namespace messages = orvane::document::messages;

namespace {

// A menu text as written, without the mnemonic that Japanese menus append in brackets
// ("ファイル(&F)") and without the mark of one underlined in place ("調整 &1"); the numbers of
// the recent-file entries ("&1 name") are kept.
QString Written(const QAction* action) {
    // The bracket must hold the mark and stand at the very end, so "ぬり絵保存(原画付)(&W)" loses only
    // "(&W)" and keeps "(原画付)", which is part of the name.
    static const QRegularExpression appended(QStringLiteral("\\(&[A-Z0-9]\\)$"));
    // The lookbehind demands a character before the mark: "調整 &1" becomes "調整 1", while the mark
    // that opens "&1 name" has nothing before it and stays.
    static const QRegularExpression inPlace(QStringLiteral("(?<=.)&(?=[A-Z0-9])"));
    QString text = action->text();
    text.remove(appended);
    text.remove(inPlace);
    return text;
}

// A menu's entries: the text of each item, "-" for a separator.
QStringList EntriesOf(const QMenu* menu) {
    // Separators take a place in the list, so an index here is also the index in menu->actions().
    // The tests that pick entries by number, such as at(12) and at(13), rely on this.
    QStringList entries;
    for (const QAction* action : menu->actions()) {
        entries.append(action->isSeparator() ? QStringLiteral("-") : Written(action));
    }
    return entries;
}

// Finds a top-level menu by its title without the mnemonic. Callers use the result without a null
// check, so the title must be one of those that menuFollowsCommandTable lists.
QMenu* MenuTitled(QMainWindow& frame, const QString& title) {
    for (QAction* action : frame.menuBar()->actions()) {
        if (Written(action) == title) {
            return action->menu();
        }
    }
    return nullptr;
}

}  // namespace

// Qt Test runs the private slots one by one in the order of declaration, and a slot ending in
// _data fills the rows for the slot of the same name. The class has no fields: each test builds
// its own fixture or dialog, so none depends on what an earlier one left behind.
class ShellTest : public QObject {
    Q_OBJECT
private slots:
    void menuFollowsCommandTable();
    void menusShowMnemonicsAndShortcuts();
    void shortcutsGiveTheirCommands();
    void toolBarHasThirteenButtonsInOrder();
    void toolBarToggleHidesBarAndKeepsWindowSize();
    void windowShowsTheWholeFormBelowItsBars();
    void recentFilesListNewestFirstAndPersist();
    void recentFileEntryOpensLikeOpenCommand();
    void recentFilesHoldOnlyPicturesThatWereRead();
    void commandLinePictureOpensAtOnce();
    void exitCommandAsksAndEnds_data();
    void exitCommandAsksAndEnds();
    void closeBoxAsksSaveModified();
    void aboutButtonsOpenAddressesFromSettings();
    void enlargedViewFitsPageBottomLeft_data();
    void enlargedViewFitsPageBottomLeft();
    void enlargedViewClosesEveryWay_data();
    void enlargedViewClosesEveryWay();
};

// The fixture starts with no recent files, which is why the file menu shows its placeholder here.
// Texts are compared without mnemonics; menusShowMnemonicsAndShortcuts checks those.
void ShellTest::menuFollowsCommandTable() {
    AppFixture fixture;
    QStringList titles;
    for (QAction* action : fixture.frame().menuBar()->actions()) {
        titles.append(Written(action));
    }
    QCOMPARE(titles, (QStringList{"ファイル", "編集", "調整の保存", "調整の読込", "印刷向け",
                                  "表示", "ヘルプ"}));
    CMainFrame& frame = fixture.frame();
    QCOMPARE(EntriesOf(MenuTitled(frame, "ファイル")),
             (QStringList{"画像を開く", "調整データ読込", "ぬり絵保存", "ぬり絵保存(原画付)",
                          "PDFに保存", "SVGで保存", "-", "指定画像を印刷",
                          "印刷の切替（ぬり絵←→原画）", "印刷プレビュー", "プリンタの設定", "-",
                          "最近使ったファイル", "-", "ぬり絵の終了"}));
    QCOMPARE(EntriesOf(MenuTitled(frame, "編集")),
             (QStringList{"原画中止", "-", "ぬり絵作成", "自動作成モードの切替え"}));
    QCOMPARE(EntriesOf(MenuTitled(frame, "調整の保存")),
             (QStringList{"調整 1", "調整 2", "調整 3"}));
    QCOMPARE(EntriesOf(MenuTitled(frame, "調整の読込")),
             (QStringList{"調整 1", "調整 2", "調整 3"}));
    QCOMPARE(EntriesOf(MenuTitled(frame, "印刷向け")),
             (QStringList{"印刷向けの線", "-", "細 (0.3 mm)", "中 (0.5 mm)", "太 (0.8 mm)", "-",
                          "A4", "レター", "B5 (JIS)", "A3", "A5"}));
    QCOMPARE(EntriesOf(MenuTitled(frame, "表示")), (QStringList{"ツールバー", "言語"}));
    QCOMPARE(EntriesOf(MenuTitled(frame, "ヘルプ")),
             (QStringList{"操作説明", "-", "バージョン情報"}));
    // The placeholder is greyed; the presets go to their own commands.
    const QAction* placeholder = MenuTitled(frame, "ファイル")->actions().at(12);
    // Index 12 counts the two separators at 6 and 11.
    QVERIFY(!placeholder->isEnabled());
    // Both preset menus show the same three texts, so only the command number kept in the action's
    // data tells loading from saving. Index 1 is the second preset, and index 2 in the next check
    // is the third.
    QCOMPARE(MenuTitled(frame, "調整の読込")->actions().at(1)->data().toInt(),
             static_cast<int>(Command::LoadPreset2));
    QCOMPARE(MenuTitled(frame, "調整の保存")->actions().at(2)->data().toInt(),
             static_cast<int>(Command::SavePreset3));
}

void ShellTest::menusShowMnemonicsAndShortcuts() {
    AppFixture fixture;
    CMainFrame& frame = fixture.frame();
    QStringList titles;
    for (QAction* menu : frame.menuBar()->actions()) {
        titles.append(menu->text());
        // Within a menu each letter chooses one item.
        QStringList letters;
        for (QAction* item : menu->menu()->actions()) {
            const qsizetype mark = item->text().indexOf(QLatin1Char('&'));
            // The greyed placeholder is left out because a disabled item cannot be chosen by its
            // letter, and items without a mark have no letter to compare.
            if (!item->isSeparator() && item->isEnabled() && mark >= 0) {
                // The letter is the one character after the mark: "画像を開く(&O)" gives "O" and "調整
                // &2" gives "2".
                letters.append(item->text().mid(mark + 1, 1));
            }
        }
        // A set drops duplicates, so its size falls below the list's as soon as two items of one
        // menu share a letter.
        QCOMPARE(QSet<QString>(letters.begin(), letters.end()).size(), letters.size());
    }
    QCOMPARE(titles, (QStringList{"ファイル(&F)", "編集(&E)", "調整の保存(&S)", "調整の読込(&L)",
                                  "印刷向け(&P)", "表示(&V)", "ヘルプ(&H)"}));
    QCOMPARE(frame.action(Command::OpenPicture)->text(), QStringLiteral("画像を開く(&O)"));
    QCOMPARE(frame.action(Command::SavePageWithPicture)->text(),
             QStringLiteral("ぬり絵保存(原画付)(&W)"));
    QCOMPARE(frame.action(Command::LoadPreset2)->text(), QStringLiteral("調整 &2"));
    QCOMPARE(frame.action(Command::ToggleToolBar)->text(), QStringLiteral("ツールバー(&T)"));

    const std::pair<Command, QKeySequence> shortcuts[] = {
        {Command::OpenPicture, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {Command::SavePage, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {Command::Print, QKeySequence(Qt::CTRL | Qt::Key_P)},
        {Command::Exit, QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {Command::ShowManual, QKeySequence(Qt::Key_F1)},
    };
    // The loop over the table proves that the listed commands have their keys. This count over the
    // menus' items proves that no further item has gained one, so a new shortcut needs both a
    // table row and a higher count.
    int withShortcut = 0;
    for (const auto& [command, keys] : shortcuts) {
        QCOMPARE(frame.action(command)->shortcut(), keys);
    }
    for (QAction* menu : frame.menuBar()->actions()) {
        for (QAction* item : menu->menu()->actions()) {
            withShortcut += item->shortcut().isEmpty() ? 0 : 1;
        }
    }
    QCOMPARE(withShortcut, 5);
    // The tool bar's tips stay the commands' names.
    QCOMPARE(frame.action(Command::OpenPicture)->toolTip(), QStringLiteral("画像を開く"));
}

// The steps build on each other: the opened picture supplies the page to print and save, saving
// closes it again, and Ctrl+Q therefore comes last, when there is no page left to ask about.
void ShellTest::shortcutsGiveTheirCommands() {
    AppFixture fixture;
    CMainFrame& frame = fixture.frame();
    frame.activateWindow();
    // Qt gives key shortcuts to the active window, so without this wait the first key press could
    // be lost.
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    auto press = [&frame](QKeyCombination keys) {
        QTest::keyClick(&frame, keys.key(), keys.keyboardModifiers());
        Settle();
    };

    // Ctrl+O: the open dialog, then the picture.
    fixture.chosenFile = WriteCheckerPicture(fixture.path("a.bmp"), 40, 30);
    press(Qt::CTRL | Qt::Key_O);
    QVERIFY(fixture.doc().HasPage());
    // Ctrl+P: the print dialog.
    int printDialogs = 0;
    // The comma expression counts the call and then returns false, so no real dialog has to be
    // answered during the test.
    fixture.app().printing().printDialogHook = [&](QPrinter&) { return ++printDialogs, false; };
    press(Qt::CTRL | Qt::Key_P);
    QCOMPARE(printDialogs, 1);
    // F1: the manual.
    QTemporaryDir manuals;
    // An empty file is enough, since the test looks only at whether an address is opened and not
    // at the content. The temporary folder must outlive the F1 press because its destructor
    // deletes it.
    QFile manual(manuals.filePath("nurie_manual.pdf"));
    QVERIFY(manual.open(QIODevice::WriteOnly));
    manual.close();
    // The list is replaced, not extended, so a manual installed on the machine cannot influence
    // the result.
    frame.view()->manualFolders = {manuals.path()};
    press(Qt::Key_F1);
    QCOMPARE(fixture.openedUrls.size(), std::size_t{1});
    // Ctrl+S: the page is saved and the picture closed.
    press(Qt::CTRL | Qt::Key_S);
    // The saved page lies beside the picture and takes its name: a.bmp gives a_nri.jpg.
    QVERIFY(QFile::exists(fixture.path("a_nri.jpg")));
    QVERIFY(!fixture.doc().HasPicture());
    // Ctrl+Q: the end.
    press(Qt::CTRL | Qt::Key_Q);
    QVERIFY(!frame.isVisible());
}

void ShellTest::toolBarHasThirteenButtonsInOrder() {
    AppFixture fixture;
    QList<int> order;
    QStringList tips;
    // Marks a separator in the list of command numbers, so that one comparison checks both the
    // order of the buttons and their grouping.
    constexpr int kSeparator = -1;
    for (QAction* action : fixture.frame().toolBar()->actions()) {
        order.append(action->isSeparator() ? kSeparator : action->data().toInt());
        // Separators enter the order but not the tips, so the first list has 16 entries and the
        // second 13.
        if (!action->isSeparator()) {
            tips.append(action->toolTip());
            QVERIFY(!action->icon().isNull());
        }
    }
    const auto number = [](Command command) { return static_cast<int>(command); };
    QCOMPARE(order,
             (QList<int>{number(Command::OpenPicture), number(Command::ReadAdjData),
                         number(Command::SavePage), kSeparator, number(Command::DiscardPicture),
                         number(Command::ShowEnlarged), number(Command::CreatePage),
                         number(Command::ToggleAutoCreate), number(Command::TogglePenPage),
                         kSeparator, number(Command::Print), number(Command::TogglePrintSource),
                         number(Command::PrintPreview), number(Command::PrintSetup), kSeparator,
                         number(Command::ShowManual)}));
    // The tips are spelled out because they need not equal the menu texts: the automatic mode is
    // "自動作成モードの切替え" in the menu but "自動作成モードの切り替え" here.
    QCOMPARE(tips,
             (QStringList{"画像を開く", "調整データ読込", "ぬり絵保存", "原画中止",
                          "ぬり絵の拡大表示", "ぬり絵作成", "自動作成モードの切り替え",
                          "印刷向けの線の切り替え", "指定画像を印刷", "印刷の切替（ぬり絵←→原画）",
                          "印刷プレビュー", "プリンタの設定", "操作説明"}));
    QCOMPARE(fixture.frame().toolBar()->iconSize(), QSize(16, 15));
    // The enlarged view is on the tool bar only.
    for (QAction* menu : fixture.frame().menuBar()->actions()) {
        // The search compares action pointers, so it finds the command's own action whatever its
        // text is.
        QVERIFY(!menu->menu()->actions().contains(fixture.frame().action(Command::ShowEnlarged)));
    }
}

void ShellTest::toolBarToggleHidesBarAndKeepsWindowSize() {
    AppFixture fixture;
    CMainFrame& frame = fixture.frame();
    QAction* toggle = frame.action(Command::ToggleToolBar);
    QVERIFY(toggle->isCheckable());
    QVERIFY(toggle->isChecked());
    // Size and form position are taken before the first toggle, as both later checks compare
    // against the state with the bar shown.
    const QSize size = frame.size();
    const int formTop = frame.view()->y();
    toggle->trigger();
    Settle();
    QVERIFY(!frame.toolBar()->isVisible());
    QVERIFY(!toggle->isChecked());
    QCOMPARE(frame.size(), size);
    // With the outer size unchanged, the room of the hidden bar goes to the form's side of the
    // window: the view moves up.
    QVERIFY(frame.view()->y() < formTop);
    toggle->trigger();
    Settle();
    QVERIFY(frame.toolBar()->isVisible());
    QVERIFY(toggle->isChecked());
}

void ShellTest::windowShowsTheWholeFormBelowItsBars() {
    AppFixture fixture;
    CMainFrame& frame = fixture.frame();
    // The window has to fit a screen of 1024 by 768 at its starting size.
    QVERIFY(frame.width() <= 1024 && frame.height() <= 768);
    // The whole form is below the menu and tool bar and above the status bar, inside the window.
    QVERIFY(frame.view()->geometry().top() >= frame.toolBar()->geometry().bottom());
    // QRect::bottom() is the last row inside the rectangle, so a strict comparison means that the
    // view and the status bar share no row. For the same reason the status bar's bottom must be
    // less than the window's height.
    QVERIFY(frame.view()->geometry().bottom() < frame.statusBar()->geometry().top());
    QVERIFY(frame.statusBar()->geometry().bottom() < frame.height());
    QVERIFY(frame.view()->height() >= frame.view()->formSize().height());
}

void ShellTest::recentFilesListNewestFirstAndPersist() {
    QString config;
    QStringList expected;
    {
        AppFixture fixture;
        const QString a = WriteCheckerPicture(fixture.path("a.bmp"), 40, 30);
        const QString b = WriteCheckerPicture(fixture.path("b.bmp"), 40, 30);
        fixture.openByCommand(a);
        // Opening b over the unsaved page of a raises the save question, and No lets the open go
        // on.
        fixture.answers = {Answer::No};
        fixture.openByCommand(b);
        expected = QStringList{b, a};
        QCOMPARE(fixture.frame().recentFiles(), expected);
        const QStringList entries = EntriesOf(MenuTitled(fixture.frame(), "ファイル"));
        // The entries begin where the placeholder stood, at index 12. Two files fill 12 and 13,
        // which moves the following separator from 13 to 14.
        QCOMPARE(entries.mid(12, 3), (QStringList{"&1 " + b, "&2 " + a, "-"}));
        // The stored list is read while the first application still exists, so it has to be
        // written when a picture is opened and not first at exit.
        QSettings stored(fixture.configDir() + "/orvane.conf", QSettings::IniFormat);
        QCOMPARE(stored.value("RecentFileList/File1").toString(), b);
        QCOMPARE(stored.value("RecentFileList/File2").toString(), a);

        // Another start with the same settings shows the same list.
        COrvaneApp again(fixture.configDir());
        // The second application is not set up by the fixture, so it needs its own message hook;
        // this one drops what it gets.
        again.host().messageHook = [](std::string_view) {};
        again.InitInstance({});
        QCOMPARE(again.mainFrame()->recentFiles(), expected);
    }
}

void ShellTest::recentFileEntryOpensLikeOpenCommand() {
    AppFixture fixture;
    const QString a = WriteCheckerPicture(fixture.path("a.bmp"), 40, 30);
    const QString b = WriteCheckerPicture(fixture.path("b.bmp"), 40, 30);
    fixture.openByCommand(a);
    fixture.answers = {Answer::No};
    fixture.openByCommand(b);
    // The entry for a: the save question first, then a is open with its page.
    fixture.answers = {Answer::No};
    // The two opens above have already asked, so the record is emptied to leave just the question
    // raised by the menu entry.
    fixture.questions.clear();
    // The list is b, a at this point, so index 12 is b and index 13 is a.
    MenuTitled(fixture.frame(), "ファイル")->actions().at(13)->trigger();
    Settle();
    QCOMPARE(fixture.questions,
             std::vector<std::string>{std::string(messages::kAskSaveBeforeOpen)});
    QCOMPARE(QString::fromStdString(fixture.doc().picturePath().string()), a);
    QVERIFY(fixture.doc().HasPage());
    QCOMPARE(fixture.frame().windowTitle(), QStringLiteral("Orvane : a.bmp"));
    // Opening a listed file moves it to the top instead of listing it twice, which puts b at index
    // 13 for the next step.
    QCOMPARE(fixture.frame().recentFiles(), (QStringList{a, b}));

    // An entry whose file is gone leaves the list after the reader's notice.
    QFile::remove(b);
    fixture.answers = {Answer::No};
    MenuTitled(fixture.frame(), "ファイル")->actions().at(13)->trigger();
    Settle();
    QCOMPARE(fixture.frame().recentFiles(), QStringList{a});
}

void ShellTest::recentFilesHoldOnlyPicturesThatWereRead() {
    AppFixture fixture;
    const QString config = fixture.configDir();
    const QString cat = WriteCheckerPicture(fixture.path("CAT.BMP"), 40, 30);
    const QString coffee = WriteCheckerPicture(fixture.path("coffee.bmp"), 40, 30);
    const QString adj = fixture.path("values.adj");
    QVERIFY(orvane::adjust::WriteAdjFile(adj.toStdString(), 20, 200));
    // The copies hold the same readable BMP data, so any refusal of .gif and .jpeg2 comes from the
    // name. The .png copy has an accepted name and fails later, in the reader.
    QFile::copy(cat, fixture.path("photo.gif"));
    QFile::copy(cat, fixture.path("camera.jpeg2"));
    QFile::copy(cat, fixture.path("photo.png"));
    fixture.openByCommand(cat);
    const QStringList expected{cat};
    QCOMPARE(fixture.frame().recentFiles(), expected);

    // An ADJ file dropped on the open picture loads values and opens nothing.
    DropFiles(fixture.view(), {adj});
    // The value 20 written to the ADJ file has arrived, which shows that the drop was handled and
    // not merely ignored.
    QCOMPARE(fixture.doc().values().pattern, 20);
    QCOMPARE(fixture.frame().recentFiles(), expected);
    // Names the open refuses, whether dropped or typed into the dialog.
    DropFiles(fixture.view(), {fixture.path("photo.gif")});
    fixture.openByCommand(fixture.path("camera.jpeg2"));
    QCOMPARE(fixture.messages.back(), std::string(messages::kUnsupportedFileType));
    QCOMPARE(fixture.frame().recentFiles(), expected);
    // A BMP file named .png: the PNG reader refuses it, and it is not listed.
    fixture.answers = {Answer::No};
    // The count is the index of the next message. The check after the drop makes sure that one
    // exists before it is read, and it allows further messages to follow it.
    const std::size_t before = fixture.messages.size();
    DropFiles(fixture.view(), {fixture.path("photo.png")});
    QVERIFY(fixture.messages.size() > before);
    QCOMPARE(fixture.messages[before], std::string(messages::kPngOpenFailed));
    QCOMPARE(fixture.frame().recentFiles(), expected);
    fixture.answers = {Answer::No};
    // Opens CAT.BMP again so that there is an unsaved page for the Cancel step; a repeated open
    // must not add a second entry.
    fixture.openByCommand(cat);
    // Another picture over the unsaved page, and Cancel: CAT.BMP stays open and on top.
    fixture.answers = {Answer::Cancel};
    fixture.openByCommand(coffee);
    QCOMPARE(fixture.questions.back(), std::string(messages::kAskSaveBeforeOpen));
    QCOMPARE(fixture.frame().windowTitle(), QStringLiteral("Orvane : CAT.BMP"));
    QCOMPARE(fixture.frame().recentFiles(), expected);
    // A picture that cannot be read.
    fixture.answers = {Answer::No};
    fixture.openByCommand(fixture.path("missing.bmp"));
    // The answer No gave up the old picture before the read failed, so nothing is open now, yet
    // the list keeps CAT.BMP.
    QVERIFY(!fixture.doc().HasPicture());
    QCOMPARE(fixture.frame().recentFiles(), expected);
    QSettings stored(config + "/orvane.conf", QSettings::IniFormat);
    QCOMPARE(stored.value("RecentFileList/File1").toString(), cat);
    QVERIFY(!stored.contains("RecentFileList/File2"));

    // A list stored by an earlier version may hold an ADJ file: it is not offered.
    stored.setValue("RecentFileList/File1", adj);
    stored.setValue("RecentFileList/File2", cat);
    // Writes the changed entries out before the second application loads the list.
    stored.sync();
    COrvaneApp again(config);
    again.host().messageHook = [](std::string_view) {};
    again.InitInstance({});
    // Leaving out the ADJ file in File1 moves the picture from File2 to the top and leaves no gap.
    QCOMPARE(again.mainFrame()->recentFiles(), expected);
}

void ShellTest::commandLinePictureOpensAtOnce() {
    // The picture must exist before the fixture starts the application with it as an argument, so
    // it cannot lie in the fixture's own folder, whose path is known only afterwards.
    QTemporaryDir folder;
    const QString picture = WriteCheckerPicture(folder.filePath("cat.bmp"), 40, 30);
    AppFixture fixture({picture});
    QVERIFY(fixture.doc().HasPage());
    QCOMPARE(fixture.frame().windowTitle(), QStringLiteral("Orvane : cat.bmp"));
    QCOMPARE(fixture.frame().recentFiles(), QStringList{picture});
    QVERIFY(fixture.frame().action(Command::SavePage)->isEnabled());
}

void ShellTest::exitCommandAsksAndEnds_data() {
    QTest::addColumn<bool>("withPage");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("ends");
    // The -1 is no answer at all: the test reads this column only when there is a page.
    QTest::newRow("no page, no question") << false << -1 << true;
    QTest::newRow("page, No") << true << static_cast<int>(Answer::No) << true;
    QTest::newRow("page, Cancel") << true << static_cast<int>(Answer::Cancel) << false;
}

void ShellTest::exitCommandAsksAndEnds() {
    QFETCH(bool, withPage);
    QFETCH(int, answer);
    QFETCH(bool, ends);
    AppFixture fixture;
    if (withPage) {
        fixture.openByCommand(WriteCheckerPicture(fixture.path("a.bmp"), 40, 30));
        fixture.answers = {static_cast<Answer>(answer)};
    }
    QVERIFY(fixture.frame().isVisible());
    fixture.trigger(Command::Exit);
    // The same count is taken again after the visibility check, so the single question is known to
    // come from the command and not from the closing window as well.
    QCOMPARE(fixture.questions.size(), std::size_t{withPage ? 1u : 0u});
    if (withPage) {
        QCOMPARE(fixture.questions.front(), std::string(messages::kAskSaveBeforeExit));
    }
    // The window closes without asking a second time.
    QCOMPARE(fixture.frame().isVisible(), !ends);
    QCOMPARE(fixture.questions.size(), std::size_t{withPage ? 1u : 0u});
}

void ShellTest::closeBoxAsksSaveModified() {
    AppFixture fixture;
    fixture.openByCommand(WriteCheckerPicture(fixture.path("a.bmp"), 40, 30));
    fixture.answers = {Answer::Cancel};
    // QWidget::close() returns false when the window refuses the close event, which is how Cancel
    // shows here.
    QVERIFY(!fixture.frame().close());
    QVERIFY(fixture.frame().isVisible());
    QCOMPARE(fixture.questions.back(), std::string(messages::kAskSaveBeforeExit));
    fixture.answers = {Answer::No};
    QVERIFY(fixture.frame().close());
    // After No the window closes and the picture is dropped with it, unsaved.
    QVERIFY(!fixture.doc().HasPicture());
}

void ShellTest::aboutButtonsOpenAddressesFromSettings() {
    AppFixture fixture;
    // Built before any address is stored, so this dialog must fall back to the defaults; the
    // second one is built after the two values are set.
    CAboutDlg defaults(fixture.app().host(), fixture.app().settings());
    QCOMPARE(defaults.homePageUrl, QString::fromUtf8(kDefaultHomePageUrl));
    QCOMPARE(defaults.authorPageUrl, QString::fromUtf8(kDefaultAuthorPageUrl));
    QVERIFY(defaults.windowTitle() == QStringLiteral("バージョン情報"));

    fixture.app().settings().setValue("About/HomePage", "https://home.test/");
    fixture.app().settings().setValue("About/AuthorPage", "https://author.test/");
    CAboutDlg about(fixture.app().host(), fixture.app().settings());
    about.show();
    fixture.messages.clear();
    QTest::mouseClick(about.homePageButton(), Qt::LeftButton);
    QCOMPARE(fixture.openedUrls.back(), QUrl("https://home.test/"));
    QVERIFY(fixture.messages.empty());
    // From here on opening an address counts as failed. The address is still handed over, then the
    // notice appears and the dialog stays open.
    fixture.urlsOpen = false;
    QTest::mouseClick(about.authorPageButton(), Qt::LeftButton);
    QCOMPARE(fixture.openedUrls.back(), QUrl("https://author.test/"));
    QCOMPARE(fixture.messages, std::vector<std::string>{std::string(messages::kCannotOpenWebPage)});
    QVERIFY(about.isVisible());
}

namespace {

// A page block of one colour, bottom-up rows.
std::vector<std::uint8_t> SolidPage(int w, int h, QColor colour) {
    const std::size_t stride = static_cast<std::size_t>(orvane::picture::StrideFor(w));
    // Rows are stride bytes apart, which can be more than 3 * w; bytes beyond the last pixel keep
    // the 0 they are given here.
    std::vector<std::uint8_t> bits(stride * static_cast<std::size_t>(h), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = bits.data() + static_cast<std::size_t>(y) * stride + 3 * x;
            // Each pixel takes three bytes in the order blue, green, red, so the pixel at x = 2
            // starts at byte 6 of its row.
            p[0] = static_cast<std::uint8_t>(colour.blue());
            p[1] = static_cast<std::uint8_t>(colour.green());
            p[2] = static_cast<std::uint8_t>(colour.red());
        }
    }
    return bits;
}

}  // namespace

void ShellTest::enlargedViewFitsPageBottomLeft_data() {
    QTest::addColumn<double>("relativeW");
    QTest::addColumn<double>("relativeH");
    // The factors multiply the frame pane's own size, so the shapes hold for any dialog size. With
    // a pane of 400 by 300 the rows give pages of 800 by 150, 100 by 450, 400 by 300 and 40 by 24.
    QTest::newRow("wide") << 2.0 << 0.5;
    QTest::newRow("tall") << 0.25 << 1.5;
    QTest::newRow("frame's shape") << 1.0 << 1.0;
    QTest::newRow("small, enlarged") << 0.1 << 0.08;
}

void ShellTest::enlargedViewFitsPageBottomLeft() {
    QFETCH(double, relativeW);
    QFETCH(double, relativeH);
    const QColor colour(10, 200, 90);
    BigDisp dialog;
    const QRect frame = dialog.framePaneGeometry();
    const int w = static_cast<int>(frame.width() * relativeW);
    const int h = static_cast<int>(frame.height() * relativeH);
    const std::vector<std::uint8_t> bits = SolidPage(w, h, colour);
    // The dialog receives a bare pointer, so the block must stay alive and unchanged until grab()
    // has painted it.
    dialog.pageBits = bits.data();
    dialog.pictureWidth = w;
    dialog.pictureHeight = h;
    dialog.caption = QStringLiteral("ぬり絵拡大画像 : x.bmp");
    dialog.show();
    const QImage shot = dialog.grab().toImage();
    // The expected size comes from the same function for the same pane and page; what the test
    // adds is that the painted pixels really cover that area.
    const Fit fit = FitPicture(frame.width(), frame.height(), w, h);
    QCOMPARE(dialog.fit().drawWidth, fit.drawWidth);
    // bottom() + 1 is the first row below the pane, so subtracting the height makes the page stand
    // on the pane's lower edge. For a pane with rows 10 to 309 and a page 75 high, the top is 310
    // - 75 = 235.
    QCOMPARE(
        BoundsOf(shot, frame, colour.rgb()),
        QRect(frame.left(), frame.bottom() + 1 - fit.drawHeight, fit.drawWidth, fit.drawHeight));
    QCOMPARE(dialog.windowTitle(), dialog.caption);
}

void ShellTest::enlargedViewClosesEveryWay_data() {
    QTest::addColumn<QString>("way");
    // The text serves both as the row's name and as the value that the test branches on, so the
    // spelling must match there.
    for (const char* way : {"button", "right click", "double click", "Esc", "close box"}) {
        QTest::newRow(way) << QString::fromLatin1(way);
    }
}

void ShellTest::enlargedViewClosesEveryWay() {
    QFETCH(QString, way);
    BigDisp dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The mouse ways need a point on the picture area, away from the button.
    const QPoint inside = dialog.framePaneGeometry().center();
    if (way == "button") {
        QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
    } else if (way == "right click") {
        // Only the press is sent, without a release, so the view has to close on the press itself.
        QTest::mousePress(&dialog, Qt::RightButton, {}, inside);
    } else if (way == "double click") {
        QTest::mouseDClick(&dialog, Qt::LeftButton, {}, inside);
    } else if (way == "Esc") {
        QTest::keyClick(&dialog, Qt::Key_Escape);
    } else {
        // This branch takes "close box" and also any text that the branches above do not name, so
        // a new way needs a branch of its own.
        dialog.close();
    }
    QVERIFY(!dialog.isVisible());
    // Every way ends as Rejected, so a caller cannot tell them apart by the result.
    QCOMPARE(dialog.result(), static_cast<int>(QDialog::Rejected));
}

// Supplies main(), which creates the application object and runs the slots. The moc output is
// included below because a class with Q_OBJECT that is declared in a .cpp file needs it in the
// same file.
QTEST_MAIN(ShellTest)
#include "shell_test.moc"
