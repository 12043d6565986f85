// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small widgets of the forms: a pane with a black frame that shows one cached picture, a
// slider that reports the release of the left mouse button, and a push button whose label
// wraps onto as many lines as its width needs.

#include <QFrame>
#include <QImage>
#include <QPushButton>
#include <QSlider>

namespace orvane::ui {

// A black frame; its picture, when it has one, is drawn unscaled at its position (over the
// frame where they meet). The pane takes no mouse input: clicks reach the form beneath.
class PaneWidget : public QWidget {
public:
    explicit PaneWidget(QWidget* parent);
    // The picture and where its top-left corner goes; a null image draws only the frame.
    void setPicture(QImage image, QPoint at);
    const QImage& picture() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    QPoint at_;
};

// Emits released() when the left mouse button is let go over the slider after the slider has
// taken the release in: the handle was dragged, or the groove was clicked. Keyboard moves
// change the position only.
class ReleaseSlider : public QSlider {
    Q_OBJECT
public:
    explicit ReleaseSlider(QWidget* parent);

signals:
    void released();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A push button with a multi-line label: the text breaks wherever the button's width ends,
// so a narrow, tall button shows it top to bottom.
class MultiLineButton : public QPushButton {
public:
    MultiLineButton(const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace orvane::ui
