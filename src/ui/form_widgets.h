// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small widgets of the forms: a pane with a black frame that shows one cached picture, a
// slider that reports when its new position is to take effect, and a push button whose label
// wraps onto as many lines as its width needs.

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <cstdint>

class QToolButton;

namespace orvane::ui {

struct Fit;

// How a picture is shrunk or enlarged into a pane: nearest neighbour, colour on colour, for the
// picture and the default page; area averaging for a page made for paper (geometry.h).
enum class PaneScaling { Nearest, AreaAverage };

// A picture block (BGR, rows bottom-up) of w × h pixels scaled to its drawn size; a null image
// when there is nothing to draw or no memory for it.
QImage ScaledPane(const std::uint8_t* bits, std::int32_t w, std::int32_t h, const Fit& fit,
                  PaneScaling scaling);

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

// Emits released() when the slider's new position is to take effect: when the left mouse button
// is let go over the slider after the slider has taken the press in (the handle was dragged,
// or the groove was clicked), and after keyboard or wheel moves once they have paused for
// kSettleDelayMs, so that the value acted on is the value shown. While the user moves it, a tool
// tip at the handle shows the position; the slider's own tool tip is its value.
class ReleaseSlider : public QSlider {
    Q_OBJECT
public:
    explicit ReleaseSlider(QWidget* parent);

    // How long keyboard and wheel moves must pause before they count as a release.
    static constexpr int kSettleDelayMs = 300;

    // A keyboard or wheel move that has not yet taken effect.
    bool movePending() const { return settleTimer_.isActive(); }
    // Lets a pending move take effect at once (emits released()); returns whether there was
    // one. Called before anything that reads or shows the values.
    bool settleNow();
    // Forgets a pending move, for when the values are about to be set anew.
    void dropPendingMove() { settleTimer_.stop(); }

signals:
    void released();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Restarts the pause when a keyboard or wheel event moved the slider.
    void startSettling(int positionBefore);
    void showPositionTip();

    QTimer settleTimer_;
};

// How a button's label is laid out in the room inside its frame: upright, in as many lines as
// the width needs (Japanese breaks between any two characters, so a narrow, tall button shows
// it top to bottom), or, when a word is wider than the room (as "Reset" is on the narrow
// button), turned a quarter to read upwards along the button's height.
struct ButtonLabelLayout {
    bool turned = false;
    // The extent of the text as drawn: the width of its widest line and the height of all of
    // them; for a turned label, along the text and across it before the turn.
    QSize textSize;
};
ButtonLabelLayout LayOutButtonLabel(const QString& text, const QFont& font, QSize room);

// A bar above the panes that offers something in one click instead of a dialog: a text, a button
// that takes the offer, one that turns the offer down for good and a small one that closes the
// bar for now. Each button says which it was; the bar's owner hides it.
class OfferBar : public QFrame {
    Q_OBJECT
public:
    OfferBar(const QString& text, const QString& take, const QString& never,
             const QString& closeTip, QWidget* parent);

    QLabel* label() const { return label_; }
    QPushButton* takeButton() const { return take_; }
    QPushButton* neverButton() const { return never_; }
    QToolButton* closeButton() const { return close_; }

signals:
    void taken();
    void declinedForGood();
    void closed();

private:
    QLabel* label_;
    QPushButton* take_;
    QPushButton* never_;
    QToolButton* close_;
};

// A push button whose label is laid out by LayOutButtonLabel within labelRoom().
class MultiLineButton : public QPushButton {
public:
    MultiLineButton(const QString& text, QWidget* parent);

    // The room for the label: the button less a margin of 2 pixels on each side.
    QRect labelRoom() const { return rect().adjusted(2, 2, -2, -2); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace orvane::ui
