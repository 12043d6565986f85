// SPDX-License-Identifier: GPL-3.0-or-later
// The window's speed with a 12-megapixel picture open: releasing the line-tone slider until the
// page is repainted, releasing the pattern slider until the page made again is repainted (the
// default page and a page made for paper), pressing 色付け until the page is repainted, and a
// repaint that changes nothing (which must not scale the pictures again). Runs on Qt's offscreen
// platform unless another is asked for.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "picture/dib.h"
#include "picture/lossless_writers.h"
#include "ui/orvane_app.h"

namespace {

using orvane::ui::COrvaneApp;
using orvane::ui::COrvaneView;

// A picture with edges everywhere, so the page is no trivial white.
bool WriteTestPicture(const QString& path, std::int32_t width, std::int32_t height) {
    const std::int64_t stride = orvane::picture::StrideFor(width);
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride * height), 0);
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* row = rows.data() + static_cast<std::size_t>(y) * stride;
        for (std::int32_t x = 0; x < width; ++x) {
            const bool dark = ((x / 40) + (y / 30)) % 2 == 0;
            row[3 * x] = static_cast<std::uint8_t>(dark ? 40 : 200);
            row[3 * x + 1] = static_cast<std::uint8_t>((x * 7) & 0xFF);
            row[3 * x + 2] = static_cast<std::uint8_t>((y * 3) & 0xFF);
        }
    }
    return orvane::picture::WriteBmpFile(path.toStdString(), rows.data(), width, height).ok();
}

// The paint the event loop gives a released control: the queued paint of the logic, then the
// window drawn at once.
void Settle(COrvaneView& view) {
    QCoreApplication::processEvents();
    view.repaint();
}

void ReleaseOn(QWidget& widget) {
    const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &release);
}

void ToneRelease(benchmark::State& state, COrvaneView& view) {
    int tone = 200;
    for (auto _ : state) {
        view.toneSlider()->setValue(tone);
        tone = tone == 200 ? 150 : 200;
        ReleaseOn(*view.toneSlider());
        Settle(view);
    }
}

// Releasing the pattern slider at a new value: the page is made again, then repainted; with
// `penLines`, a page made for paper (A4, 0.5 mm lines).
void PatternRelease(benchmark::State& state, COrvaneView& view, bool penLines) {
    if (penLines) {
        view.runCommand(orvane::presenter::Command::TogglePenPage);
        Settle(view);
    }
    int pattern = 40;
    for (auto _ : state) {
        view.patternSlider()->setValue(pattern);
        pattern = pattern == 40 ? 44 : 40;
        ReleaseOn(*view.patternSlider());
        Settle(view);
    }
    if (penLines) {
        view.runCommand(orvane::presenter::Command::TogglePenPage);
        Settle(view);
    }
}

void Colorize(benchmark::State& state, COrvaneView& view) {
    for (auto _ : state) {
        view.colorizeButton()->click();
        Settle(view);
    }
}

// Opening `picture` as the open command does, until its page is shown: reading, making the page
// and painting it. Each opening asks nothing: the page before it counts as saved.
void OpenToShownPage(benchmark::State& state, COrvaneApp& app, const QString& picture) {
    COrvaneView& view = *app.mainFrame()->view();
    for (auto _ : state) {
        app.doc().ReleasePictures();
        view.openPictureFile(picture);
        Settle(view);
        if (!app.doc().HasPage()) {
            state.SkipWithError("the picture gave no page");
            return;
        }
    }
}

void RepaintUnchanged(benchmark::State& state, COrvaneView& view) {
    const std::uint64_t before = view.scaleCount();
    for (auto _ : state) {
        view.repaint();
    }
    state.counters["rescaled"] = static_cast<double>(view.scaleCount() - before);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("big.bmp"));
    if (!folder.isValid() || !WriteTestPicture(picture, 4000, 3000)) {
        return 1;
    }
    COrvaneApp app(folder.filePath(QStringLiteral("config")));
    app.host().messageHook = [](std::string_view) {};
    app.host().questionHook = [](std::string_view) { return orvane::document::Answer::No; };
    app.InitInstance({picture});
    COrvaneView& view = *app.mainFrame()->view();
    Settle(view);
    if (!app.doc().HasPage()) {
        return 1;
    }

    benchmark::RegisterBenchmark("ToneSliderReleaseToRepaint/12MP", [&view](benchmark::State& s) {
        ToneRelease(s, view);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PatternSliderReleaseToRepaint/12MP", [&view](
                                                                           benchmark::State& s) {
        PatternRelease(s, view, false);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PaperLinesPatternReleaseToRepaint/12MP",
                                 [&view](benchmark::State& s) { PatternRelease(s, view, true); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ColorizeToRepaint/12MP", [&view](benchmark::State& s) {
        Colorize(s, view);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RepaintUnchanged/12MP", [&view](benchmark::State& s) {
        RepaintUnchanged(s, view);
    })->Unit(benchmark::kMicrosecond);
    // A photograph of the user's, named by ORVANE_BENCH_PICTURE (a phone's HEIC file, say).
    const QString own = qEnvironmentVariable("ORVANE_BENCH_PICTURE");
    if (!own.isEmpty()) {
        benchmark::RegisterBenchmark(
            "OpenToShownPage/ORVANE_BENCH_PICTURE",
            [&app, &own](benchmark::State& s) { OpenToShownPage(s, app, own); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
