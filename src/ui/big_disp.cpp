// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/big_disp.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "ui/form_font.h"
#include "ui/translation.h"

namespace orvane::ui {

namespace {

// The gap between the frame's line and the close button, in pixels.
constexpr int kCloseButtonInset = 3;

QRect ToQRect(const PixelRect& r) {
    return {r.x, r.y, r.width, r.height};
}

// Room for a dialog on the screen of `parent` (or the primary one): the free area less a
// window frame. The dialog's own frame is not known before it is shown; the main window's is
// of the same kind. Without one measured, a title bar and borders of the style's size stand
// in.
QSize RoomOnScreen(const QWidget* parent, const QStyle* style) {
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {};
    }
    QSize frame;
    if (parent != nullptr) {
        const QWidget* window = parent->window();
        frame = window->frameGeometry().size() - window->geometry().size();
    }
    if (frame.height() <= 0) {
        const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
        frame = QSize(2 * border, style->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border);
    }
    return screen->availableGeometry().size() - frame;
}

}  // namespace

BigDisp::BigDisp(QWidget* parent) : QDialog(parent) {
    setFont(FormFont());
    setWindowTitle(Tr("enlarged", "ぬり絵拡大画像"));
    const DialogBaseUnits units = BaseUnitsOf(font());
    // At its full size the dialog is taller than a 1024 x 768 screen; where it does not fit the
    // screen's free area it shrinks whole, proportions and layout kept. Only the button keeps
    // its size, in the frame's top-right corner, so that its label fits.
    const PixelRect full = DluRectToPixels(0, 0, 566, 489, units);
    const QSize room = RoomOnScreen(parent, style());
    const double scale = ShrinkToFit(full.width, full.height, room.width(), room.height());
    setFixedSize(ToQRect(ScaleRect(full, scale)).size());
    framePane_ = new PaneWidget(this);
    const QRect frame = ToQRect(ScaleRect(DluRectToPixels(7, 7, 552, 475, units), scale));
    framePane_->setGeometry(frame);
    closeButton_ = new QPushButton(Tr("enlarged", "閉じる"), this);
    // In the frame's top-right corner, clear of its line.
    QRect button = DluRect(515, 7, 44, 14, units);
    button.moveTopRight(frame.topRight() + QPoint(-kCloseButtonInset, kCloseButtonInset));
    closeButton_->setGeometry(button);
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
    QImage image = ScaledPane(pageBits, pictureWidth, pictureHeight, fit_, scaling);
    framePane_->setPicture(std::move(image), QPoint(0, static_cast<int>(paneH - fit_.drawHeight)));
}

void BigDisp::showEvent(QShowEvent* event) {
    if (!initialised_) {
        OnInitDialog();
        keepOnScreen();
    }
    QDialog::showEvent(event);
}

void BigDisp::keepOnScreen() {
    // Centred over its owner, a dialog as large as the free area can stick out past its edge
    // by the owner's frame; it is moved back in, frame and all.
    const QScreen* on = screen();
    if (on == nullptr) {
        return;
    }
    const QRect area = on->availableGeometry();
    const QRect outer = frameGeometry();
    const int x =
        std::clamp(outer.x(), area.x(), std::max(area.x(), area.right() + 1 - outer.width()));
    const int y =
        std::clamp(outer.y(), area.y(), std::max(area.y(), area.bottom() + 1 - outer.height()));
    if (x != outer.x() || y != outer.y()) {
        move(x, y);
    }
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
