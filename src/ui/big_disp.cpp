// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/big_disp.h"

#include <QMouseEvent>
#include <QPushButton>

#include "ui/form_font.h"

namespace orvane::ui {

BigDisp::BigDisp(QWidget* parent) : QDialog(parent) {
    setFont(FormFont());
    setWindowTitle(QStringLiteral("ぬり絵拡大画像"));
    const DialogBaseUnits units = BaseUnitsOf(font());
    setFixedSize(DluRect(0, 0, 566, 489, units).size());
    framePane_ = new PaneWidget(this);
    framePane_->setGeometry(DluRect(7, 7, 552, 475, units));
    closeButton_ = new QPushButton(QStringLiteral("閉じる"), this);
    closeButton_->setGeometry(DluRect(515, 7, 44, 14, units));
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void BigDisp::OnInitDialog() {
    initialised_ = true;
    if (pageBits == nullptr || pictureWidth <= 0 || pictureHeight <= 0) {
        return;
    }
    const double paneW = framePane_->width();
    const double paneH = framePane_->height();
    fit_ = FitPicture(paneW, paneH, pictureWidth, pictureHeight);
    if (fit_.drawWidth <= 0 || fit_.drawHeight <= 0) {
        return;
    }
    QImage image(fit_.drawWidth, fit_.drawHeight, QImage::Format_RGB32);
    ScaleNearest(pageBits, pictureWidth, pictureHeight, fit_.drawWidth, fit_.drawHeight,
                 reinterpret_cast<std::uint32_t*>(image.bits()),
                 static_cast<std::size_t>(image.bytesPerLine()) / 4);
    framePane_->setPicture(std::move(image), QPoint(0, static_cast<int>(paneH - fit_.drawHeight)));
}

void BigDisp::showEvent(QShowEvent* event) {
    if (!initialised_) {
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void BigDisp::paintEvent(QPaintEvent* event) {
    // From the first paint on, the caption names the picture.
    if (windowTitle() != caption) {
        setWindowTitle(caption);
    }
    QDialog::paintEvent(event);
}

void BigDisp::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

void BigDisp::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        reject();
        return;
    }
    QDialog::mouseDoubleClickEvent(event);
}

}  // namespace orvane::ui
