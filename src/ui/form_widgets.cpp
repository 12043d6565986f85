// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form_widgets.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QStylePainter>
#include <QTextLayout>
#include <QTextOption>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "ui/geometry.h"

namespace orvane::ui {

// Scales pages into images and implements the forms' own widgets. ScaledPane's image goes to a
// PaneWidget, which keeps it and paints it inside a black frame. ReleaseSlider reports finished
// moves through released: at once for the mouse, after a pause for keys and wheel. OfferBar passes
// its buttons' clicks on as signals, and MultiLineButton draws its label upright or turned as
// LayOutButtonLabel decides.
QImage ScaledPane(const std::uint8_t* bits, std::int32_t w, std::int32_t h, const Fit& fit,
                  PaneScaling scaling) {
    // Without a page or with an empty fit the result is a null image, for which PaneWidget paints
    // the frame alone.
    if (bits == nullptr || fit.drawWidth <= 0 || fit.drawHeight <= 0) {
        return {};
    }
    QImage image(fit.drawWidth, fit.drawHeight, QImage::Format_RGB32);
    if (image.isNull()) {
        return image;
    }
    auto* out = reinterpret_cast<std::uint32_t*>(image.bits());
    // The scalers write 32-bit pixels, so the stride is counted in pixels, not bytes: a row of 400
    // bytes gives 100.
    const std::size_t stride = static_cast<std::size_t>(image.bytesPerLine()) / 4;
    if (scaling == PaneScaling::AreaAverage) {
        ScaleAreaAverage(bits, w, h, fit.drawWidth, fit.drawHeight, out, stride);
    } else {
        ScaleNearest(bits, w, h, fit.drawWidth, fit.drawHeight, out, stride);
    }
    return image;
}

PaneWidget::PaneWidget(QWidget* parent) : QWidget(parent) {
    // Clicks pass through to the parent, so a right click or double click on the picture in
    // BigDisp reaches the dialog and closes it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Only stores the picture and asks for no repaint; a pane already visible shows it at its next
// paint.
void PaneWidget::setPicture(QImage image, QPoint at) {
    image_ = std::move(image);
    at_ = at;
}

void PaneWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::black);
    // A one-pixel outline covers one pixel more than the rectangle's width and height. For a pane
    // 100 wide the rectangle is 99 wide and the line falls on columns 0 and 99, inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!image_.isNull()) {
        painter.drawImage(at_, image_);
    }
}

ReleaseSlider::ReleaseSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    // Starting a running timer begins its delay anew, so a burst of key or wheel moves ends in a
    // single released signal, after the last of them.
    settleTimer_.setSingleShot(true);
    settleTimer_.setInterval(kSettleDelayMs);
    connect(&settleTimer_, &QTimer::timeout, this, &ReleaseSlider::released);
    // Every move the user makes (drag, click on the groove, key, wheel) shows the new position;
    // the tool tip for hovering follows the value, however it was set.
    connect(this, &QAbstractSlider::actionTriggered, this, [this] { showPositionTip(); });
    connect(this, &QAbstractSlider::valueChanged, this,
            [this](int value) { setToolTip(QString::number(value)); });
    // The starting value raises no valueChanged here, so its tip is set by hand.
    setToolTip(QString::number(value()));
}

// Brings a waiting keyboard or wheel move forward: it is reported now and the result is true; with
// none waiting nothing is emitted. The timer stops before the signal, so the same move is not
// reported again on timeout.
bool ReleaseSlider::settleNow() {
    if (!settleTimer_.isActive()) {
        return false;
    }
    settleTimer_.stop();
    emit released();
    return true;
}

void ReleaseSlider::mouseReleaseEvent(QMouseEvent* event) {
    QSlider::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        // The release takes in any keyboard move made before it.
        settleTimer_.stop();
        // Emitted for every left release, even when the value has not changed.
        emit released();
    }
}

void ReleaseSlider::keyPressEvent(QKeyEvent* event) {
    const int before = value();
    QSlider::keyPressEvent(event);
    startSettling(before);
}

void ReleaseSlider::wheelEvent(QWheelEvent* event) {
    const int before = value();
    QSlider::wheelEvent(event);
    startSettling(before);
}

void ReleaseSlider::startSettling(int positionBefore) {
    // A key or wheel step that leaves the value alone, such as Home at the minimum, starts no
    // delay and restarts none already running.
    if (value() != positionBefore) {
        settleTimer_.start();
    }
}

void ReleaseSlider::showPositionTip() {
    // While an action is carried out the position already holds the new value, the value not
    // yet. The tip sits just above the handle.
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The handle's rectangle is worked out from the option, so the new position must be in it
    // before the style is asked.
    option.sliderPosition = sliderPosition();
    option.sliderValue = sliderPosition();
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const QPoint at = mapToGlobal(QPoint(handle.center().x(), handle.top()));
    QToolTip::showText(at, QString::number(sliderPosition()), this, rect());
}

namespace {

// The layout of `text` wrapped at word boundaries (and between Japanese characters) within
// `width`: its size, and whether every line fits the width.
QSizeF WrappedSize(const QString& text, const QFont& font, qreal width, bool& fits) {
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    fits = true;
    qreal widest = 0;
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        widest = std::max(widest, line.naturalTextWidth());
        height += line.height();
        // Word wrap never breaks inside a word, so a word 50 wide in a width of 20 makes a line of
        // natural width 50, and fits stays false from then on.
        fits = fits && line.naturalTextWidth() <= width;
    }
    layout.endLayout();
    return {widest, height};
}

// Rounds up, so that 40.2 by 13.5 becomes 41 by 14 and no part of the text is cut off.
QSize Ceiled(QSizeF size) {
    return {static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}

}  // namespace

ButtonLabelLayout LayOutButtonLabel(const QString& text, const QFont& font, QSize room) {
    bool fits = true;
    const QSizeF upright = WrappedSize(text, font, room.width(), fits);
    // Turning helps only where the room is taller than wide. In a room of 20 by 80 a word 50 wide
    // fails upright, then gets 80 to run along. The size returned is measured along the text, so
    // for a turned label its width lies along the room's height.
    if (fits || room.height() <= room.width()) {
        return {false, Ceiled(upright)};
    }
    const QSizeF turned = WrappedSize(text, font, room.height(), fits);
    return {true, Ceiled(turned)};
}

OfferBar::OfferBar(const QString& text, const QString& take, const QString& never,
                   const QString& closeTip, QWidget* parent)
    : QFrame(parent),
      label_(new QLabel(text, this)),
      take_(new QPushButton(take, this)),
      never_(new QPushButton(never, this)),
      close_(new QToolButton(this)) {
    setFrameShape(QFrame::StyledPanel);
    // A child widget does not fill its background by default; without this the role set below
    // would not show.
    setAutoFillBackground(true);
    // The colour of a tool tip, which stands out from the form without alarming.
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    close_->setAutoRaise(true);
    close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close_->setToolTip(closeTip);
    // The button has only an icon, so the tip also serves as its name for screen readers.
    close_->setAccessibleName(closeTip);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 4, 4);
    row->addWidget(label_, 1);
    row->addWidget(take_);
    row->addWidget(never_);
    row->addWidget(close_);
    // The bar only reports the choice; hiding or removing it is left to whoever receives the
    // signals.
    connect(take_, &QPushButton::clicked, this, &OfferBar::taken);
    connect(never_, &QPushButton::clicked, this, &OfferBar::declinedForGood);
    connect(close_, &QToolButton::clicked, this, &OfferBar::closed);
}

MultiLineButton::MultiLineButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent) {}

void MultiLineButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString label = option.text;
    // The style draws the button without its text, which is painted separately below; left in, the
    // label would appear twice.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const QRect room = labelRoom();
    QTextOption wrap(Qt::AlignCenter);
    wrap.setWrapMode(QTextOption::WordWrap);
    if (!LayOutButtonLabel(label, font(), room.size()).turned) {
        wrap.setWrapMode(QTextOption::WrapAnywhere);
        painter.drawText(QRectF(room), label, wrap);
        return;
    }
    // Turned a quarter anticlockwise about the room's centre: the text reads upwards.
    painter.translate(QRectF(room).center());
    painter.rotate(-90);
    // After the turn the painter's x axis runs up the room, so the sides are swapped: a room of 20
    // by 80 gives a rectangle of 80 by 20 starting at (-40, -10), centred on the moved origin.
    const QSizeF along(room.height(), room.width());
    painter.drawText(QRectF(QPointF(-along.width() / 2, -along.height() / 2), along), label, wrap);
}

}  // namespace orvane::ui
