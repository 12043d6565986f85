// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The enlarged view: a modal dialog that shows the coloring page as large as its frame allows,
// in the frame's bottom-left corner. It borrows the page for as long as it is open.

#include <QDialog>
#include <QString>
#include <cstdint>

#include "picture/dib.h"
#include "ui/form_widgets.h"
#include "ui/geometry.h"

namespace orvane::ui {

class BigDisp : public QDialog {
public:
    explicit BigDisp(QWidget* parent = nullptr);

    // Filled by the opener before the dialog is shown; not owned.
    const std::uint8_t* pageBits = nullptr;
    std::int32_t pictureWidth = 0;
    std::int32_t pictureHeight = 0;
    // Nearest neighbour for the default page, area averaging for a page made for paper.
    PaneScaling scaling = PaneScaling::Nearest;
    QString caption;

    Fit fit() const { return fit_; }
    QRect framePaneGeometry() const { return framePane_->geometry(); }
    const QImage& framePanePicture() const { return framePane_->picture(); }
    QPushButton* closeButton() const { return closeButton_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The fit of the page into the frame and its scaled picture, once per opening.
    void OnInitDialog();
    // Moves the dialog, frame included, inside its screen's free area where it fits.
    void keepOnScreen();

    PaneWidget* framePane_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    Fit fit_;
    bool initialised_ = false;
};

}  // namespace orvane::ui
