// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About box: the program's icon and version, a notice, OK, and two buttons that open web
// pages with the desktop's browser. The addresses come from the settings; their defaults name
// this project only.

#include <QDialog>
#include <QString>

#include "ui/qt_host.h"

class QSettings;
class QPushButton;

namespace orvane::ui {

inline constexpr char kDefaultHomePageUrl[] = "https://orvane.example.org/";
inline constexpr char kDefaultAuthorPageUrl[] = "https://orvane.example.org/downloads/author/";

class CAboutDlg : public QDialog {
public:
    CAboutDlg(QtHost& host, QSettings& settings, QWidget* parent = nullptr);

    QString homePageUrl;
    QString authorPageUrl;

    QPushButton* homePageButton() const { return homePageButton_; }
    QPushButton* authorPageButton() const { return authorPageButton_; }

private:
    // Opens an address; a failure is told and the box stays open either way.
    void visit(const QString& url);

    QtHost& host_;
    QPushButton* homePageButton_ = nullptr;
    QPushButton* authorPageButton_ = nullptr;
};

}  // namespace orvane::ui
