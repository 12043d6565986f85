// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The form view: the picture pane and the page pane, the two sliders, the progress bar, the
// buttons 初期設定 and 色付け, and the guide texts. It draws; the presenter (ViewLogic) decides.
// Commands, slider releases, drops and double clicks arrive here and go to the presenter, for
// which the view is the controls and the window's services (its dialogs).

#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "document/language.h"
#include "document/orvane_doc.h"
#include "presenter/view_logic.h"
#include "ui/form_widgets.h"
#include "ui/geometry.h"
#include "ui/printing.h"
#include "ui/qt_host.h"

namespace orvane::ui {

// How the document's page is shown shrunk or enlarged: area averaging for a page made for
// paper, which is seen as it looks printed; nearest neighbour for the default page.
PaneScaling PageScalingOf(const document::COrvaneDoc& doc);

// The caption of the enlarged view of the document's page: the document's title, its prefix in
// the user's language ("ぬり絵拡大画像 : cat.jpg").
QString EnlargedTitle(const document::COrvaneDoc& doc);

class COrvaneView : public QWidget,
                    public presenter::ViewControls,
                    public presenter::WindowServices {
    Q_OBJECT
public:
    COrvaneView(document::COrvaneDoc& doc, QtHost& host, QWidget* parent = nullptr);

    presenter::ViewLogic& logic() { return logic_; }
    document::COrvaneDoc& doc() { return doc_; }

    // The size of the form in pixels: the smallest the view can be. Given more room, the panes
    // grow into it and the controls below them keep their size (PlaceInForm).
    QSize formSize() const { return formSize_; }
    QSize sizeHint() const override { return formSize_; }

    // The first update: ranges and steps of the controls, the one-time placement of the
    // window and the screen-size warning, then the logic's initial update.
    void OnInitialUpdate();

    // Where the print and preview commands print; without one they only check the target.
    void setPrintSession(PrintSession* session) { printSession_ = session; }

    // Carries out a command of the presenter's table; a slider move still pausing takes effect
    // first.
    void runCommand(presenter::Command command);

    // Lets keyboard and wheel moves of the sliders that are still pausing take effect now, so
    // that what comes next reads, saves, prints or shows the values the page was made with.
    void settleSliders();

    // Opens a picture as the open command does. Returns whether it was read, and then reports
    // it by pictureOpened.
    bool openPictureFile(const QString& path);

    // Command 32784 and a left double click: the enlarged view, or a notice without a page.
    void showEnlarged();
    // Command 1013: the manual in the user's language (nurie_manual.pdf in Japanese,
    // nurie_manual_en.pdf in English, the other one when it is missing), with the desktop's
    // PDF viewer. When no viewer opens it, a notice names the file; when neither manual is
    // found, a notice names the folders searched.
    void OnShowManual();
    // Where the manual is looked for, in order: beside the program, then the data folder.
    QStringList manualFolders;
    // The user's language, which chooses the manual: the language the window speaks (any
    // language but Japanese reads the English manual).
    document::Language language = document::Language::Japanese;

    // The bar above the panes that offers pages for paper when a large picture opens with the
    // default page (ViewLogic::OffersPenPage); never shown once turned down for good.
    OfferBar* penPageOffer() const { return penOffer_; }
    void setPenPageOffered(bool offered) { penOfferWanted_ = offered; }

    // The synchronous paint that a conversion asks for between its stages.
    void paintNow();

    // --- What the last paint did, for the window and for tests --------------------------
    Fit fit() const { return fit_; }
    QRect picturePaneGeometry() const { return picturePane_->geometry(); }
    QRect pagePaneGeometry() const { return pagePane_->geometry(); }
    // The pictures the panes show, scaled to the fit.
    const QImage& picturePanePicture() const { return picturePane_->picture(); }
    const QImage& pagePanePicture() const { return pagePane_->picture(); }
    // How many times a pane's picture has been scaled anew.
    std::uint64_t scaleCount() const { return scaleCount_; }

    ReleaseSlider* patternSlider() const { return patternSlider_; }
    ReleaseSlider* toneSlider() const { return toneSlider_; }
    QProgressBar* progressBar() const { return progressBar_; }
    QLabel* guideText1() const { return guideText1_; }
    QLabel* guideText2() const { return guideText2_; }
    QPushButton* resetButton() const { return resetButton_; }
    // The texts under the sliders and above the progress bar.
    QLabel* patternLabel() const { return patternLabel_; }
    QLabel* toneLabel() const { return toneLabel_; }
    QLabel* progressLabel() const { return progressLabel_; }
    QPushButton* colorizeButton() const { return colorizeButton_; }

    // --- ViewControls -------------------------------------------------------------------
    std::int32_t patternSliderPosition() const override;
    std::int32_t toneSliderPosition() const override;
    void setPatternSlider(std::int32_t position) override;
    void setToneSlider(std::int32_t position) override;
    void setProgress(std::int32_t percent) override;
    void showGuideTexts(bool shown) override;
    void setTitle(std::string_view title) override;
    void invalidate() override;

    // --- WindowServices -----------------------------------------------------------------
    std::optional<std::filesystem::path> chooseFile(presenter::FileKind kind) override;
    void showManual() override;
    void showEnlargedPage() override;
    void print(const presenter::PrintTarget& target, bool preview) override;
    std::optional<layout::Paper> setUpPrinter() override;
    void showAbout() override;
    void endProgram() override;
    void notifyPictureOpened(const std::filesystem::path& path) override;
    void notifyFilesSaved(const std::vector<std::filesystem::path>& files) override;

signals:
    // After every paint of the logic: the enabling flags may have changed.
    void painted();
    // A command changed the flags without a paint (the print target, the auto-create mode).
    void flagsChanged();
    // A picture was read, opened by the dialog, a drop, the command line or the recent-file
    // list; names that were refused, cancelled or could not be read are never reported.
    void pictureOpened(const QString& path);
    // The exit command found that the program may end.
    void exitRequested();
    // The About box is asked for.
    void aboutRequested();
    // A save wrote these files (full names, in the order written).
    void filesSaved(const QStringList& files);
    // The offer of pages for paper was turned down for good.
    void penPageOfferDeclined();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createControls();
    // The paint of the logic: flags, title, guide texts, paint requests; then the panes'
    // pictures are scaled to the fit. Qt's own repaints reuse the scaled pictures.
    void runPaint();
    // The pictures of the panes scaled to the fit of the picture pane's size, from what the
    // document holds.
    void scalePanes();
    // Every control at its place for the view's size, below the offer bar when it is shown.
    void layOutControls();
    // Shows the offer of pages for paper for a picture just opened, when it is worth making.
    void offerPenPage();
    // The offer shown or hidden: the form moves below it or back, the view's least size with
    // it.
    void setOfferShown(bool shown);
    document::COrvaneDoc& doc_;
    QtHost& host_;
    presenter::ViewLogic logic_;
    QSize formSize_;
    bool paintPending_ = false;
    // Whether the last paint of the logic found a picture to draw.
    bool showsPicture_ = false;

    // A control, its rectangle at the form's size and how it moves in a larger view.
    struct PlacedControl {
        QWidget* widget;
        PixelRect atFormSize;
        FormPlace place;
    };
    std::vector<PlacedControl> placed_;

    // Controls, in the form's creation order.
    QProgressBar* progressBar_ = nullptr;
    QPushButton* colorizeButton_ = nullptr;
    ReleaseSlider* toneSlider_ = nullptr;
    QPushButton* resetButton_ = nullptr;
    ReleaseSlider* patternSlider_ = nullptr;
    PaneWidget* picturePane_ = nullptr;
    PaneWidget* pagePane_ = nullptr;
    QLabel* guideText1_ = nullptr;
    QLabel* guideText2_ = nullptr;
    QLabel* patternLabel_ = nullptr;
    QLabel* toneLabel_ = nullptr;
    QLabel* progressLabel_ = nullptr;
    OfferBar* penOffer_ = nullptr;
    bool penOfferWanted_ = true;

    Fit fit_;
    std::uint64_t scaleCount_ = 0;
    PrintSession* printSession_ = nullptr;
};

}  // namespace orvane::ui
