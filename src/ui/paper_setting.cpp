// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/paper_setting.h"

#include <QSettings>
#include <array>
#include <utility>

namespace orvane::ui {
namespace {

// Keeps the paper in the settings by name and converts between papers and Qt's page sizes. Both
// readers go through storedPaper, so an unknown name counts as no choice at all.
std::optional<layout::Paper> storedPaper(const QSettings& settings) {
    const QByteArray name = settings.value(QLatin1String(kPaperKey)).toString().toUtf8();
    return layout::PaperNamed(
        std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
}

// Searched in both directions, so one row serves both conversions.
constexpr std::array<std::pair<layout::Paper, QPageSize::PageSizeId>, 5> kPageSizes{{
    {layout::Paper::A4, QPageSize::A4},
    {layout::Paper::Letter, QPageSize::Letter},
    {layout::Paper::B5, QPageSize::JisB5},
    {layout::Paper::A3, QPageSize::A3},
    {layout::Paper::A5, QPageSize::A5},
}};

}  // namespace

layout::Paper PaperSetting(const QSettings& settings) {
    return storedPaper(settings).value_or(layout::Paper::A4);
}

// Tells a chosen A4 from the A4 that PaperSetting falls back to; the printer keeps the system's
// paper when this is false.
bool HasPaperSetting(const QSettings& settings) {
    return storedPaper(settings).has_value();
}

void SetPaperSetting(QSettings& settings, layout::Paper paper) {
    const std::string_view name = layout::NameOf(paper);
    settings.setValue(QLatin1String(kPaperKey),
                      QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    settings.sync();
}

std::optional<layout::Paper> PaperOfPageSize(const QPageSize& size) {
    for (const auto& [paper, id] : kPageSizes) {
        // Ids are compared, not measurements, so a custom size gives nothing.
        if (size.id() == id) {
            return paper;
        }
    }
    return std::nullopt;
}

QPageSize PageSizeOf(layout::Paper paper) {
    for (const auto& [known, id] : kPageSizes) {
        if (known == paper) {
            return QPageSize(id);
        }
    }
    // Reached only by a paper without a row in kPageSizes.
    return QPageSize(QPageSize::A4);
}

}  // namespace orvane::ui
