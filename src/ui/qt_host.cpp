// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_host.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QStringList>
#include <QTreeView>

#include "document/messages.h"
#include "picture/picture_format.h"
#include "ui/translation.h"

namespace orvane::ui {

QString FileFilter(FileKind kind) {
    // The label is shown as written (the dialog hides the pattern list that follows it); the
    // bracket patterns make the match independent of case whatever dialog is used.
    switch (kind) {
        case FileKind::Picture: {
            // Every family's extensions (picture::PictureFormats(), whose extensions the label
            // lists too, JPG and BMP first as the program has always listed them).
            QStringList patterns;
            for (const picture::PictureFormatInfo& format : picture::PictureFormats()) {
                for (std::string_view extension : format.extensions) {
                    QString pattern = QStringLiteral("*.");
                    for (char c : extension) {
                        pattern += QStringLiteral("[%1%2]")
                                       .arg(QChar::fromLatin1(c))
                                       .arg(QChar::fromLatin1(c).toUpper());
                    }
                    patterns << pattern;
                }
            }
            return Tr("files",
                      "画像ファイル(*.jpg;*.bmp;*.jpeg;*.jpe;*.jfif;*.png;*.webp;*.tif;*.tiff;"
                      "*.heic;*.heif;*.avif)") +
                   QStringLiteral(" (%1)").arg(patterns.join(QLatin1Char(' ')));
        }
        case FileKind::Adjustment:
            return Tr("files", "調整ファイル(*.adj)") + QStringLiteral(" (*.[aA][dD][jJ])");
    }
    return {};
}

void QtHost::showMessage(std::string_view text) {
    const QString shown = Tr("messages", text);
    if (messageHook) {
        messageHook(shown.toStdString());
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, Tr("messages", document::messages::kCaption), shown,
                    QMessageBox::Ok, parentWindow_);
    box.exec();
}

document::Answer QtHost::askSaveFirst(std::string_view question) {
    const QString shown = Tr("messages", question);
    if (questionHook) {
        return questionHook(shown.toStdString());
    }
    QMessageBox box(QMessageBox::Warning, Tr("messages", document::messages::kCaption), shown,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parentWindow_);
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
    QFileDialog dialog(parentWindow_, QString(), QString(), FileFilter(kind));
    dialog.setOptions(QFileDialog::HideNameFilterDetails | QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    FitFileColumns(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front();
}

void FitFileColumns(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (view == nullptr || model == nullptr) {
        return;
    }
    // The size, type and date columns are as wide as what they show, in any language, once a
    // folder has been read; the name column keeps the width the dialog gives it.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [view, model] {
        for (int column = 1; column < model->columnCount(); ++column) {
            view->resizeColumnToContents(column);
        }
    });
}

bool QtHost::openUrl(const QUrl& url) {
    if (openUrlHook) {
        return openUrlHook(url);
    }
    return QDesktopServices::openUrl(url);
}

}  // namespace orvane::ui
