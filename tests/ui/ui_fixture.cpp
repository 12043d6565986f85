// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include "picture/dib.h"
#include "picture/lossless_writers.h"

namespace orvane::ui::testing {

// Runs a whole application inside a test and lets the test steer it. Pictures are written as BMP
// files, input is sent as Qt events or triggered actions, and the host's hooks write notices,
// questions and links into the fixture's fields and take their replies from there. start() sets
// the hooks before InitInstance(), and drops and commands end in Settle(), so a test can look at
// the document and the view straight afterwards. Pictures are released before the application is
// destroyed, both at the end and in restart().
QString WritePicture(const QString& path, int width, int height,
                     const std::function<QColor(int x, int y)>& colour) {
    const std::int64_t stride = picture::StrideFor(width);
    // Zeroed first, so bytes a row has beyond 3 * width go into the file as zeros.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride * height), 0);
    for (int y = 0; y < height; ++y) {
        // Rows bottom-up: picture row y is memory row height − 1 − y.
        std::uint8_t* row = rows.data() + static_cast<std::size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const QColor c = colour(x, y);
            row[3 * x] = static_cast<std::uint8_t>(c.blue());
            row[3 * x + 1] = static_cast<std::uint8_t>(c.green());
            row[3 * x + 2] = static_cast<std::uint8_t>(c.red());
        }
    }
    const bool ok = picture::WriteBmpFile(path.toStdString(), rows.data(), width, height).ok();
    if (!ok) {
        // A failed write is only logged and the path is returned all the same, so the failure
        // shows where the picture is used.
        qWarning("cannot write %s", qPrintable(path));
    }
    return path;
}

QString WriteSolidPicture(const QString& path, int width, int height, QColor colour) {
    return WritePicture(path, width, height, [colour](int, int) { return colour; });
}

QString WriteCheckerPicture(const QString& path, int width, int height) {
    return WritePicture(path, width, height, [](int x, int y) {
        // Integer division makes squares of 8 by 8: (7, 0) gives 0 and is dark, (8, 0) gives 1 and
        // is light, (8, 8) gives 2 and is dark again.
        return ((x / 8) + (y / 8)) % 2 == 0 ? QColor(20, 30, 40) : QColor(230, 220, 210);
    });
}

QRect BoundsOf(const QImage& image, QRect area, QRgb colour) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QRect bounds;
    // Keeps pixel() inside the image; an area wholly outside it becomes empty and the loops do not
    // run.
    area = area.intersected(rgb.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((rgb.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) {
                // A null rectangle united with another gives the other, so the first match starts
                // the bounds.
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

// Sends a drop of local files onto `target`.
void DropFiles(QWidget& target, const QStringList& files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& file : files) {
        urls.append(QUrl::fromLocalFile(file));
    }
    data.setUrls(urls);
    const QPointF at(target.width() / 2.0, target.height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    // A failure here returns from this helper only; the calling test is marked failed but runs on.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &drop);
    Settle();
}

// Runs `whileOpen` on the next modal dialog once it is up, then closes it.
void OnNextModal(const std::function<void(QWidget*)>& whileOpen) {
    // The timer fires in the event loop of the dialog, so this must be called before the call that
    // opens it and blocks. With no dialog up, `whileOpen` gets null.
    QTimer::singleShot(0, [whileOpen] {
        QWidget* modal = QApplication::activeModalWidget();
        whileOpen(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        }
    });
}

void Settle() {
    QCoreApplication::processEvents();
    // The second round takes what handlers of the first have queued.
    QCoreApplication::processEvents();
}

AppFixture::AppFixture(const QStringList& files, const QString& language) {
    QDir().mkpath(configDir());
    if (!language.isEmpty()) {
        // The inner scope ends before start(), so the destructor of `settings` has written the
        // language by then.
        QSettings settings(configDir() + QStringLiteral("/orvane.conf"), QSettings::IniFormat);
        settings.setValue(QLatin1String(kLanguageKey), language);
    }
    start(files);
}

void AppFixture::start(const QStringList& files) {
    app_ = std::make_unique<COrvaneApp>(configDir(),
                                        QStringList{QStringLiteral(ORVANE_TRANSLATIONS_DIR)});
    QtHost& host = app_->host();
    host.messageHook = [this](std::string_view text) { messages.emplace_back(text); };
    host.questionHook = [this](std::string_view text) {
        questions.emplace_back(text);
        if (answers.empty()) {
            qWarning("unexpected question: %s", std::string(text).c_str());
            return document::Answer::Cancel;
        }
        const document::Answer answer = answers.front();
        // Each question uses up one answer, the front one first.
        answers.pop_front();
        return answer;
    };
    host.chooseFileHook = [this](FileKind) { return chosenFile; };
    host.openUrlHook = [this](const QUrl& url) {
        openedUrls.push_back(url);
        return urlsOpen;
    };
    app_->InitInstance(files);
    Settle();
}

AppFixture::~AppFixture() {
    // Nothing asks on the way out: the pictures are let go without a question.
    app_->doc().ReleasePictures();
    app_.reset();
}

// References taken earlier from app(), frame(), view() or doc() dangle after this; recorded
// messages and unused answers stay.
void AppFixture::restart() {
    app_->doc().ReleasePictures();
    app_.reset();
    start({});
}

void AppFixture::openByCommand(const QString& file) {
    // Set before the trigger, because the hook reads it while the command runs.
    chosenFile = file;
    trigger(presenter::Command::OpenPicture);
}

void AppFixture::trigger(presenter::Command command) {
    QAction* action = frame().action(command);
    if (action == nullptr) {
        qWarning("no action for command %d", static_cast<int>(command));
        return;
    }
    action->trigger();
    Settle();
}

}  // namespace orvane::ui::testing
