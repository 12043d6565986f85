// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the menu, one tool bar, the form view below it and a status bar that names
// the files a save wrote. It opens at the form's size (or the size the user chose before) and
// can be resized and maximised, never below the form's size. One action per command of the
// command table (presenter/command_table.h), made from its row; their enabling and check marks
// follow the presenter after every paint and command.

#include <QMainWindow>
#include <QStringList>
#include <map>
#include <memory>

#include "document/orvane_doc.h"
#include "presenter/commands.h"
#include "ui/orvane_view.h"
#include "ui/printing.h"
#include "ui/qt_host.h"
#include "ui/recent_files.h"

class QLabel;
class QMenu;
class QSettings;
class QToolBar;

namespace orvane::ui {

using presenter::Command;

class CMainFrame : public QMainWindow {
public:
    // `printing` is the application's: the print commands and the printer set-up use it. The
    // language menu offers the catalogues in `translationFolders`.
    CMainFrame(document::COrvaneDoc& doc, QtHost& host, QSettings& settings, PrintSession& printing,
               QStringList translationFolders, QWidget* parent = nullptr);

    COrvaneView* view() const { return view_; }
    QToolBar* toolBar() const { return toolBar_; }
    // The submenu 表示 → 言語: the environment's language, Japanese and each catalogue's.
    QMenu* languageMenu() const { return languageMenu_; }
    // The session's printer and its dialogs: printing, the preview and the printer set-up.
    PrintSession& printSession() { return printing_; }
    // The action of a command, or nullptr when the window has none for it.
    QAction* action(Command command) const;

    // The frame takes the form's size below its bars, or the size the user left it at; then
    // the view's first update.
    void OnInitialUpdate();
    // The form's size with the bars around it: the size the window opens at.
    QSize formWindowSize() const;
    // Whether the window was maximised when it was last closed, and is to start so.
    bool maximizedAtStart() const { return maximizedAtStart_; }
    // The text of the status bar: the files the last save wrote.
    QString savedFilesText() const;

    // Enabling and check marks from the presenter.
    void updateActions();

    // The recent-file list, newest first, at most four names.
    QStringList recentFiles() const { return recentFiles_.names(); }
    // Opens an entry of the list as the open command opens a picture.
    void openRecentFile(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void createLanguageMenu();
    // Keeps the language chosen in the menu for the next start, and says so.
    void chooseLanguage(const QString& code);
    void pictureOpened(const QString& path);
    void rebuildRecentFileMenu();
    void showAbout();
    // Keeps the window's size for the next start when the user has changed it.
    void storeWindowSize();
    void showSavedFiles(const QStringList& files);

    document::COrvaneDoc& doc_;
    QtHost& host_;
    QSettings& settings_;
    PrintSession& printing_;
    COrvaneView* view_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QMenu* languageMenu_ = nullptr;
    QStringList translationFolders_;
    QAction* recentFilesEnd_ = nullptr;  // the separator after the recent-file entries
    QList<QAction*> recentFileActions_;
    RecentFiles recentFiles_;
    std::map<Command, QAction*> actions_;
    QLabel* savedFiles_ = nullptr;
    bool exiting_ = false;
    bool maximizedAtStart_ = false;
};

// The settings of the window: its size and whether it was maximised, kept when the user has
// changed them; whether the offer of pages for paper was turned down for good.
inline constexpr char kWindowSizeKey[] = "Window/Size";
inline constexpr char kWindowMaximizedKey[] = "Window/Maximized";
inline constexpr char kPenPageOfferDeclinedKey[] = "PaperLines/OfferDeclined";

}  // namespace orvane::ui
