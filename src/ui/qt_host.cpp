// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_host.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>
#include <QTreeView>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <thread>

#include "document/messages.h"
#include "document/output_names.h"
#include "document/translatable.h"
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

namespace {

// The file dialogs' size, and the share of the screen's free area they take at most.
constexpr QSize kFileDialogSize(960, 600);
constexpr double kFileDialogScreenShare = 0.9;
// What the type column of the file dialogs says of the files the program opens.
constexpr std::string_view kPictureType = ORVANE_TEXT("files", "%1画像");
constexpr std::string_view kAdjType = ORVANE_TEXT("files", "調整データ");

// The type of each file as the program calls it: "JPG画像" for a picture by its extension (in
// the user's language, where the desktop's own words are at times half translated), "調整データ"
// for an ADJ file; other files as the desktop calls them.
class FileTypes : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override {
        if (info.isFile()) {
            const std::filesystem::path name(info.fileName().toStdString());
            if (document::IsAdjName(name)) {
                return Tr("files", kAdjType);
            }
            if (document::IsPictureName(name)) {
                return Tr("files", kPictureType).arg(info.suffix().toUpper());
            }
        }
        return QFileIconProvider::type(info);
    }
};

}  // namespace

void QtHost::showMessage(std::string_view text) {
    showBox(Tr("messages", text));
}

void QtHost::showNotice(std::string_view text, std::string_view detail) {
    showBox(Tr("messages", text) + QStringLiteral("\n\n") +
            QString::fromUtf8(detail.data(), static_cast<qsizetype>(detail.size())));
}

void QtHost::showBox(const QString& shown) {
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

void QtHost::paintNow(std::int32_t progress, document::PaintRequest request) {
    if (paintHook) {
        paintHook(progress, request);
    }
}

void QtHost::runResponsive(const std::function<void()>& work) {
    if (busy_) {
        work();  // already waiting for work: this one runs inside it
        return;
    }
    busy_ = true;
    if (busyHook) {
        busyHook(true);
    }
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker([&work, &failure, &loop] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued: posted now, taken by the loop once it runs, even if the work ends first.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    if (waitHook) {
        waitHook();
    }
    // The user's input waits in its queue until the work is done.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (busyHook) {
        busyHook(false);
    }
    busy_ = false;
    if (failure) {
        std::rethrow_exception(failure);
    }
}

QString QtHost::chooseFile(FileKind kind) {
    if (chooseFileHook) {
        return chooseFileHook(kind);
    }
    FileTypes types;  // outlives the dialog that uses it
    QFileDialog dialog(parentWindow_, QString(), dialogFolder, FileFilter(kind));
    // The desktop's own dialog where it has one (a portal, a platform theme); Qt's otherwise,
    // which is then given its width and its columns here.
    dialog.setOptions(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setIconProvider(&types);
    // Wide enough for long names beside their sizes, types and dates, on any screen.
    const QScreen* screen =
        parentWindow_ != nullptr ? parentWindow_->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QSize room = screen->availableGeometry().size() * kFileDialogScreenShare;
        dialog.resize(kFileDialogSize.boundedTo(room).expandedTo(dialog.minimumSizeHint()));
    }
    FitFileColumns(dialog);
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    const QString file = chosen ? dialog.selectedFiles().front() : QString();
    // The dialog is gone before the file is read: the window where it was is painted again now,
    // not once the reading is done.
    dialog.hide();
    if (parentWindow_ != nullptr) {
        parentWindow_->repaint();
    }
    return file;
}

void FitFileColumns(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (view == nullptr || model == nullptr) {
        return;
    }
    // The size, type and date columns are as wide as what they show, in any language, once a
    // folder has been read; the name column takes the rest of the room, or more when its names
    // need it.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [view, model] {
        int others = 0;
        for (int column = 1; column < model->columnCount(); ++column) {
            view->resizeColumnToContents(column);
            others += view->columnWidth(column);
        }
        const QAbstractItemView* items = view;
        view->setColumnWidth(
            0, std::max(items->sizeHintForColumn(0), view->viewport()->width() - others));
    });
}

bool QtHost::openUrl(const QUrl& url) {
    if (openUrlHook) {
        return openUrlHook(url);
    }
    return QDesktopServices::openUrl(url);
}

}  // namespace orvane::ui
