// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: fixed in size (it can be minimised, not resized or maximised), with the
// menu, one tool bar and the form view below it; no status bar. One action per command number;
// their enabling and check marks follow the view's flags after every paint.

#include <QMainWindow>
#include <QStringList>
#include <map>

#include "document/commands.h"
#include "document/orvane_doc.h"
#include "ui/orvane_view.h"
#include "ui/paper_lines_setting.h"
#include "ui/printing.h"
#include "ui/qt_host.h"

class QMenu;
class QSettings;
class QToolBar;

namespace orvane::ui {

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
    QAction* action(document::Command command) const;

    // The frame shrinks to fit the form below its bars; then the view's first update.
    void OnInitialUpdate();

    // Enabling and check marks from the view's flags.
    void updateActions();

    // The recent-file list, newest first, at most four names.
    QStringList recentFiles() const { return recentFiles_; }
    // Puts `path` at the head of the list and stores the list in the settings.
    void addRecentFile(const QString& path);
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
    void dispatch(document::Command command);
    void rebuildRecentFileMenu();
    void storeRecentFiles();
    void showAbout();

    document::COrvaneDoc& doc_;
    QtHost& host_;
    QSettings& settings_;
    // The choice of pages for paper as last stored.
    PaperLinesChoice paperLines_;
    PrintSession& printing_;
    COrvaneView* view_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QMenu* languageMenu_ = nullptr;
    QStringList translationFolders_;
    QAction* recentFilesEnd_ = nullptr;  // the separator after the recent-file entries
    QList<QAction*> recentFileActions_;
    QStringList recentFiles_;
    std::map<document::Command, QAction*> actions_;
    bool exiting_ = false;
};

}  // namespace orvane::ui
