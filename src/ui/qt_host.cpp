// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_host.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include "document/messages.h"

namespace orvane::ui {

namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString FileFilter(FileKind kind) {
    // The label is shown as written (the dialog hides the pattern list that follows it); the
    // bracket patterns make the match independent of case whatever dialog is used.
    switch (kind) {
        case FileKind::Picture: {
            // BMP and JPG first, as the program has always listed them, then the other
            // families' extensions (those picture::PictureFormatOf takes exactly).
            static constexpr std::string_view kExtensions[] = {"jpg",  "bmp",  "jpeg", "jpe",
                                                               "jfif", "png",  "webp", "tif",
                                                               "tiff", "heic", "heif", "avif"};
            QStringList labels;
            QStringList patterns;
            for (std::string_view extension : kExtensions) {
                labels << QStringLiteral("*.") + FromUtf8(extension);
                QString pattern = QStringLiteral("*.");
                for (char c : extension) {
                    pattern += QStringLiteral("[%1%2]")
                                   .arg(QChar::fromLatin1(c))
                                   .arg(QChar::fromLatin1(c).toUpper());
                }
                patterns << pattern;
            }
            return QStringLiteral("画像ファイル(%1) (%2)")
                .arg(labels.join(QLatin1Char(';')), patterns.join(QLatin1Char(' ')));
        }
        case FileKind::Adjustment:
            return QStringLiteral("調整ファイル(*.adj) (*.[aA][dD][jJ])");
    }
    return {};
}

void QtHost::showMessage(std::string_view text) {
    if (messageHook) {
        messageHook(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, FromUtf8(document::messages::kCaption), FromUtf8(text),
                    QMessageBox::Ok, parentWindow_);
    box.exec();
}

document::Answer QtHost::askSaveFirst(std::string_view question) {
    if (questionHook) {
        return questionHook(question);
    }
    QMessageBox box(QMessageBox::Warning, FromUtf8(document::messages::kCaption),
                    FromUtf8(question), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    parentWindow_);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return document::Answer::Yes;
        case QMessageBox::No:
            return document::Answer::No;
        default:
            return document::Answer::Cancel;
    }
}

void QtHost::paintNow() {
    if (paintHook) {
        paintHook();
    }
}

QString QtHost::chooseFile(FileKind kind) {
    if (chooseFileHook) {
        return chooseFileHook(kind);
    }
    return QFileDialog::getOpenFileName(
        parentWindow_, QString(), QString(), FileFilter(kind), nullptr,
        QFileDialog::HideNameFilterDetails | QFileDialog::DontUseNativeDialog);
}

bool QtHost::openUrl(const QUrl& url) {
    if (openUrlHook) {
        return openUrlHook(url);
    }
    return QDesktopServices::openUrl(url);
}

}  // namespace orvane::ui
