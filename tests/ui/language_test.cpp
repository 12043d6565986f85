// SPDX-License-Identifier: GPL-3.0-or-later
// The window in the user's language: its texts in Japanese byte for byte as written, or in
// English; Qt's own dialogs in the same language; no text cut short by its control; the choice
// in the language menu kept for the next start. CTest runs this under several locales and says
// which language it expects in ORVANE_EXPECTED_LANGUAGE ("ja" or "en").

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <functional>

#include "ui/about_dlg.h"
#include "ui/big_disp.h"
#include "ui/form_font.h"
#include "ui/form_widgets.h"
#include "ui/translation.h"
#include "ui_fixture.h"

using namespace orvane::ui;
using namespace orvane::ui::testing;
using orvane::document::Answer;
using orvane::presenter::Command;

namespace {

// An unset variable, or any value but exactly "en", counts as Japanese, so a run without CTest
// expects the Japanese texts.
bool ExpectEnglish() {
    return qEnvironmentVariable("ORVANE_EXPECTED_LANGUAGE") == QLatin1String("en");
}

// The texts of a menu's items, "-" for a separator.
QString ItemsOf(const QMenu* menu) {
    // Order and mnemonic marks are both kept in the result: an item, a separator and another item
    // give "&A|-|&B". A moved item or a changed mnemonic therefore fails the comparison just as a
    // wrong word does.
    QStringList items;
    for (const QAction* action : menu->actions()) {
        items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return items.join(QLatin1Char('|'));
}

// The index counts the titles as the "menu bar" entry below lists them: 0 is File, 2 and 3 are the
// preset menus, 6 is Help. A title without a submenu would give null here, which ItemsOf and its
// callers do not check for.
QMenu* MenuAt(CMainFrame& frame, int index) {
    return frame.menuBar()->actions().at(index)->menu();
}

// The questions, then the notices, that the program showed after `act`, one after the other.
QString Said(AppFixture& fixture, const std::function<void()>& act) {
    // Both lists are emptied first so that only what `act` brings about is returned. One Cancel is
    // put in as the answer, which the entries about unsaved pages rely on: the question is
    // recorded and the action behind it is called off.
    fixture.messages.clear();
    fixture.questions.clear();
    fixture.answers = {Answer::Cancel};
    act();
    Settle();
    QStringList said;
    // Questions are put before notices whatever their order in time, while each list keeps its own
    // order. Two notices "a" and "b" give "a + b"; silence gives "(nothing)", so that an action
    // that says nothing is readable in the failure report.
    for (const auto* texts : {&fixture.questions, &fixture.messages}) {
        for (const std::string& text : *texts) {
            said.append(QString::fromStdString(text));
        }
    }
    return said.isEmpty() ? QStringLiteral("(nothing)") : said.join(QStringLiteral(" + "));
}

// The file name is part of the expected window title and of the enlarged view's title, so it
// cannot be changed here alone. Opening is also enough to leave an unsaved page: the entries for
// discarding and quitting go straight from this call to the question about saving.
QString OpenPicture(AppFixture& fixture) {
    const QString picture = WriteCheckerPicture(fixture.path("cat.bmp"), 40, 30);
    fixture.openByCommand(picture);
    return picture;
}

// The window as it starts, without starting it again: no picture, the page as the print
// target, the manual's folders, no hooks, nothing said or to answer. A text that changes what
// outlives a picture (the language chosen) is read last.
void StartAgain(AppFixture& fixture, const QStringList& manualFolders) {
    // Undoes what the entries of ProgramTexts change, so that an entry reads the same text
    // wherever it stands in the table. An entry that changes something else needs its reset added
    // here.
    fixture.doc().ClosePicture();
    fixture.doc().setPrintsPage(true);
    fixture.view().logic().selectPrintTarget();
    fixture.view().manualFolders = manualFolders;
    // The hook set by the entry for the preview's button holds a reference to a local variable of
    // that entry. It has to be gone before another preview could call it.
    fixture.app().printing().previewHook = nullptr;
    fixture.chosenFile.clear();
    Settle();
    // The lists are emptied only after the window has settled, so that nothing the steps above
    // cause to be said is counted as part of the next text.
    fixture.messages.clear();
    fixture.questions.clear();
    fixture.answers.clear();
}

// One text of the program: where it is read, and what it says in each language.
struct ProgramText {
    // Only names the entry in the failure report; it is not compared with anything.
    const char* where;
    const char* japanese;
    const char* english;
    // Brings the window into the state that shows the text and returns it. It may open pictures,
    // set hooks or choose files, because StartAgain runs before the next entry; it has to open its
    // own picture if it needs one.
    std::function<QString(AppFixture&)> read;
};

// Compared character by character, so the full-width digit and spaces and the number of blank
// lines count. The pieces of the literal join with nothing between them: a line breaks only where
// "\n" is written.
const char kGuide1[] =
    "操作説明　１\n\nぬり絵にしたい画像(JPG、PNG、HEIC、AVIF、WebP、TIFF、BMP)をドロップ又は"
    "「開く」ボタンで入力すると、"
    "ぬり絵が作成されます。\n\n\n必要があれば、スライダーを使って絵柄の細かさと濃さを調整して、"
    "ツールバーの「作成」ボタンを押して下さい。\n調整は、何度でもやり直すことが出来ます。\n\n\n"
    "ぬり絵が完成したら、「ぬり絵保存」ボタンを押して下さい。\n"
    "画像表示が消えて次の画像を入力することが出来ます。\n\n\n"
    "「ぬり絵保存」ではJPGファイルと調整データ(ADJ)が保存されます。";
const char kGuide1English[] =
    "How to use  1\n\nDrop a picture (JPG, PNG, HEIC, AVIF, WebP, TIFF or BMP) here, or open one "
    "with the Open Picture button, "
    "and its coloring page is made.\n\nIf needed, set how fine and how dark the lines are with the "
    "sliders, then press Create Page on the toolbar. You can adjust as often as you like.\n\n"
    "When the page is done, press Save Page. The pictures are cleared, ready for the next one.\n\n"
    "Save Page saves a JPG file and the adjustment data (ADJ).";
const char kGuide2[] =
    "操作説明　２\n\n画像ごとに調整データ(ADJ)"
    "は変化します。調整データは、保存／読み出しが出来ます。"
    "ドロップも可能です。\n\n\n「ぬり絵保存」して、次の画像をドロップすると、"
    "直前と同じ調整データが使用されます。\n必要に応じて、保存してある調整データを使うか、"
    "スライダーを調整してぬり絵を作成して下さい。\n\n\n「原画中止」ボタンを押すと、"
    "次の画像を入力出来ます。";
const char kGuide2English[] =
    "How to use  2\n\nEach picture has its own adjustment data (ADJ). Adjustment data can be "
    "saved, loaded, and dropped here.\n\nAfter Save Page, the next picture you drop is made with "
    "the same adjustment data. If needed, load saved adjustment data or move the sliders, then "
    "create the page.\n\nPress Discard Picture to open the next picture without saving.";

const std::vector<ProgramText>& ProgramTexts() {
    // Built at the first call and kept. The functions take the fixture as an argument and capture
    // none, so the table does not depend on a window that may be gone. New entries go before the
    // last one, whose change of language StartAgain does not undo.
    static const std::vector<ProgramText> texts{
        // The menus, their mnemonics marked.
        {"menu bar",
         "ファイル(&F)|編集(&E)|調整の保存(&S)|調整の読込(&L)|印刷向け(&P)|表示(&V)|ヘルプ(&H)",
         "&File|&Edit|&Save Preset|&Load Preset|&Paper|&View|&Help",
         [](AppFixture& f) {
             QStringList titles;
             for (const QAction* menu : f.frame().menuBar()->actions()) {
                 titles.append(menu->text());
             }
             return titles.join(QLatin1Char('|'));
         }},
        {"File menu",
         "画像を開く(&O)|調整データ読込(&A)|ぬり絵保存(&S)|ぬり絵保存(原画付)(&W)|PDFに保存(&D)|"
         "SVGで保存(&G)|-|"
         "指定画像を印刷(&P)|印刷の切替（ぬり絵←→原画）(&T)|印刷プレビュー(&V)|"
         "プリンタの設定(&R)|-|最近使ったファイル|-|ぬり絵の終了(&X)",
         "&Open Picture...|Load &Adjustment Data...|&Save Page|Save Page &with Picture|"
         "Save as P&DF|Save as SV&G|-|"
         "&Print...|Switch Prin&t: Page ↔ Picture|Print Pre&view|P&rinter Setup...|-|"
         "Recent Pictures|-|&Quit",
         [](AppFixture& f) { return ItemsOf(MenuAt(f.frame(), 0)); }},
        {"Edit menu", "原画中止(&D)|-|ぬり絵作成(&C)|自動作成モードの切替え(&A)",
         "&Discard Picture|-|&Create Page|Create Page &Automatically",
         [](AppFixture& f) { return ItemsOf(MenuAt(f.frame(), 1)); }},
        {"preset menus", "調整 &1|調整 &2|調整 &3 / 調整 &1|調整 &2|調整 &3",
         "Preset &1|Preset &2|Preset &3 / Preset &1|Preset &2|Preset &3",
         [](AppFixture& f) {
             // Saving and loading offer the same items. The " / " between the two menus shows in a
             // failure report which of them differs.
             return ItemsOf(MenuAt(f.frame(), 2)) + " / " + ItemsOf(MenuAt(f.frame(), 3));
         }},
        {"paper menu",
         "印刷向けの線(&P)|-|細 (0.3 mm)(&F)|中 (0.5 mm)(&M)|太 (0.8 mm)(&B)|-|A&4|レター(&L)|"
         "B5 (&JIS)|A&3|A&5",
         "Lines for &Paper|-|&Fine (0.3 mm)|&Medium (0.5 mm)|&Bold (0.8 mm)|-|A&4|&Letter|"
         "B5 (&JIS)|A&3|A&5",
         [](AppFixture& f) { return ItemsOf(MenuAt(f.frame(), 4)); }},
        {"View menu", "ツールバー(&T)|言語(&L)", "&Toolbar|&Language",
         [](AppFixture& f) { return ItemsOf(MenuAt(f.frame(), 5)); }},
        // Each language by its own name, whatever the window speaks.
        {"language menu", "システムの言語(&S)|-|日本語|English",
         "&System Language|-|日本語|English",
         [](AppFixture& f) { return ItemsOf(f.frame().languageMenu()); }},
        {"Help menu", "操作説明(&M)|-|バージョン情報(&A)", "User's &Guide|-|&About Orvane",
         [](AppFixture& f) { return ItemsOf(MenuAt(f.frame(), 6)); }},
        {"tool tips",
         "画像を開く|調整データ読込|ぬり絵保存|原画中止|ぬり絵の拡大表示|ぬり絵作成|"
         "自動作成モードの切り替え|印刷向けの線の切り替え|指定画像を印刷|"
         "印刷の切替（ぬり絵←→原画）|印刷プレビュー|"
         "プリンタの設定|操作説明",
         "Open Picture|Load Adjustment Data|Save Page|Discard Picture|Enlarge Page|Create Page|"
         "Create Page Automatically|Switch Lines for Paper|Print|Switch Print: Page ↔ "
         "Picture|Print Preview|"
         "Printer Setup|User's Guide",
         [](AppFixture& f) {
             QStringList tips;
             for (const QAction* action : f.frame().toolBar()->actions()) {
                 if (!action->isSeparator()) {
                     // An action with no tool tip of its own gives its text without the mnemonic
                     // mark, so a button for which a tip was forgotten still appears here, under
                     // its menu text.
                     tips.append(action->toolTip());
                 }
             }
             return tips.join(QLatin1Char('|'));
         }},
        // The form.
        {"guide text 1", kGuide1, kGuide1English,
         [](AppFixture& f) { return f.view().guideText1()->text(); }},
        {"guide text 2", kGuide2, kGuide2English,
         [](AppFixture& f) { return f.view().guideText2()->text(); }},
        {"pattern slider", "細い  ←  輪郭線の調整  →  太い", "Thin  ←  Outlines  →  Thick",
         [](AppFixture& f) { return f.view().patternLabel()->text(); }},
        {"line-tone slider", "白い  ←    輪郭線の色合   →  黒い", "Light  ←  Line tone  →  Dark",
         [](AppFixture& f) { return f.view().toneLabel()->text(); }},
        {"progress bar", "進　　行　　割　　合", "Progress",
         [](AppFixture& f) { return f.view().progressLabel()->text(); }},
        {"buttons", "初期設定|色付け", "Reset|Color",
         [](AppFixture& f) {
             return f.view().resetButton()->text() + "|" + f.view().colorizeButton()->text();
         }},
        // The title names the picture the same way in every language.
        {"window title", "Orvane : cat.bmp", "Orvane : cat.bmp",
         [](AppFixture& f) {
             OpenPicture(f);
             return f.frame().windowTitle();
         }},
        // The dialogs.
        {"About box",
         "バージョン情報|写真からぬり絵を作るプログラムです。|"
         "フリーソフトウェアです（GNU GPL バージョン3以降）。|Orvaneのホームページを訪問する|"
         "Orvane配布所　作者のページを訪問する",
         "About Orvane|Turns photographs into coloring pages.|"
         "Free software (GNU GPL version 3 or later).|Visit the Orvane home page|"
         "Visit the author's download page",
         [](AppFixture& f) {
             CAboutDlg about(f.app().host(), f.app().settings());
             QStringList texts{about.windowTitle()};
             for (const QLabel* label : about.findChildren<QLabel*>()) {
                 // The version line is left out because its text changes with the version, and
                 // labels without text would only add empty parts. The others come in the order in
                 // which the dialog's children are found, so rearranging the labels can change the
                 // result.
                 if (!label->text().isEmpty() && !label->text().startsWith("Orvane Version")) {
                     texts.append(label->text());
                 }
             }
             texts.append(about.homePageButton()->text());
             texts.append(about.authorPageButton()->text());
             return texts.join(QLatin1Char('|'));
         }},
        {"enlarged view", "ぬり絵拡大画像|閉じる|ぬり絵拡大画像 : cat.bmp",
         "Enlarged page|Close|Enlarged page : cat.bmp",
         [](AppFixture& f) {
             OpenPicture(f);
             BigDisp dialog;
             // The dialog is built without a document, so its own title names no picture. The
             // title with the file name comes from EnlargedTitle, which is why the text has three
             // parts and a picture has to be open.
             return dialog.windowTitle() + "|" + dialog.findChild<QPushButton*>()->text() + "|" +
                    EnlargedTitle(f.doc());
         }},
        {"preview's own button", "閉じる", "Close",
         [](AppFixture& f) {
             OpenPicture(f);
             // Filled by the hook while the preview is up. If no preview appears it stays empty
             // and the comparison fails, so a hook that is not called cannot pass unnoticed.
             QString last;
             f.app().printing().previewHook = [&last](QPrintPreviewDialog& dialog) {
                 // The program's own button is expected as the last action of the preview's first
                 // tool bar. An action added after it would be read in its place.
                 last = dialog.findChild<QToolBar*>()->actions().constLast()->text();
             };
             f.trigger(Command::PrintPreview);
             return last;
         }},
        {"file dialogs",
         "画像ファイル(*.jpg;*.bmp;*.jpeg;*.jpe;*.jfif;*.png;*.webp;*.tif;*.tiff;*.heic;*.heif;"
         "*.avif)|調整ファイル(*.adj)",
         "Pictures (*.jpg;*.bmp;*.jpeg;*.jpe;*.jfif;*.png;*.webp;*.tif;*.tiff;*.heic;*.heif;"
         "*.avif)|Adjustment files (*.adj)",
         [](AppFixture&) {
             // The label, without the patterns the dialog hides.
             QStringList labels;
             for (FileKind kind : {FileKind::Picture, FileKind::Adjustment}) {
                 const QString filter = FileFilter(kind);
                 // The last " (" is the one to cut at, because the label has brackets of its own:
                 // "A (*.a) (*.a)" becomes "A (*.a)". Cutting at the first would leave just "A".
                 labels.append(filter.left(filter.lastIndexOf(QStringLiteral(" ("))));
             }
             return labels.join(QLatin1Char('|'));
         }},
        // Notices and questions.
        {"create without a picture", "先に、画像をドロップして下さい",
         "Drop or open a picture first.",
         [](AppFixture& f) { return Said(f, [&f] { f.app().doc().CreatePage(); }); }},
        {"enlarge without a page", "先に、塗り絵を作成して下さい", "Create the page first.",
         [](AppFixture& f) { return Said(f, [&f] { f.view().showEnlarged(); }); }},
        {"open a GIF file", "このファイル形式には対応していません。",
         "This type of file is not supported.",
         [](AppFixture& f) { return Said(f, [&f] { f.openByCommand(f.path("photo.gif")); }); }},
        {"open a PNG file that cannot be read",
         "PNG画像が開けません。 + 先に、画像をドロップして下さい",
         "The PNG file could not be read. + Drop or open a picture first.",
         [](AppFixture& f) { return Said(f, [&f] { f.openByCommand(f.path("missing.png")); }); }},
        {"open a picture that cannot be read",
         "画像が開けません。\n\nもう一度開き直すかプログラムを再起動して下さい。 + "
         "先に、画像をドロップして下さい",
         "The picture cannot be opened.\n\nOpen it again, or restart Orvane. + "
         "Drop or open a picture first.",
         [](AppFixture& f) { return Said(f, [&f] { f.openByCommand(f.path("missing.bmp")); }); }},
        {"load values from a picture", "調整データの読込専用です。",
         "Only adjustment files (.adj) can be loaded here.",
         [](AppFixture& f) {
             // A real picture that could be read, so the notice has to come from its being no
             // adjustment file and not from a failed reading.
             f.chosenFile = WriteCheckerPicture(f.path("a.bmp"), 8, 8);
             return Said(f, [&f] { f.trigger(Command::ReadAdjData); });
         }},
        {"switch printing", "原画 印刷に切り替えます", "The picture will be printed from now on.",
         [](AppFixture& f) { return Said(f, [&f] { f.trigger(Command::TogglePrintSource); }); }},
        {"composite saved", "原画付ぬり絵を保存しました。",
         "The page has been saved with its picture.",
         [](AppFixture& f) {
             // The expected text is the notice alone. Said puts questions first, so a question
             // about saving would stand in front of it and fail the comparison.
             OpenPicture(f);
             return Said(f, [&f] { f.trigger(Command::SavePageWithPicture); });
         }},
        {"open over an unsaved page", "ぬり絵を保存してから、画像を開きますか？",
         "Save the page before opening the picture?",
         [](AppFixture& f) {
             // The same file is opened twice: the first opening leaves an unsaved page, the second
             // has to ask about it. The path is captured by reference, which holds because Said
             // runs the function before this one returns.
             const QString picture = OpenPicture(f);
             return Said(f, [&f, &picture] { f.openByCommand(picture); });
         }},
        {"discard an unsaved page", "ぬり絵を保存してから、原画中止しますか？",
         "Save the page before discarding the picture?",
         [](AppFixture& f) {
             OpenPicture(f);
             return Said(f, [&f] { f.trigger(Command::DiscardPicture); });
         }},
        {"quit with an unsaved page", "ぬり絵を保存してから、終了しますか？",
         "Save the page before quitting?",
         [](AppFixture& f) {
             OpenPicture(f);
             return Said(f, [&f] { f.trigger(Command::Exit); });
         }},
        {"no manual",
         "操作説明書が見つかりません。\n次のフォルダーに置かれているはずです。\n\n/none",
         "The user's guide was not found.\nIt belongs in one of these folders:\n\n/none",
         [](AppFixture& f) {
             // The folder does not serve only to make the search fail: it is also the last line of
             // the expected notice, which lists the folders that were searched. StartAgain puts
             // the real list back.
             f.view().manualFolders = {QStringLiteral("/none")};
             return Said(f, [&f] { f.trigger(Command::ShowManual); });
         }},
        {"another language chosen", "表示する言語は、次回の起動から切り替わります。",
         "The new language takes effect the next time Orvane starts.",
         [](AppFixture& f) {
             // The entry that is not checked, whichever it is.
             for (QAction* item : f.frame().languageMenu()->actions()) {
                 if (!item->isSeparator() && !item->isChecked()) {
                     // Returning from inside the loop stops at the first such entry. Triggering a
                     // second one would choose yet another language and could add a second notice
                     // to the text.
                     return Said(f, [item] { item->trigger(); });
                 }
             }
             return QStringLiteral("(no other entry)");
         }},
    };
    return texts;
}

// A control of a form and its text, to be measured against the room the control gives it.
struct Control {
    // Names the control in the failure report.
    QString name;
    // Not owned. It belongs to the window or to a dialog, which has to live as long as the list of
    // controls is in use.
    QWidget* widget;
};

// Whether the text of `widget` fits: a label's lines within its rectangle, a button's label
// within the room its style leaves inside the frame. Returns an empty string, or what is cut.
QString Clipping(QWidget* widget) {
    // Metrics of the widget's own font, as a form and a dialog may use different ones. The three
    // branches below measure differently: a label by its lines, a multi-line button by its layout,
    // a plain button by one line.
    const QFontMetrics metrics(widget->font());
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        const QRect room = label->contentsRect();
        // Wrapping decides which side can overflow. Take a text 180 wide in a room 100 wide:
        // wrapped, it breaks into lines and fails only if the room is too low for them; as a
        // single line it needs 180 and fails by its width.
        const int flags = static_cast<int>(label->alignment()) |
                          (label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine);
        const QRect needed = metrics.boundingRect(room, flags, label->text());
        if (needed.width() > room.width() || needed.height() > room.height()) {
            return QStringLiteral("needs %1x%2 in %3x%4")
                .arg(needed.width())
                .arg(needed.height())
                .arg(room.width())
                .arg(room.height());
        }
        return {};
    }
    // Asked before the plain push button below, whose branch measures a single upright line and
    // would misjudge a label that is wrapped or turned.
    if (auto* button = dynamic_cast<MultiLineButton*>(widget)) {
        const QSize room = button->labelRoom().size();
        const ButtonLabelLayout layout = LayOutButtonLabel(button->text(), button->font(), room);
        // The layout gives the size along the direction of reading. A turned label of 60x12 takes
        // up 12x60 of the button, so its sides are swapped before they are compared with the room.
        const QSize needed = layout.turned ? layout.textSize.transposed() : layout.textSize;
        if (needed.width() > room.width() || needed.height() > room.height()) {
            return QStringLiteral("needs %1x%2 in %3x%4%5")
                .arg(needed.width())
                .arg(needed.height())
                .arg(room.width())
                .arg(room.height())
                .arg(layout.turned ? QStringLiteral(", turned") : QString());
        }
        return {};
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // The style tells how much is left inside the frame and margins. It works from the option,
        // which therefore has to hold the button's state, size and text first.
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // Marks are not drawn, so they must not be counted in the width. "&Close" becomes "Close";
        // in "A&&B" the first mark stays, since another follows it, and the second goes, which
        // leaves "A&B" as it is shown.
        const QString shown = QString(button->text()).remove(QRegularExpression("&(?!&)"));
        const int needed = metrics.horizontalAdvance(shown);
        if (needed > room.width() || metrics.height() > room.height()) {
            return QStringLiteral("needs %1 in %2").arg(needed).arg(room.width());
        }
        return {};
    }
    // Not empty, so a control of a kind that cannot be measured counts as a failure and is not
    // passed over.
    return QStringLiteral("not a label or a button");
}

}  // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the one of the same name. The class has no fields: each test starts the program for
// itself, so a test can be run alone.
class LanguageTest : public QObject {
    Q_OBJECT
private slots:
    void windowSpeaksTheUsersLanguage();
    void qtDialogsSpeakTheSameLanguage();
    void noJapaneseLeftInEnglish();
    void formFontFollowsTheLanguage();
    void noTextIsCutShort_data();
    void noTextIsCutShort();
    void englishLooksTheSameOnEveryDesktop();
    void fileDialogColumnsShowWholeValues();
    void anotherLanguageNeedsOnlyItsCatalogue_data();
    void anotherLanguageNeedsOnlyItsCatalogue();
    void choiceInMenuTakesEffectAtNextStart_data();
    void choiceInMenuTakesEffectAtNextStart();
};

void LanguageTest::windowSpeaksTheUsersLanguage() {
    const bool english = ExpectEnglish();
    // One window reads every text; between two, it is put back as it starts.
    AppFixture fixture;
    // Checked before the texts, because in the wrong language nearly all of them would differ and
    // hide the cause.
    QCOMPARE(fixture.app().language(), english ? QStringLiteral("en") : QStringLiteral("ja"));
    // Kept before the first text is read, since the entry about the manual overwrites the list.
    const QStringList manualFolders = fixture.view().manualFolders;
    QStringList wrong;
    for (const ProgramText& text : ProgramTexts()) {
        StartAgain(fixture, manualFolders);
        const QString shown = text.read(fixture);
        const QString expected = QString::fromUtf8(english ? text.english : text.japanese);
        if (shown != expected) {
            // Mismatches are gathered and not reported at once, so that one run lists all the
            // texts that differ.
            wrong.append(QStringLiteral("%1:\n  shown    %2\n  expected %3")
                             .arg(QString::fromUtf8(text.where), shown, expected));
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

void LanguageTest::qtDialogsSpeakTheSameLanguage() {
    const bool english = ExpectEnglish();
    AppFixture fixture;
    // The real question box, without the fixture's answers.
    fixture.app().host().questionHook = nullptr;
    QString caption;
    QStringList buttons;
    // Set up before the box is asked for, because asking does not return until the box is closed.
    // A failed QVERIFY inside the function leaves only that function; the lists then stay empty
    // and the comparisons after it fail as well.
    OnNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        caption = box->windowTitle();
        for (QAbstractButton* button : box->buttons()) {
            // The mnemonic as Japanese shows it, "はい(&Y)", or in place, "&Yes".
            buttons.append(button->text().remove(QRegularExpression("\\(&.\\)|&")));
        }
    });
    // Only the caption and the buttons are compared, so the language of this text does not matter.
    // The function above presses no button, and a box closed without a choice has to count as
    // Cancel.
    const Answer answer = fixture.app().host().askSaveFirst("ぬり絵を保存してから、終了しますか？");
    QCOMPARE(answer, Answer::Cancel);
    // Both lists are sorted, so the test is about which buttons there are and not about their
    // order, which can depend on the desktop's style.
    buttons.sort();
    QCOMPARE(caption, english ? QStringLiteral("Orvane") : QStringLiteral("ぬり絵"));
    QStringList expected =
        english ? QStringList{"Yes", "No", "Cancel"} : QStringList{"はい", "いいえ", "キャンセル"};
    expected.sort();
    QCOMPARE(buttons, expected);

    // The open dialog's labels.
    fixture.app().host().chooseFileHook = nullptr;
    QStringList labels;
    OnNextModal([&](QWidget* modal) {
        QVERIFY(qobject_cast<QFileDialog*>(modal) != nullptr);
        for (const char* name : {"lookInLabel", "fileNameLabel"}) {
            // These are the names of labels inside Qt's own file dialog. A native dialog has no
            // such labels, so this also depends on the program using Qt's dialog.
            labels.append(modal->findChild<QLabel*>(QLatin1String(name))->text());
        }
    });
    fixture.trigger(Command::OpenPicture);
    const QStringList expectedLabels = english ? QStringList{"Look in:", "File &name:"}
                                               : QStringList{"アドレス:", "ファイル名(&N):"};
    QCOMPARE(labels, expectedLabels);
}

void LanguageTest::noJapaneseLeftInEnglish() {
    if (!ExpectEnglish()) {
        QSKIP("the window speaks Japanese");
    }
    // Every text the window and its dialogs show, however it got there: a text shown without
    // being looked up in the catalogue stays Japanese.
    static const QRegularExpression japanese(
        QStringLiteral("[\\x{3040}-\\x{30FF}\\x{3400}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
    AppFixture fixture;
    // With a picture open, the texts that appear only with one, such as the title naming the file,
    // are looked at too.
    OpenPicture(fixture);
    CAboutDlg about(fixture.app().host(), fixture.app().settings());
    BigDisp enlarged;
    QStringList left;
    // The dialogs are built but not shown; their texts are there from construction. The search for
    // children goes through all levels, so controls nested in panels are found as well.
    for (QWidget* window : std::initializer_list<QWidget*>{&fixture.frame(), &about, &enlarged}) {
        QStringList texts{window->windowTitle()};
        for (const QAction* action : window->findChildren<QAction*>()) {
            // Japanese by its own name in the language menu.
            if (action->data().toString() != QLatin1String("ja")) {
                texts << action->text() << action->toolTip();
            }
        }
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            texts << label->text() << label->toolTip();
        }
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            texts << button->text() << button->toolTip();
        }
        for (const QMenu* menu : window->findChildren<QMenu*>()) {
            texts << menu->title();
        }
        for (const QToolBar* bar : window->findChildren<QToolBar*>()) {
            texts << bar->windowTitle();
        }
        for (const QString& text : texts) {
            // One character of kana, of the Chinese characters or of the full-width forms is
            // enough. The arrow in "Switch Print: Page ↔ Picture" lies outside these ranges and
            // may stay.
            if (text.contains(japanese)) {
                left.append(text);
            }
        }
    }
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
}

void LanguageTest::formFontFollowsTheLanguage() {
    AppFixture fixture;
    const QFont font = fixture.view().font();
    if (ExpectEnglish()) {
        // The desktop's font for its controls, which has the letters of every language.
        QCOMPARE(font, QApplication::font());
    } else {
        // This is the font asked for, not the one the system finds for it, so the test passes on a
        // machine without that font. value(0) gives an empty text for an empty list, which then
        // fails as a plain difference.
        QCOMPARE(font.families().value(0), QStringLiteral("ＭＳ Ｐゴシック"));
        QCOMPARE(font.pointSize(), 9);
    }
}

void LanguageTest::noTextIsCutShort_data() {
    QTest::addColumn<QString>("language");  // the language chosen in the menu
    // Empty stands for no stored choice, so the language comes from the environment.
    QTest::newRow("the desktop's language") << QString();
    // Also run where the desktop is Japanese: English texts then meet the fonts of a Japanese
    // desktop, which the first row does not cover.
    QTest::newRow("English chosen") << QStringLiteral("en");
}

void LanguageTest::noTextIsCutShort() {
    QFETCH(QString, language);
    AppFixture fixture({}, language);
    COrvaneView& view = fixture.view();
    // The window as measured, for a person to look at: tests/screenshots/ of the build folder.
    const QString shots = QStringLiteral(ORVANE_SCREENSHOT_DIR);
    QVERIFY(QDir().mkpath(shots));
    // Under LANG=en_US.UTF-8 the two rows write window-en_US.UTF-8.png and
    // window-en_US.UTF-8-en.png. Without the language in the name the second would overwrite the
    // first, and without LANG the runs under different locales would do the same.
    QVERIFY(fixture.frame().grab().save(shots + "/window-" + qEnvironmentVariable("LANG") +
                                        (language.isEmpty() ? QString() : "-" + language) +
                                        ".png"));
    CAboutDlg about(fixture.app().host(), fixture.app().settings());
    BigDisp enlarged;
    std::vector<Control> controls{
        {"guide text 1", view.guideText1()},
        {"guide text 2", view.guideText2()},
        {"pattern slider's text", view.patternLabel()},
        {"line-tone slider's text", view.toneLabel()},
        {"progress bar's text", view.progressLabel()},
        {"reset button", view.resetButton()},
        {"colorize button", view.colorizeButton()},
        {"enlarged view's close button", enlarged.findChild<QPushButton*>()},
    };
    for (QLabel* label : about.findChildren<QLabel*>()) {
        // A label without text has nothing to cut.
        if (!label->text().isEmpty()) {
            controls.push_back({"About box: " + label->text(), label});
        }
    }
    for (QPushButton* button : about.findChildren<QPushButton*>()) {
        controls.push_back({"About box: " + button->text(), button});
    }
    QStringList cut;
    for (const Control& control : controls) {
        // Clipping uses the widget without asking whether it is there, and findChild gives null
        // when the dialog has no such button.
        QVERIFY2(control.widget != nullptr, qPrintable(control.name));
        const QString clipping = Clipping(control.widget);
        if (!clipping.isEmpty()) {
            cut.append(control.name + ": " + clipping);
        }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

void LanguageTest::englishLooksTheSameOnEveryDesktop() {
    // The face an English desktop gives the desktop's font, as fontconfig's own tool finds it
    // in an English environment, whatever this one is.
    const QString desktopFamily = QApplication::font().family();
    QProcess match;
    QProcessEnvironment english = QProcessEnvironment::systemEnvironment();
    // These would override LANG. With LC_ALL=ja_JP.UTF-8 left in place, for example, the LANG set
    // below would have no effect and the tool would answer for a Japanese desktop.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE", "FC_LANG"}) {
        english.remove(QString::fromLatin1(name));
    }
    english.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    match.setProcessEnvironment(english);
    match.start(QStringLiteral("fc-match"),
                {QStringLiteral("--format=%{family[0]}"), desktopFamily});
    // Also false when the tool could not be started, so the test needs fc-match installed. Only
    // the first family name is asked for, as a font may carry its name in several languages.
    QVERIFY(match.waitForFinished());
    const QString face = QString::fromUtf8(match.readAllStandardOutput()).trimmed();
    QVERIFY(!face.isEmpty());

    AppFixture fixture({}, QStringLiteral("en"));
    QCOMPARE(fixture.app().language(), QStringLiteral("en"));
    const QFont font = fixture.view().font();
    // QFontInfo gives the face really used, while the font itself may only hold an alias such as
    // "Sans Serif". The form, the application and the menu bar are checked separately because each
    // can have a font of its own.
    QCOMPARE(QFontInfo(font).family(), face);
    QCOMPARE(QFontInfo(QApplication::font()).family(), face);
    QCOMPARE(QFontInfo(fixture.frame().menuBar()->font()).family(), face);
    // The form is laid out in that face's dialog units.
    QFont english9(face);
    // The size is taken over so that only the face can make a difference. The expected form size
    // is then worked out afresh from it: a form laid out with another face's measures fails even
    // if the names above agree.
    english9.setPointSizeF(font.pointSizeF());
    QCOMPARE(fixture.view().formSize(), DluRect(0, 0, 525, 294, BaseUnitsOf(english9)).size());
}

void LanguageTest::fileDialogColumnsShowWholeValues() {
    AppFixture fixture;
    // A folder with pictures, one of a long name, and an ADJ file, so that every column has
    // something to show.
    WriteCheckerPicture(fixture.path("cat.bmp"), 40, 30);
    WriteCheckerPicture(fixture.path("2024-05-03 school trip, the big old tree.bmp"), 40, 30);
    // The file object is a temporary, closed at the end of the statement, which leaves an empty
    // file. Only its name and type matter to the list.
    QFile(fixture.path("cat.adj")).open(QIODevice::WriteOnly);
    // The dialog starts in the folder of the picture opened last, as if it were this one.
    fixture.app().host().dialogFolder = fixture.path(QString());
    fixture.app().host().chooseFileHook = nullptr;
    const QString type =
        ExpectEnglish() ? QStringLiteral("BMP picture") : QStringLiteral("BMP画像");
    // These live outside the function because they are compared after the dialog has closed.
    QStringList cut;
    QString catType;
    bool looked = false;
    OnNextModal([&](QWidget* modal) {
        auto* view = modal->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(view != nullptr);
        looked = true;
        // What the dialog shows once it has read the folder (it reads it beside the window):
        // every column as wide as its values, and the types as the program calls its files, in
        // the window's language.
        auto read = [&] {
            // The function is called again and again while the folder is being read, so the
            // results of the earlier look are dropped first.
            cut.clear();
            catType.clear();
            const QAbstractItemModel* model = view->model();
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                // Found by name, since the place of a row depends on the sorting and on which
                // entries have arrived. Column 0 holds the name and column 2 the type.
                if (model->index(row, 0, view->rootIndex()).data().toString() == "cat.bmp") {
                    catType = model->index(row, 2, view->rootIndex()).data().toString();
                }
            }
            for (int column = 0; column < model->columnCount(); ++column) {
                // QTreeView makes sizeHintForColumn protected, while the base class has it public.
                // The call therefore goes through a pointer to the base class and still reaches
                // the tree view's own version.
                const QAbstractItemView* items = view;
                if (view->columnWidth(column) < items->sizeHintForColumn(column)) {
                    cut.append(model->headerData(column, Qt::Horizontal).toString());
                }
            }
            // The number of rows belongs to the condition: in a folder not read yet no column is
            // cut, and the columns alone would pass too early. Both pictures written above have to
            // be listed.
            return model->rowCount(view->rootIndex()) >= 2 && cut.isEmpty() && catType == type;
        };
        // Keeps handling events between the looks, so the folder can arrive in the meantime, and
        // gives up after ten seconds. The values of the last look then name the columns that are
        // still cut.
        QTRY_VERIFY_WITH_TIMEOUT(read(), 10000);
    });
    fixture.trigger(Command::OpenPicture);
    QVERIFY(looked);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    QCOMPARE(catType, type);
}

void LanguageTest::anotherLanguageNeedsOnlyItsCatalogue_data() {
    QTest::addColumn<QString>("choice");     // the language chosen in the menu
    QTest::addColumn<QByteArray>("locale");  // LANGUAGE in the environment
    QTest::newRow("chosen in the menu") << QStringLiteral("de") << QByteArray();
    // Only "de" has a catalogue, so the territory and the encoding have to be dropped from
    // "de_AT.UTF-8" to find it.
    QTest::newRow("Austrian German from the environment")
        << QStringLiteral("system") << QByteArray("de_AT.UTF-8");
}

void LanguageTest::anotherLanguageNeedsOnlyItsCatalogue() {
    QFETCH(QString, choice);
    QFETCH(QByteArray, locale);
    const QStringList folders{QStringLiteral(ORVANE_TEST_CATALOGUE_DIR),
                              QStringLiteral(ORVANE_TRANSLATIONS_DIR)};
    // Every catalogue found, by its language's own name.
    QStringList found;
    for (const Catalogue& catalogue : FindCatalogues(folders)) {
        found.append(catalogue.code + "=" + catalogue.name);
    }
    // The order counts too. Japanese is not among the catalogues, as the texts are written in it,
    // yet the language menu checked below has to offer it.
    QCOMPARE(found, (QStringList{"de=Deutsch", "en=English"}));

    const QByteArray saved = qgetenv("LANGUAGE");
    // Set before the program object is built, which settles its language then. It is put back
    // directly afterwards, ahead of the first comparison, because a failed comparison leaves the
    // function and later tests would inherit the value.
    qputenv("LANGUAGE", locale);
    QTemporaryDir config;
    {
        // The block ends the life of the settings object, which writes its values out, before the
        // program reads the same file.
        QSettings settings(config.filePath("orvane.conf"), QSettings::IniFormat);
        settings.setValue(QLatin1String(kLanguageKey), choice);
    }
    COrvaneApp app(config.path(), folders);
    qputenv("LANGUAGE", saved);
    QCOMPARE(app.language(), QStringLiteral("de"));
    // Takes the place of the message box, which would otherwise wait for someone to close it.
    app.host().messageHook = [](std::string_view) {};
    app.InitInstance({});
    CMainFrame& frame = *app.mainFrame();
    // Translated texts in German; a text the translator has not reached yet as written.
    QCOMPARE(frame.menuBar()->actions().at(0)->text(), QStringLiteral("&Datei"));
    QCOMPARE(frame.menuBar()->actions().at(1)->text(), QStringLiteral("編集(&E)"));
    QStringList languages;
    for (const QAction* item : frame.languageMenu()->actions()) {
        languages.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    // The first entry, for the system's language, is left out. After the separator comes Japanese,
    // then the languages of the catalogues in the order in which they were found.
    QCOMPARE(languages.mid(1), (QStringList{"-", "日本語", "Deutsch", "English"}));
    // Qt's own buttons in German too.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
}

void LanguageTest::choiceInMenuTakesEffectAtNextStart_data() {
    QTest::addColumn<QString>("stored");  // the choice the settings hold at the start
    QTest::addColumn<QString>("chosen");  // the entry chosen in the menu
    QTest::newRow("system, then English") << QString() << QStringLiteral("en");
    QTest::newRow("Japanese, then English") << QStringLiteral("ja") << QStringLiteral("en");
    QTest::newRow("English, then Japanese") << QStringLiteral("en") << QStringLiteral("ja");
    // An empty setting and "system" mean the same language. This row makes sure that going back to
    // the desktop's language is stored as a choice of its own.
    QTest::newRow("English, then the system's") << QStringLiteral("en") << QStringLiteral("system");
}

void LanguageTest::choiceInMenuTakesEffectAtNextStart() {
    QFETCH(QString, stored);
    QFETCH(QString, chosen);
    const QString environment = ExpectEnglish() ? QStringLiteral("en") : QStringLiteral("ja");
    // Turns a choice into the language the window should have. In a Japanese environment the last
    // row gives "en" for the first start and, from "system", "ja" for the second.
    auto speaks = [&environment](const QString& choice) {
        return choice.isEmpty() || choice == QLatin1String("system") ? environment : choice;
    };
    AppFixture fixture({}, stored);
    QCOMPARE(fixture.app().language(), speaks(stored));
    // Kept so that it can be compared again after the choice, when the running window must not
    // have changed.
    const QString fileMenu = fixture.frame().menuBar()->actions().front()->text();
    QCOMPARE(fileMenu,
             speaks(stored) == "en" ? QStringLiteral("&File") : QStringLiteral("ファイル(&F)"));
    // The stored choice is checked.
    QAction* entry = nullptr;
    for (QAction* item : fixture.frame().languageMenu()->actions()) {
        if (item->isChecked()) {
            QCOMPARE(item->data().toString(), stored.isEmpty() ? QStringLiteral("system") : stored);
        }
        if (item->data().toString() == chosen) {
            entry = item;
        }
    }
    QVERIFY(entry != nullptr);
    // Whatever was said during the start is dropped, so that the count below covers only the
    // choice.
    fixture.messages.clear();
    entry->trigger();
    Settle();
    // Said in the language of the window as it is; the window keeps its texts until then.
    QCOMPARE(fixture.messages.size(), std::size_t{1});
    QCOMPARE(fixture.frame().menuBar()->actions().front()->text(), fileMenu);
    // The setting has to hold the choice as made: for the system's entry that is "system", not the
    // language it stands for at the moment, or a later change of the desktop's language would be
    // ignored.
    QCOMPARE(QSettings(fixture.configDir() + "/orvane.conf", QSettings::IniFormat)
                 .value(QLatin1String(kLanguageKey))
                 .toString(),
             chosen);

    fixture.restart();
    QCOMPARE(fixture.app().language(), speaks(chosen));
    // The menu is fetched again because the items found above belong to the window from before the
    // restart.
    for (QAction* item : fixture.frame().languageMenu()->actions()) {
        // Tests both sides: the chosen entry is checked and the others are not. A separator fits
        // too, as it has no data and no check.
        QCOMPARE(item->isChecked(), item->data().toString() == chosen);
    }
}

// Supplies main with a QApplication. The generated file below has to be included here because the
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(LanguageTest)
#include "language_test.moc"
