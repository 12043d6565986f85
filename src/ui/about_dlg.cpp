// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about_dlg.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSettings>

#include "document/messages.h"
#include "orvane_version.h"
#include "ui/form_font.h"
#include "ui/translation.h"

namespace orvane::ui {

// Lays out a fixed-size box wholly in its constructor: every position is given in dialog units,
// and the base units measured from the dialog's own font turn them into pixels. Each page button
// passes its address member to visit, which has the host open it and, on failure, show a message.
// The host is kept as a reference and must outlive the dialog; the settings are read only during
// construction.
CAboutDlg::CAboutDlg(QtHost& host, QSettings& settings, QWidget* parent)
    : QDialog(parent), host_(host) {
    // The default stands in only where the key is absent; an empty string stored under it is kept
    // as it is.
    homePageUrl =
        settings.value(QStringLiteral("About/HomePage"), QString::fromUtf8(kDefaultHomePageUrl))
            .toString();
    authorPageUrl =
        settings.value(QStringLiteral("About/AuthorPage"), QString::fromUtf8(kDefaultAuthorPageUrl))
            .toString();

    // The font comes before the units: they are measured from font(), and a later change would
    // leave the rectangles sized for other letters.
    setFont(FormFont());
    setWindowTitle(Tr("about", "バージョン情報"));
    const DialogBaseUnits units = BaseUnitsOf(font());
    // The box is 12 units taller than its buttons need, for the line that names the licence.
    setFixedSize(DluRect(0, 0, 182, 95, units).size());

    auto* icon = new QLabel(this);
    const QRect iconRect = DluRect(9, 12, 20, 20, units);
    icon->setGeometry(iconRect);
    icon->setPixmap(QIcon(QStringLiteral(":/icons/orvane.svg")).pixmap(iconRect.size()));

    auto* version =
        new QLabel(QStringLiteral("Orvane Version ") + QString::fromLatin1(kVersion), this);
    version->setTextFormat(Qt::PlainText);
    version->setGeometry(DluRect(40, 10, 86, 8, units));
    auto* notice = new QLabel(Tr("about", "写真からぬり絵を作るプログラムです。"), this);
    notice->setTextFormat(Qt::PlainText);
    notice->setGeometry(DluRect(40, 25, 136, 8, units));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(DluRect(137, 7, 40, 14, units));
    // Enter presses OK. The two page buttons switch autoDefault off because a push button in a
    // dialog has it on and would take over as the default while it holds the focus.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    homePageButton_ = new QPushButton(Tr("about", "Orvaneのホームページを訪問する"), this);
    homePageButton_->setGeometry(DluRect(9, 40, 163, 14, units));
    homePageButton_->setAutoDefault(false);
    // The member is read at the click, not copied here, so an address changed after construction
    // is the one visited.
    connect(homePageButton_, &QPushButton::clicked, this, [this] { visit(homePageUrl); });

    authorPageButton_ = new QPushButton(Tr("about", "Orvane配布所　作者のページを訪問する"), this);
    authorPageButton_->setGeometry(DluRect(9, 61, 163, 14, units));
    authorPageButton_->setAutoDefault(false);
    connect(authorPageButton_, &QPushButton::clicked, this, [this] { visit(authorPageUrl); });

    auto* licence =
        new QLabel(Tr("about", "フリーソフトウェアです（GNU GPL バージョン3以降）。"), this);
    licence->setObjectName(QStringLiteral("licence"));
    licence->setTextFormat(Qt::PlainText);
    licence->setGeometry(DluRect(9, 81, 163, 8, units));
}

void CAboutDlg::visit(const QString& url) {
    if (!host_.openUrl(QUrl(url))) {
        host_.showMessage(document::messages::kCannotOpenWebPage);
    }
}

}  // namespace orvane::ui
