// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form_widgets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QStylePainter>
#include <QTextOption>
#include <QToolTip>
#include <QWheelEvent>

namespace orvane::ui {

PaneWidget::PaneWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PaneWidget::setPicture(QImage image, QPoint at) {
    image_ = std::move(image);
    at_ = at;
}

void PaneWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!image_.isNull()) {
        painter.drawImage(at_, image_);
    }
}

ReleaseSlider::ReleaseSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    settleTimer_.setSingleShot(true);
    settleTimer_.setInterval(kSettleDelayMs);
    connect(&settleTimer_, &QTimer::timeout, this, &ReleaseSlider::released);
    // Every move the user makes (drag, click on the groove, key, wheel) shows the new position;
    // the tool tip for hovering follows the value, however it was set.
    connect(this, &QAbstractSlider::actionTriggered, this, [this] { showPositionTip(); });
    connect(this, &QAbstractSlider::valueChanged, this,
            [this](int value) { setToolTip(QString::number(value)); });
    setToolTip(QString::number(value()));
}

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
    if (value() != positionBefore) {
        settleTimer_.start();
    }
}

void ReleaseSlider::showPositionTip() {
    // While an action is carried out the position already holds the new value, the value not
    // yet. The tip sits just above the handle.
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.sliderPosition = sliderPosition();
    option.sliderValue = sliderPosition();
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const QPoint at = mapToGlobal(QPoint(handle.center().x(), handle.top()));
    QToolTip::showText(at, QString::number(sliderPosition()), this, rect());
}

MultiLineButton::MultiLineButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent) {}

void MultiLineButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString label = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    QTextOption wrap(Qt::AlignCenter);
    wrap.setWrapMode(QTextOption::WrapAnywhere);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(QRectF(rect().adjusted(2, 2, -2, -2)), label, wrap);
}

}  // namespace orvane::ui
