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

using presenter::Command;

namespace {

constexpr std::string_view kGuideText1 = ORVANE_TEXT(
    "form",
    "操作説明　１\n\nぬり絵にしたい画像(JPG、PNG、HEIC、AVIF、WebP、TIFF、BMP)をドロップ又は"
    "「開く」ボタンで入力すると、"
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

// The scale above the pattern slider: for the default page the outlines' thickness, for a page
// made for paper (whose lines have the width chosen) how many outlines there are.
constexpr std::string_view kPatternScale = ORVANE_TEXT("form", "細い  ←  輪郭線の調整  →  太い");
constexpr std::string_view kPenPatternScale = ORVANE_TEXT("form", "少ない  ←  輪郭線の数  →  多い");

// The offer of pages for paper for a large picture.
constexpr std::string_view kPenPageOffer =
    ORVANE_TEXT("form",
                "大きな写真のふつうのぬり絵は、細かい点が多くなります。印刷向けの線にすると、"
                "用紙に合わせた太くきれいな線で描きます。");
constexpr std::string_view kTakePenLines = ORVANE_TEXT("form", "印刷向けの線にする");
constexpr std::string_view kNeverOfferPenPage = ORVANE_TEXT("form", "今後表示しない");
constexpr std::string_view kCloseOffer = ORVANE_TEXT("form", "閉じる");

// A text that the mouse passes through, so a double click on it reaches the form.
QLabel* MakeText(const QString& text, Qt::Alignment alignment, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QRect ToQRect(const PixelRect& r) {
    return {r.x, r.y, r.width, r.height};
}

}  // namespace

PaneScaling PageScalingOf(const document::COrvaneDoc& doc) {
    return doc.pageMadeWithPen() ? PaneScaling::AreaAverage : PaneScaling::Nearest;
}

QString EnlargedTitle(const document::COrvaneDoc& doc) {
    const std::string_view prefix = document::kEnlargedTitlePrefix;
    const std::string& title = doc.enlargedTitle();
    if (!title.starts_with(prefix)) {
        return QString::fromStdString(title);
    }
    return Tr("enlarged", prefix) + QString::fromStdString(title.substr(prefix.size()));
}

COrvaneView::COrvaneView(document::COrvaneDoc& doc, QtHost& host, QWidget* parent)
    : QWidget(parent), doc_(doc), host_(host), logic_(doc, *this, *this) {
    language = ActiveLanguage() == QLatin1String("ja") ? document::Language::Japanese
                                                       : document::Language::English;
    setFont(FormFont());
    setAutoFillBackground(true);
    createControls();
    host_.paintHook = [this](std::int32_t progress, document::PaintRequest request) {
        logic_.RequestPaint(progress, request);
        paintNow();
    };
    // While a picture is read the bar runs to and fro: how long it takes is not known.
    host_.busyHook = [this](bool busy) {
        progressBar_->setRange(0, busy ? 0 : 100);
        progressBar_->setValue(0);
    };
}

void COrvaneView::createControls() {
    const DialogBaseUnits units = BaseUnitsOf(font());
    formSize_ = DluRect(0, 0, 525, 294, units).size();
    setMinimumSize(formSize_);
    // Each control at its place in the form, in dialog units, and how it moves when the window
    // gives the form more room.
    auto place = [this, units](QWidget* widget, int x, int y, int width, int height,
                               FormPlace where) {
        placed_.push_back({widget, DluRectToPixels(x, y, width, height, units), where});
    };

    progressBar_ = new QProgressBar(this);
    place(progressBar_, 296, 254, 222, 31, FormPlace::ControlRow);
    progressBar_->setTextVisible(false);

    colorizeButton_ = new QPushButton(Tr("form", "色付け"), this);
    place(colorizeButton_, 264, 241, 30, 45, FormPlace::ControlRow);
    // Pressed in while the page is colorized.
    colorizeButton_->setCheckable(true);

    toneSlider_ = new ReleaseSlider(this);
    place(toneSlider_, 147, 254, 115, 31, FormPlace::ControlRow);
    toneSlider_->setTickPosition(QSlider::TicksBothSides);
    toneSlider_->setFocusPolicy(Qt::StrongFocus);

    resetButton_ = new MultiLineButton(Tr("form", "初期設定"), this);
    place(resetButton_, 126, 241, 16, 45, FormPlace::ControlRow);
    resetButton_->setDefault(true);

    patternSlider_ = new ReleaseSlider(this);
    place(patternSlider_, 7, 254, 115, 31, FormPlace::ControlRow);
    patternSlider_->setTickPosition(QSlider::TicksBothSides);
    // No tab stop: it takes the focus only when clicked.
    patternSlider_->setFocusPolicy(Qt::ClickFocus);

    picturePane_ = new PaneWidget(this);
    place(picturePane_, 7, 7, 255, 230, FormPlace::PicturePane);
    pagePane_ = new PaneWidget(this);
    place(pagePane_, 263, 7, 255, 230, FormPlace::PagePane);

    const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
    guideText1_ = MakeText(Tr("form", kGuideText1), topLeft, this);
    place(guideText1_, 47, 49, 181, 146, FormPlace::PictureGuide);
    guideText1_->setWordWrap(true);
    guideText2_ = MakeText(Tr("form", kGuideText2), topLeft, this);
    place(guideText2_, 300, 49, 181, 146, FormPlace::PageGuide);
    guideText2_->setWordWrap(true);
    patternLabel_ = MakeText(Tr("form", kPatternScale), Qt::AlignCenter, this);
    place(patternLabel_, 7, 240, 115, 14, FormPlace::ControlRow);
    progressLabel_ = MakeText(Tr("form", "進　　行　　割　　合"), Qt::AlignCenter, this);
    place(progressLabel_, 296, 243, 222, 8, FormPlace::ControlRow);
    toneLabel_ = MakeText(Tr("form", "白い  ←    輪郭線の色合   →  黒い"), Qt::AlignCenter, this);
    place(toneLabel_, 147, 240, 115, 14, FormPlace::ControlRow);

    penOffer_ = new OfferBar(Tr("form", kPenPageOffer), Tr("form", kTakePenLines),
                             Tr("form", kNeverOfferPenPage), Tr("form", kCloseOffer), this);
    penOffer_->hide();
    connect(penOffer_, &OfferBar::taken, this, [this] {
        setOfferShown(false);
        if (!doc_.values().pen) {
            runCommand(Command::TogglePenPage);
        }
    });
    connect(penOffer_, &OfferBar::declinedForGood, this, [this] {
        penOfferWanted_ = false;
        setOfferShown(false);
        emit penPageOfferDeclined();
    });
    connect(penOffer_, &OfferBar::closed, this, [this] { setOfferShown(false); });
    layOutControls();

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
        // Pressed in exactly while the page is colorized, whatever the click did.
        colorizeButton_->setChecked(doc_.values().colorize);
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
    // The dialogs of some commands run their own event loop: a slider move still pausing would
    // otherwise take effect behind them.
    settleSliders();
    logic_.run(command);
    emit flagsChanged();
}

bool COrvaneView::openPictureFile(const QString& path) {
    settleSliders();
    const bool read = logic_.OpenPictureFile(ToPath(path));
    emit flagsChanged();
    return read;
}

void COrvaneView::showEnlarged() {
    settleSliders();
    logic_.OnShowEnlarged();
}

std::optional<std::filesystem::path> COrvaneView::chooseFile(presenter::FileKind kind) {
    const QString chosen = host_.chooseFile(kind);
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return ToPath(chosen);
}

void COrvaneView::showManual() {
    OnShowManual();
}

void COrvaneView::showEnlargedPage() {
    BigDisp dialog(window());
    dialog.pageBits = doc_.pageBits();
    dialog.pictureWidth = doc_.pageWidth();
    dialog.pictureHeight = doc_.pageHeight();
    dialog.scaling = PageScalingOf(doc_);
    dialog.caption = EnlargedTitle(doc_);
    dialog.exec();
}

void COrvaneView::print(const presenter::PrintTarget& target, bool preview) {
    if (printSession_ == nullptr) {
        return;
    }
    if (preview) {
        printSession_->preview(target, window());
    } else {
        printSession_->print(target, window());
    }
}

std::optional<layout::Paper> COrvaneView::setUpPrinter() {
    return printSession_ != nullptr ? printSession_->setUp(window()) : std::nullopt;
}

void COrvaneView::showAbout() {
    emit aboutRequested();
}

void COrvaneView::endProgram() {
    emit exitRequested();
}

void COrvaneView::notifyPictureOpened(const std::filesystem::path& path) {
    emit pictureOpened(QString::fromStdString(path.string()));
    offerPenPage();
}

void COrvaneView::notifyFilesSaved(const std::vector<std::filesystem::path>& files) {
    QStringList names;
    for (const std::filesystem::path& file : files) {
        names.append(QString::fromStdString(file.string()));
    }
    emit filesSaved(names);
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
    showsPicture_ = logic_.Paint();
    patternLabel_->setText(
        Tr("form", doc_.values().pen.has_value() ? kPenPatternScale : kPatternScale));
    colorizeButton_->setChecked(doc_.values().colorize);
    // The offer goes once it is answered another way: pages for paper switched on, or the
    // picture let go.
    if (penOffer_->isVisibleTo(this) && !logic_.OffersPenPage()) {
        setOfferShown(false);
    }
    scalePanes();
    emit painted();
}

void COrvaneView::scalePanes() {
    // A paint may be asked for between the document letting a picture go and the next paint of
    // the logic (a resize while a picture is read): only what the document holds is drawn.
    if (!showsPicture_ || !doc_.HasPicture()) {
        picturePane_->setPicture({}, {});
        pagePane_->setPicture({}, {});
        return;
    }
    const std::int32_t w = doc_.width();
    const std::int32_t h = doc_.height();
    const double paneW = picturePane_->width();
    const double paneH = picturePane_->height();
    fit_ = FitPicture(paneW, paneH, w, h);
    const int top = static_cast<int>(paneH - fit_.drawHeight);
    picturePane_->setPicture(ScaledPane(doc_.sourceBits(), w, h, fit_, PaneScaling::Nearest),
                             QPoint(static_cast<int>(paneW) - fit_.drawWidth, top));
    ++scaleCount_;
    if (doc_.pageBits() != nullptr) {
        // The page is drawn at the picture's drawn size: a page made for paper has the
        // picture's proportions at the print's size, and is shrunk as it looks printed.
        pagePane_->setPicture(ScaledPane(doc_.pageBits(), doc_.pageWidth(), doc_.pageHeight(), fit_,
                                         PageScalingOf(doc_)),
                              QPoint(0, top));
        ++scaleCount_;
    } else {
        pagePane_->setPicture({}, {});
    }
}

void COrvaneView::layOutControls() {
    int top = 0;
    if (penOffer_->isVisibleTo(this)) {
        top = penOffer_->heightForWidth(width());
        if (top <= 0) {
            top = penOffer_->sizeHint().height();
        }
        penOffer_->setGeometry(0, 0, width(), top);
    }
    setMinimumSize(formSize_.width(), formSize_.height() + top);
    const QSize extra = size() - formSize_ - QSize(0, top);
    for (const PlacedControl& control : placed_) {
        PixelRect at =
            PlaceInForm(control.atFormSize, control.place, extra.width(), extra.height());
        at.y += top;
        control.widget->setGeometry(ToQRect(at));
    }
}

void COrvaneView::setOfferShown(bool shown) {
    if (penOffer_->isVisibleTo(this) == shown) {
        return;
    }
    penOffer_->setVisible(shown);
    layOutControls();
    if (showsPicture_) {
        scalePanes();
    }
    update();
}

void COrvaneView::offerPenPage() {
    setOfferShown(penOfferWanted_ && logic_.OffersPenPage());
}

void COrvaneView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOutControls();
    // The pictures are fitted to the panes' new size at once: a resize is no paint of the logic.
    if (showsPicture_) {
        scalePanes();
        update();
    }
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
    if (host_.busy()) {
        return;  // a picture is being read: the drop is refused
    }
    std::vector<std::filesystem::path> files;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            files.push_back(ToPath(url.toLocalFile()));
        }
    }
    if (files.empty()) {
        return;
    }
    event->acceptProposedAction();
    settleSliders();
    logic_.DropFiles(files);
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
