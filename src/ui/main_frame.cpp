// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_frame.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPrinter>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

#include "document/output_names.h"
#include "ui/about_dlg.h"
#include "ui/command_table.h"
#include "ui/paper_lines_setting.h"
#include "ui/paper_setting.h"
#include "ui/translation.h"

namespace orvane::ui {

using document::Command;

namespace {

// The tool bar's name, which its context menu shows.
constexpr std::string_view kToolBarTitle = ORVANE_TEXT("toolbar", "ツールバー");
// The status bar after a save: the names of the files written, then their folder.
constexpr std::string_view kSavedFiles = ORVANE_TEXT("status", "保存しました：%1（%2）");
constexpr std::string_view kSavedFilesSeparator = ORVANE_TEXT("status", "、");
// The notice after a language is chosen in the menu.
constexpr std::string_view kLanguageAtNextStart =
    ORVANE_TEXT("messages", "表示する言語は、次回の起動から切り替わります。");

QString RecentFileKey(int n) {
    return QStringLiteral("RecentFileList/File%1").arg(n);
}

// The menu item of a command, or nullptr for a command only on the tool bar.
const MenuItem* MenuItemOf(Command command) {
    const MenuItem* found = nullptr;
    auto find = [command, &found](const auto& items) {
        for (const MenuItem& item : items) {
            if (found == nullptr && !item.separator && item.command == command) {
                found = &item;
            }
        }
    };
    find(kFileMenu);
    find(kEditMenu);
    find(kSavePresetMenu);
    find(kLoadPresetMenu);
    find(kPaperMenu);
    find(kViewMenu);
    find(kHelpMenu);
    return found;
}

// The text of a command where it appears in the menu, its mnemonic marked; a command only on
// the tool bar is called by its tool tip.
QString MenuTextOf(Command command) {
    if (const MenuItem* item = MenuItemOf(command)) {
        return Tr("menus", item->text);
    }
    return Tr("toolbar", ToolTipOf(command));
}

}  // namespace

CMainFrame::CMainFrame(document::COrvaneDoc& doc, QtHost& host, QSettings& settings,
                       PrintSession& printing, QStringList translationFolders, QWidget* parent)
    : QMainWindow(parent),
      doc_(doc),
      host_(host),
      settings_(settings),
      printing_(printing),
      translationFolders_(std::move(translationFolders)) {
    // A window of the desktop's usual kind: it can be resized and maximised, and the panes grow
    // with it; it is never smaller than the form.
    setWindowTitle(QStringLiteral("orvane"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/orvane.svg")));
    resize(1024, 768);

    view_ = new COrvaneView(doc_, host_, this);
    view_->setPrintSession(&printing_);
    setCentralWidget(view_);
    host_.setParentWindow(this);
    // Where the files a save wrote are named: the form has no room for it.
    savedFiles_ = new QLabel(this);
    savedFiles_->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(savedFiles_, 1);
    statusBar()->setSizeGripEnabled(true);

    for (int n = 1; n <= kRecentFileCount; ++n) {
        const QString name = settings_.value(RecentFileKey(n)).toString();
        // Only pictures belong in the list; a name that could never be opened as one (an ADJ
        // file, say) is left out.
        if (!name.isEmpty() && document::IsPictureName(name.toStdString())) {
            recentFiles_.append(name);
        }
    }

    // The file dialogs start in the folder of the picture opened last.
    if (!recentFiles_.isEmpty()) {
        host_.dialogFolder = QFileInfo(recentFiles_.front()).absolutePath();
    }

    // Pages made for paper as they were left: the first page is made with them.
    paperLines_ = PaperLinesSetting(settings_);
    view_->logic().setPaperChoice(paperLines_.settings);
    doc_.setPaper(paperLines_.on ? std::optional(paperLines_.settings) : std::nullopt);

    createActions();
    createMenus();
    createToolBar();

    connect(view_, &COrvaneView::painted, this, &CMainFrame::updateActions);
    connect(view_, &COrvaneView::flagsChanged, this, &CMainFrame::updateActions);
    connect(view_, &COrvaneView::pictureOpened, this, &CMainFrame::addRecentFile);
    connect(view_, &COrvaneView::pictureOpened, this, [this](const QString& path) {
        savedFiles_->clear();
        host_.dialogFolder = QFileInfo(path).absolutePath();
    });
    connect(view_, &COrvaneView::filesSaved, this, &CMainFrame::showSavedFiles);
    view_->setPaperLinesOffered(
        !settings_.value(QLatin1String(kPaperLinesOfferDeclinedKey), false).toBool());
    connect(view_, &COrvaneView::paperLinesOfferDeclined, this, [this] {
        settings_.setValue(QLatin1String(kPaperLinesOfferDeclinedKey), true);
        settings_.sync();
    });
    connect(view_, &COrvaneView::exitRequested, this, [this] {
        // The exit command has asked its question and released the pictures: a normal end.
        exiting_ = true;
        close();
        QCoreApplication::exit(0);
    });
    updateActions();
}

QAction* CMainFrame::action(Command command) const {
    const auto found = actions_.find(command);
    return found == actions_.end() ? nullptr : found->second;
}

void CMainFrame::createActions() {
    auto make = [this](Command command) {
        if (command == Command::ToggleToolBar || command == Command::RecentFile ||
            actions_.count(command) != 0) {
            return;  // the tool bar's own toggle is made with the tool bar
        }
        auto* action = new QAction(MenuTextOf(command), this);
        action->setData(static_cast<int>(command));
        action->setToolTip(Tr("toolbar", ToolTipOf(command)));
        action->setCheckable(command == Command::ToggleAutoCreate ||
                             command == Command::TogglePrintSource || IsPaperCommand(command));
        // A switch shows its check mark in the menu, where an icon would take its place.
        action->setIconVisibleInMenu(!action->isCheckable());
        if (const MenuItem* item = MenuItemOf(command);
            item != nullptr && !item->shortcut.empty()) {
            action->setShortcut(
                QKeySequence(QString::fromLatin1(item->shortcut.data(),
                                                 static_cast<qsizetype>(item->shortcut.size())),
                             QKeySequence::PortableText));
        }
        connect(action, &QAction::triggered, this, [this, command] { dispatch(command); });
        actions_[command] = action;
    };
    auto makeAll = [&make](const auto& items) {
        for (const MenuItem& item : items) {
            if (!item.separator) {
                make(item.command);
            }
        }
    };
    makeAll(kFileMenu);
    makeAll(kEditMenu);
    makeAll(kSavePresetMenu);
    makeAll(kLoadPresetMenu);
    makeAll(kPaperMenu);
    makeAll(kHelpMenu);
    for (const ToolButton& button : kToolBar) {
        if (!button.separator) {
            make(button.command);
        }
    }
}

void CMainFrame::createMenus() {
    auto fill = [this](QMenu* menu, const auto& items) {
        bool recentFilesBefore = false;
        for (const MenuItem& item : items) {
            if (item.separator) {
                QAction* separator = menu->addSeparator();
                if (recentFilesBefore) {
                    // The recent-file entries are inserted before this separator.
                    recentFilesEnd_ = separator;
                    recentFilesBefore = false;
                }
            } else if (item.command == Command::RecentFile) {
                recentFilesBefore = true;
            } else if (QAction* found = action(item.command)) {
                menu->addAction(found);
            }
        }
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::updateActions);
    };
    fileMenu_ = menuBar()->addMenu(Tr("menus", kFileMenuTitle));
    fill(fileMenu_, kFileMenu);
    rebuildRecentFileMenu();
    fill(menuBar()->addMenu(Tr("menus", kEditMenuTitle)), kEditMenu);
    fill(menuBar()->addMenu(Tr("menus", kSavePresetMenuTitle)), kSavePresetMenu);
    fill(menuBar()->addMenu(Tr("menus", kLoadPresetMenuTitle)), kLoadPresetMenu);
    fill(menuBar()->addMenu(Tr("menus", kPaperMenuTitle)), kPaperMenu);
    viewMenu_ = menuBar()->addMenu(Tr("menus", kViewMenuTitle));
    fill(menuBar()->addMenu(Tr("menus", kHelpMenuTitle)), kHelpMenu);
}

void CMainFrame::createLanguageMenu() {
    QMenu* menu = viewMenu_->addMenu(Tr("menus", kLanguageMenuTitle));
    languageMenu_ = menu;
    auto* group = new QActionGroup(this);
    const QString chosen = ChosenLanguage(settings_);
    auto add = [this, menu, group, &chosen](const QString& text, const QString& code) {
        QAction* item = menu->addAction(text);
        item->setCheckable(true);
        item->setData(code);
        item->setChecked(code == chosen);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, code] { chooseLanguage(code); });
    };
    add(Tr("menus", kSystemLanguageItem), QString::fromLatin1(kSystemLanguage));
    menu->addSeparator();
    // Each language by its own name, whatever the window speaks now; Japanese, the program's
    // own, needs no catalogue.
    add(QStringLiteral("日本語"), QStringLiteral("ja"));
    for (const Catalogue& catalogue : FindCatalogues(translationFolders_)) {
        if (catalogue.code != QLatin1String("ja")) {
            add(catalogue.name, catalogue.code);
        }
    }
}

void CMainFrame::chooseLanguage(const QString& code) {
    if (code == ChosenLanguage(settings_)) {
        return;
    }
    settings_.setValue(QLatin1String(kLanguageKey), code);
    settings_.sync();
    // The window keeps its texts until it starts again.
    host_.showMessage(kLanguageAtNextStart);
}

void CMainFrame::createToolBar() {
    toolBar_ = new QToolBar(Tr("toolbar", kToolBarTitle), this);
    toolBar_->setObjectName(QStringLiteral("toolBar"));
    toolBar_->setIconSize(QSize(16, 15));
    toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
    for (const ToolButton& button : kToolBar) {
        if (button.separator) {
            toolBar_->addSeparator();
            continue;
        }
        QAction* found = action(button.command);
        found->setIcon(
            QIcon(QStringLiteral(":/icons/%1.svg")
                      .arg(QString::fromLatin1(button.icon.data(),
                                               static_cast<qsizetype>(button.icon.size())))));
        toolBar_->addAction(found);
    }
    addToolBar(Qt::TopToolBarArea, toolBar_);

    QAction* toggle = toolBar_->toggleViewAction();
    toggle->setText(MenuTextOf(Command::ToggleToolBar));
    toggle->setToolTip(Tr("toolbar", ToolTipOf(Command::ToggleToolBar)));
    toggle->setData(static_cast<int>(Command::ToggleToolBar));
    actions_[Command::ToggleToolBar] = toggle;
    viewMenu_->addAction(toggle);
    createLanguageMenu();
}

QSize CMainFrame::formWindowSize() const {
    // The form below the bars. The tool bar is docked at the top, so only heights add up.
    const QSize form = view_->formSize();
    const int bars = menuBar()->sizeHint().height() +
                     (toolBar_->isVisibleTo(this) ? toolBar_->sizeHint().height() : 0) +
                     statusBar()->sizeHint().height();
    return {form.width(), form.height() + bars};
}

void CMainFrame::OnInitialUpdate() {
    // The form's size, shrinking only (a form larger than the window's first size keeps that
    // size), unless the user chose another size before.
    const QSize form = formWindowSize();
    QSize chosen(std::min(width(), form.width()), std::min(height(), form.height()));
    const QSize stored = settings_.value(QLatin1String(kWindowSizeKey)).toSize();
    if (stored.isValid()) {
        chosen = stored.expandedTo(form);
    }
    resize(chosen);
    maximizedAtStart_ = settings_.value(QLatin1String(kWindowMaximizedKey), false).toBool();
    view_->OnInitialUpdate();
    updateActions();
}

void CMainFrame::storeWindowSize() {
    // The size the window has when it is not maximised; none when it is the form's own, so that
    // the window follows the form when its font changes (another language).
    const QSize normal = isMaximized() ? normalGeometry().size() : size();
    if (normal.isValid() && normal != formWindowSize()) {
        settings_.setValue(QLatin1String(kWindowSizeKey), normal);
    } else {
        settings_.remove(QLatin1String(kWindowSizeKey));
    }
    if (isMaximized()) {
        settings_.setValue(QLatin1String(kWindowMaximizedKey), true);
    } else {
        settings_.remove(QLatin1String(kWindowMaximizedKey));
    }
    settings_.sync();
}

QString CMainFrame::savedFilesText() const {
    return savedFiles_->text();
}

void CMainFrame::showSavedFiles(const QStringList& files) {
    if (files.isEmpty()) {
        return;
    }
    QStringList names;
    for (const QString& file : files) {
        names.append(QFileInfo(file).fileName());
    }
    const QString folder = QFileInfo(files.front()).absolutePath();
    savedFiles_->setText(
        Tr("status", kSavedFiles).arg(names.join(Tr("status", kSavedFilesSeparator)), folder));
}

void CMainFrame::updateActions() {
    document::ViewLogic& logic = view_->logic();
    // The one place where the choice of pages for paper is stored: whatever changed it (its
    // menu, an ADJ file that holds settings for paper) has passed through here by the time
    // the menus are shown again.
    const PaperLinesChoice shown{doc_.values().paper.has_value(), logic.paperChoice()};
    if (shown != paperLines_) {
        paperLines_ = shown;
        SetPaperLinesSetting(settings_, paperLines_);
    }
    for (const auto& [command, act] : actions_) {
        if (command == Command::ToggleToolBar) {
            continue;
        }
        act->setEnabled(logic.isEnabled(command));
        if (act->isCheckable()) {
            act->setChecked(logic.isChecked(command));
        }
    }
}

void CMainFrame::dispatch(Command command) {
    // The dialogs below run their own event loop: a slider move still pausing would otherwise
    // take effect behind them.
    view_->settleSliders();
    switch (command) {
        case Command::About:
            showAbout();
            break;
        case Command::PrintSetup:
            // The sheet chosen for the printer is the sheet of pages made for paper too.
            if (printing_.setUp(this)) {
                const std::optional<layout::Paper> paper =
                    PaperOfPageSize(printing_.printer().pageLayout().pageSize());
                if (paper) {
                    view_->runCommand(document::PaperCommandOf(*paper));
                }
            }
            break;
        case Command::SavePdf:
            // At the paper of the printer set-up, the one paper setting.
            view_->savePdf(PaperSetting(settings_));
            break;
        default:
            view_->runCommand(command);
            break;
    }
    updateActions();
}

void CMainFrame::showAbout() {
    CAboutDlg about(host_, settings_, this);
    about.exec();
}

void CMainFrame::addRecentFile(const QString& path) {
    const QString name = QFileInfo(path).absoluteFilePath();
    recentFiles_.removeAll(name);
    recentFiles_.prepend(name);
    while (recentFiles_.size() > kRecentFileCount) {
        recentFiles_.removeLast();
    }
    storeRecentFiles();
    rebuildRecentFileMenu();
}

void CMainFrame::openRecentFile(const QString& path) {
    view_->openPictureFile(path);
    if (!QFileInfo::exists(path)) {
        // A name that no longer names a file leaves the list.
        recentFiles_.removeAll(path);
        storeRecentFiles();
        rebuildRecentFileMenu();
    }
    updateActions();
}

void CMainFrame::storeRecentFiles() {
    for (int n = 1; n <= kRecentFileCount; ++n) {
        if (n <= recentFiles_.size()) {
            settings_.setValue(RecentFileKey(n), recentFiles_[n - 1]);
        } else {
            settings_.remove(RecentFileKey(n));
        }
    }
    settings_.sync();
}

void CMainFrame::rebuildRecentFileMenu() {
    for (QAction* old : recentFileActions_) {
        fileMenu_->removeAction(old);
        old->deleteLater();
    }
    recentFileActions_.clear();
    if (recentFiles_.isEmpty()) {
        auto* placeholder = new QAction(Tr("menus", kRecentFilePlaceholder), this);
        placeholder->setData(static_cast<int>(Command::RecentFile));
        placeholder->setEnabled(false);
        recentFileActions_.append(placeholder);
    }
    for (qsizetype i = 0; i < recentFiles_.size(); ++i) {
        const QString name = recentFiles_[i];
        auto* entry = new QAction(QStringLiteral("&%1 ").arg(i + 1) +
                                      QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")),
                                  this);
        entry->setData(static_cast<int>(Command::RecentFile) + static_cast<int>(i));
        connect(entry, &QAction::triggered, this, [this, name] { openRecentFile(name); });
        recentFileActions_.append(entry);
    }
    for (QAction* entry : recentFileActions_) {
        fileMenu_->insertAction(recentFilesEnd_, entry);
    }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // A picture being read is neither asked about nor let go halfway.
    if (host_.busy() || (!exiting_ && !doc_.SaveModified())) {
        event->ignore();
        return;
    }
    storeRecentFiles();
    storeWindowSize();
    event->accept();
}

}  // namespace orvane::ui
