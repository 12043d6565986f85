// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/orvane_view.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "document/messages.h"
#include "document/translatable.h"
#include "ui/big_disp.h"
#include "ui/form_font.h"
#include "ui/translation.h"

namespace orvane::ui {

using document::Command;

namespace {

constexpr std::string_view kGuideText1 = ORVANE_TEXT(
    "form",
    "操作説明　１\n\nぬり絵にしたい画像(BMPまたはJPG)をドロップ又は「開く」ボタンで入力すると、"
    "ぬり絵が作成されます。\n\n\n必要があれば、スライダーを使って絵柄の細かさと濃さを調整して、"
    "ツールバーの「作成」ボタンを押して下さい。\n調整は、何度でもやり直すことが出来ます。\n\n\n"
    "ぬり絵が完成したら、「ぬり絵保存」ボタンを押して下さい。\n"
    "画像表示が消えて次の画像を入力することが出来ます。\n\n\n"
    "「ぬり絵保存」ではJPGファイルと調整データ(ADJ)が保存されます。");
constexpr std::string_view kGuideText2 = ORVANE_TEXT(
    "form",
    "操作説明　２\n\n画像ごとに調整データ(ADJ)"
    "は変化します。調整データは、保存／読み出しが出来ます。"
    "ドロップも可能です。\n\n\n「ぬり絵保存」して、次の画像をドロップすると、"
    "直前と同じ調整データが使用されます。\n必要に応じて、保存してある調整データを使うか、"
    "スライダーを調整してぬり絵を作成して下さい。\n\n\n「原画中止」ボタンを押すと、"
    "次の画像を入力出来ます。");

std::filesystem::path ToPath(const QString& name) {
    return std::filesystem::path(name.toStdString());
}

// A text that the mouse passes through, so a double click on it reaches the form.
QLabel* MakeText(const QString& text, Qt::Alignment alignment, QRect at, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    label->setGeometry(at);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Scales a picture block to its drawn size; a null image when there is nothing to draw.
QImage ScaledPane(const std::uint8_t* bits, std::int32_t w, std::int32_t h, const Fit& fit) {
    if (bits == nullptr || fit.drawWidth <= 0 || fit.drawHeight <= 0) {
        return {};
    }
    QImage image(fit.drawWidth, fit.drawHeight, QImage::Format_RGB32);
    ScaleNearest(bits, w, h, fit.drawWidth, fit.drawHeight,
                 reinterpret_cast<std::uint32_t*>(image.bits()),
                 static_cast<std::size_t>(image.bytesPerLine()) / 4);
    return image;
}

}  // namespace

QString EnlargedTitle(const document::COrvaneDoc& doc) {
    const std::string_view prefix = document::kEnlargedTitlePrefix;
    const std::string& title = doc.enlargedTitle();
    if (!title.starts_with(prefix)) {
        return QString::fromStdString(title);
    }
    return Tr("enlarged", prefix) + QString::fromStdString(title.substr(prefix.size()));
}

COrvaneView::COrvaneView(document::COrvaneDoc& doc, QtHost& host, QWidget* parent)
    : QWidget(parent), doc_(doc), host_(host), logic_(doc, *this) {
    language = ActiveLanguage() == QLatin1String("ja") ? document::Language::Japanese
                                                       : document::Language::English;
    setFont(FormFont());
    setAutoFillBackground(true);
    createControls();
    host_.paintHook = [this] { paintNow(); };
}

void COrvaneView::createControls() {
    const DialogBaseUnits units = BaseUnitsOf(font());
    formSize_ = DluRect(0, 0, 525, 294, units).size();
    setMinimumSize(formSize_);

    progressBar_ = new QProgressBar(this);
    progressBar_->setGeometry(DluRect(296, 254, 222, 31, units));
    progressBar_->setTextVisible(false);

    colorizeButton_ = new QPushButton(Tr("form", "色付け"), this);
    colorizeButton_->setGeometry(DluRect(264, 241, 30, 45, units));

    toneSlider_ = new ReleaseSlider(this);
    toneSlider_->setGeometry(DluRect(147, 254, 115, 31, units));
    toneSlider_->setTickPosition(QSlider::TicksBothSides);
    toneSlider_->setFocusPolicy(Qt::StrongFocus);

    resetButton_ = new MultiLineButton(Tr("form", "初期設定"), this);
    resetButton_->setGeometry(DluRect(126, 241, 16, 45, units));
    resetButton_->setDefault(true);

    patternSlider_ = new ReleaseSlider(this);
    patternSlider_->setGeometry(DluRect(7, 254, 115, 31, units));
    patternSlider_->setTickPosition(QSlider::TicksBothSides);
    // No tab stop: it takes the focus only when clicked.
    patternSlider_->setFocusPolicy(Qt::ClickFocus);

    picturePane_ = new PaneWidget(this);
    picturePane_->setGeometry(DluRect(7, 7, 255, 230, units));
    pagePane_ = new PaneWidget(this);
    pagePane_->setGeometry(DluRect(263, 7, 255, 230, units));

    const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
    guideText1_ =
        MakeText(Tr("form", kGuideText1), topLeft, DluRect(47, 49, 181, 146, units), this);
    guideText1_->setWordWrap(true);
    guideText2_ =
        MakeText(Tr("form", kGuideText2), topLeft, DluRect(300, 49, 181, 146, units), this);
    guideText2_->setWordWrap(true);
    patternLabel_ = MakeText(Tr("form", "細い  ←  輪郭線の調整  →  太い"), Qt::AlignCenter,
                             DluRect(7, 240, 115, 14, units), this);
    progressLabel_ = MakeText(Tr("form", "進　　行　　割　　合"), Qt::AlignCenter,
                              DluRect(296, 243, 222, 8, units), this);
    toneLabel_ = MakeText(Tr("form", "白い  ←    輪郭線の色合   →  黒い"), Qt::AlignCenter,
                          DluRect(147, 240, 115, 14, units), this);

    connect(patternSlider_, &ReleaseSlider::released, this, [this] {
        // A new pattern makes the page again, and its paints put the line-tone slider back to
        // the line tone in force: a tone move still pausing is taken in first.
        toneSlider_->settleNow();
        logic_.OnPatternReleased();
    });
    connect(toneSlider_, &ReleaseSlider::released, this, [this] { logic_.OnToneReleased(); });
    connect(resetButton_, &QPushButton::clicked, this, [this] {
        // Both values are about to be set anew: a move still pausing would only make a page
        // that is replaced at once.
        patternSlider_->dropPendingMove();
        toneSlider_->dropPendingMove();
        logic_.OnResetAdjustments();
    });
    connect(colorizeButton_, &QPushButton::clicked, this, [this] {
        settleSliders();
        logic_.OnColorize();
    });
}

void COrvaneView::OnInitialUpdate() {
    if (!doc_.windowPlaced()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
        QWidget* frame = window();
        // Centred; truncated toward zero, never off the top-left of the screen.
        frame->move(area.x() + std::max(0, (area.width() - frame->width()) / 2),
                    area.y() + std::max(0, (area.height() - frame->height()) / 2));
        doc_.setWindowPlaced();
        if (ScreenTooSmall(area.width(), area.height())) {
            host_.showMessage(document::messages::kScreenTooSmall);
        }
    }
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    patternSlider_->setRange(0, engine::kMaxPattern);
    patternSlider_->setTickInterval(5);
    patternSlider_->setPageStep(2);
    patternSlider_->setSingleStep(2);
    toneSlider_->setRange(0, engine::kMaxLineTone);
    toneSlider_->setTickInterval(15);
    toneSlider_->setPageStep(5);
    toneSlider_->setSingleStep(5);
    logic_.InitialUpdate();
    setAcceptDrops(true);
}

void COrvaneView::settleSliders() {
    toneSlider_->settleNow();
    patternSlider_->settleNow();
}

void COrvaneView::runCommand(Command command) {
    settleSliders();
    if (IsPaperChoice(command)) {
        logic_.OnPaperChoice(command);
        emit flagsChanged();
        return;
    }
    switch (command) {
        case Command::DiscardPicture:
            logic_.OnDiscardPicture();
            break;
        case Command::CreatePage:
            logic_.OnCreatePage();
            break;
        case Command::SavePreset1:
        case Command::SavePreset2:
        case Command::SavePreset3:
            logic_.OnSavePreset(static_cast<int>(command) - static_cast<int>(Command::SavePreset1) +
                                1);
            break;
        case Command::LoadPreset1:
        case Command::LoadPreset2:
        case Command::LoadPreset3:
            logic_.OnLoadPreset(static_cast<int>(command) - static_cast<int>(Command::LoadPreset1) +
                                1);
            break;
        case Command::ShowManual:
            OnShowManual();
            break;
        case Command::SavePage:
            logic_.OnSavePage();
            break;
        case Command::SavePageWithPicture:
            logic_.OnSavePageWithPicture();
            break;
        case Command::TogglePrintSource:
            logic_.OnTogglePrintSource();
            break;
        case Command::ToggleAutoCreate:
            logic_.OnToggleAutoCreate();
            break;
        case Command::TogglePaperLines:
            logic_.OnTogglePaperLines();
            break;
        case Command::Exit:
            if (logic_.OnExit()) {
                emit exitRequested();
            }
            break;
        case Command::ShowEnlarged:
            showEnlarged();
            break;
        case Command::ReadAdjData: {
            const QString chosen = host_.chooseFile(FileKind::Adjustment);
            if (!chosen.isEmpty()) {
                logic_.OnReadAdjData(ToPath(chosen));
            }
            break;
        }
        case Command::OpenPicture: {
            const QString chosen = host_.chooseFile(FileKind::Picture);
            if (!chosen.isEmpty()) {
                openPictureFile(chosen);
            }
            break;
        }
        case Command::PrintPreview:
            print(/*preview=*/true);
            break;
        case Command::Print:
            print(/*preview=*/false);
            break;
        default:
            return;
    }
    emit flagsChanged();
}

void COrvaneView::savePdf(layout::Paper paper) {
    settleSliders();
    logic_.OnSavePdf(paper);
    emit flagsChanged();
}

void COrvaneView::print(bool preview) {
    if (!logic_.PreparePrintTarget() || printSession_ == nullptr) {
        return;
    }
    const document::PrintTarget target = logic_.printTarget();
    if (preview) {
        printSession_->preview(target, window());
    } else {
        printSession_->print(target, window());
    }
}

bool COrvaneView::openPictureFile(const QString& path) {
    settleSliders();
    const bool read = logic_.OnOpenPicture(ToPath(path));
    if (read) {
        emit pictureOpened(path);
    }
    return read;
}

void COrvaneView::showEnlarged() {
    settleSliders();
    if (!doc_.HasPage()) {
        host_.showMessage(document::messages::kCreatePageBeforeEnlarging);
        return;
    }
    BigDisp dialog(window());
    dialog.pageBits = doc_.pageBits();
    dialog.pictureWidth = doc_.pageWidth();
    dialog.pictureHeight = doc_.pageHeight();
    dialog.caption = EnlargedTitle(doc_);
    dialog.exec();
}

void COrvaneView::OnShowManual() {
    const QString japanese = QStringLiteral("nurie_manual.pdf");
    const QString english = QStringLiteral("nurie_manual_en.pdf");
    const QStringList names = language == document::Language::Japanese
                                  ? QStringList{japanese, english}
                                  : QStringList{english, japanese};
    for (const QString& name : names) {
        for (const QString& folder : manualFolders) {
            const QFileInfo manual(folder + QLatin1Char('/') + name);
            if (!manual.isFile()) {
                continue;
            }
            const QString path = manual.absoluteFilePath();
            if (!host_.openUrl(QUrl::fromLocalFile(path))) {
                // No program shows PDF files: say where the manual is, to be opened by hand.
                host_.showMessage((Tr("messages", document::messages::kManualNotOpened) +
                                   QStringLiteral("\n\n") + path)
                                      .toStdString());
            }
            return;
        }
    }
    host_.showMessage((Tr("messages", document::messages::kManualNotFound) +
                       QStringLiteral("\n\n") + manualFolders.join(QLatin1Char('\n')))
                          .toStdString());
}

void COrvaneView::paintNow() {
    runPaint();
    repaint();
}

void COrvaneView::runPaint() {
    paintPending_ = false;
    if (!logic_.Paint()) {
        picturePane_->setPicture({}, {});
        pagePane_->setPicture({}, {});
    } else {
        const std::int32_t w = doc_.width();
        const std::int32_t h = doc_.height();
        const double paneW = picturePane_->width();
        const double paneH = picturePane_->height();
        fit_ = FitPicture(paneW, paneH, w, h);
        const int top = static_cast<int>(paneH - fit_.drawHeight);
        picturePane_->setPicture(ScaledPane(doc_.sourceBits(), w, h, fit_),
                                 QPoint(static_cast<int>(paneW) - fit_.drawWidth, top));
        ++scaleCount_;
        if (doc_.pageBits() != nullptr) {
            // The page is drawn at the picture's drawn size: a page made for paper has the
            // picture's proportions at the print's size.
            pagePane_->setPicture(
                ScaledPane(doc_.pageBits(), doc_.pageWidth(), doc_.pageHeight(), fit_),
                QPoint(0, top));
            ++scaleCount_;
        } else {
            pagePane_->setPicture({}, {});
        }
    }
    emit painted();
}

void COrvaneView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        showEnlarged();
    }
    QWidget::mouseDoubleClickEvent(event);
}

void COrvaneView::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* data = event->mimeData();
    if (data != nullptr && data->hasUrls() && !data->urls().isEmpty() &&
        data->urls().front().isLocalFile()) {
        event->acceptProposedAction();
    }
}

void COrvaneView::dropEvent(QDropEvent* event) {
    std::vector<std::filesystem::path> files;
    QString first;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            files.push_back(ToPath(url.toLocalFile()));
            if (first.isEmpty()) {
                first = url.toLocalFile();
            }
        }
    }
    if (files.empty()) {
        return;
    }
    event->acceptProposedAction();
    settleSliders();
    if (logic_.OnDropFiles(files)) {
        emit pictureOpened(first);
    }
    emit flagsChanged();
}

std::int32_t COrvaneView::patternSliderPosition() const {
    return patternSlider_->value();
}
std::int32_t COrvaneView::toneSliderPosition() const {
    return toneSlider_->value();
}
void COrvaneView::setPatternSlider(std::int32_t position) {
    patternSlider_->setValue(position);
}
void COrvaneView::setToneSlider(std::int32_t position) {
    toneSlider_->setValue(position);
}
void COrvaneView::setProgress(std::int32_t percent) {
    progressBar_->setValue(percent);
}

void COrvaneView::showGuideTexts(bool shown) {
    guideText1_->setVisible(shown);
    guideText2_->setVisible(shown);
}

void COrvaneView::setTitle(std::string_view title) {
    window()->setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}

void COrvaneView::invalidate() {
    update();
    if (paintPending_) {
        return;
    }
    paintPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (paintPending_) {
                runPaint();
                update();
            }
        },
        Qt::QueuedConnection);
}

}  // namespace orvane::ui
