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
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

#include "presenter/command_table.h"
#include "ui/about_dlg.h"
#include "ui/pen_setting.h"
#include "ui/translation.h"

namespace orvane::ui {

using presenter::CommandRow;
using presenter::Entry;

namespace {

// The tool bar's name, which its context menu shows.
constexpr std::string_view kToolBarTitle = ORVANE_TEXT("toolbar", "ツールバー");
// The status bar after a save: the names of the files written, then their folder.
constexpr std::string_view kSavedFiles = ORVANE_TEXT("status", "保存しました：%1（%2）");
constexpr std::string_view kSavedFilesSeparator = ORVANE_TEXT("status", "、");
// The notice after a language is chosen in the menu.
constexpr std::string_view kLanguageAtNextStart =
    ORVANE_TEXT("messages", "表示する言語は、次回の起動から切り替わります。");
// The language submenu of the 表示 menu: the environment's language, then Japanese and each
// language the program has a catalogue for, by that language's own name.
constexpr std::string_view kLanguageMenuTitle = ORVANE_TEXT("menus", "言語(&L)");
constexpr std::string_view kSystemLanguageItem = ORVANE_TEXT("menus", "システムの言語(&S)");

QString Latin(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The text of a command where it appears in the menu, its mnemonic marked; a command only on
// the tool bar is called by its tool tip.
QString MenuTextOf(const CommandRow& row) {
    return row.text.empty() ? Tr("toolbar", row.toolTip) : Tr("menus", row.text);
}

}  // namespace

CMainFrame::CMainFrame(document::COrvaneDoc& doc, QtHost& host, QSettings& settings,
                       PrintSession& printing, QStringList translationFolders, QWidget* parent)
    : QMainWindow(parent),
      doc_(doc),
      host_(host),
      settings_(settings),
      printing_(printing),
      translationFolders_(std::move(translationFolders)),
      recentFiles_(settings) {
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

    // The file dialogs start in the folder of the picture opened last.
    if (!recentFiles_.names().isEmpty()) {
        host_.dialogFolder = QFileInfo(recentFiles_.names().front()).absolutePath();
    }

    // Pages made for paper as they were left: the first page is made with them. A changed
    // choice is kept for the next start.
    view_->logic().StartPenChoice(
        PenSetting(settings_),
        [this](const presenter::PenChoice& choice) { SetPenSetting(settings_, choice); });

    createActions();
    createToolBar();
    createMenus();

    connect(view_, &COrvaneView::painted, this, &CMainFrame::updateActions);
    connect(view_, &COrvaneView::flagsChanged, this, &CMainFrame::updateActions);
    connect(view_, &COrvaneView::pictureOpened, this, &CMainFrame::pictureOpened);
    connect(view_, &COrvaneView::filesSaved, this, &CMainFrame::showSavedFiles);
    connect(view_, &COrvaneView::aboutRequested, this, &CMainFrame::showAbout);
    view_->setPenPageOffered(
        !settings_.value(QLatin1String(kPenPageOfferDeclinedKey), false).toBool());
    connect(view_, &COrvaneView::penPageOfferDeclined, this, [this] {
        settings_.setValue(QLatin1String(kPenPageOfferDeclinedKey), true);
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
    for (const CommandRow& row : presenter::CommandRows()) {
        if (row.run == nullptr) {
            continue;  // the window's own: the tool bar's toggle is made with the tool bar
        }
        const Command command = row.command;
        auto* action = new QAction(MenuTextOf(row), this);
        action->setData(static_cast<int>(command));
        action->setToolTip(Tr("toolbar", row.toolTip));
        action->setCheckable(row.checked != nullptr);
        // A switch shows its check mark in the menu, where an icon would take its place.
        action->setIconVisibleInMenu(!action->isCheckable());
        if (!row.icon.empty()) {
            action->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(Latin(row.icon))));
        }
        if (!row.shortcut.empty()) {
            action->setShortcut(QKeySequence(Latin(row.shortcut), QKeySequence::PortableText));
        }
        connect(action, &QAction::triggered, this, [this, command] { view_->runCommand(command); });
        actions_[command] = action;
    }
}

void CMainFrame::createMenus() {
    for (const presenter::Menu& items : presenter::kMenus) {
        QMenu* menu = menuBar()->addMenu(Tr("menus", items.title));
        bool recentFilesBefore = false;
        for (const Entry& entry : items.entries) {
            if (entry.separator) {
                QAction* separator = menu->addSeparator();
                if (recentFilesBefore) {
                    // The recent-file entries are inserted before this separator.
                    recentFilesEnd_ = separator;
                    recentFilesBefore = false;
                }
            } else if (entry.command == Command::RecentFile) {
                recentFilesBefore = true;
                fileMenu_ = menu;
            } else if (QAction* found = action(entry.command)) {
                menu->addAction(found);
                if (entry.command == Command::ToggleToolBar) {
                    viewMenu_ = menu;
                }
            }
        }
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::updateActions);
    }
    rebuildRecentFileMenu();
    createLanguageMenu();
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
    for (const Entry& entry : presenter::kToolBar) {
        if (entry.separator) {
            toolBar_->addSeparator();
        } else {
            toolBar_->addAction(action(entry.command));
        }
    }
    addToolBar(Qt::TopToolBarArea, toolBar_);

    // The tool bar's own toggle, named by its row.
    const CommandRow& row = *presenter::RowOf(Command::ToggleToolBar);
    QAction* toggle = toolBar_->toggleViewAction();
    toggle->setText(MenuTextOf(row));
    toggle->setToolTip(Tr("toolbar", row.toolTip));
    toggle->setData(static_cast<int>(Command::ToggleToolBar));
    actions_[Command::ToggleToolBar] = toggle;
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
    const presenter::ViewLogic& logic = view_->logic();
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

void CMainFrame::showAbout() {
    CAboutDlg about(host_, settings_, this);
    about.exec();
}

void CMainFrame::pictureOpened(const QString& path) {
    savedFiles_->clear();
    host_.dialogFolder = QFileInfo(path).absolutePath();
    recentFiles_.add(path);
    rebuildRecentFileMenu();
}

void CMainFrame::openRecentFile(const QString& path) {
    view_->openPictureFile(path);
    if (!QFileInfo::exists(path)) {
        // A name that no longer names a file leaves the list.
        recentFiles_.remove(path);
        rebuildRecentFileMenu();
    }
    updateActions();
}

void CMainFrame::rebuildRecentFileMenu() {
    for (QAction* old : recentFileActions_) {
        fileMenu_->removeAction(old);
        old->deleteLater();
    }
    recentFileActions_.clear();
    const QStringList& names = recentFiles_.names();
    if (names.isEmpty()) {
        auto* placeholder = new QAction(Tr("menus", presenter::kRecentFilePlaceholder), this);
        placeholder->setData(static_cast<int>(Command::RecentFile));
        placeholder->setEnabled(false);
        recentFileActions_.append(placeholder);
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString name = names[i];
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
    recentFiles_.store();
    storeWindowSize();
    event->accept();
}

}  // namespace orvane::ui
