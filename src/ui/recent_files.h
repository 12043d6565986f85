// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures opened last, newest first, kept in the settings for the next start
// (RecentFileList/File1 to File4). Only pictures are kept: a name that could never be opened as
// one (an ADJ file, say) is left out when the list is read.

#include <QString>
#include <QStringList>

class QSettings;

namespace orvane::ui {

class RecentFiles {
public:
    static constexpr int kCount = 4;

    // The list as the settings keep it.
    explicit RecentFiles(QSettings& settings);

    const QStringList& names() const { return names_; }
    // Puts `path` (made absolute) at the head of the list, once, and stores the list.
    void add(const QString& path);
    // Takes `path` out of the list and stores the list.
    void remove(const QString& path);
    // Writes the list to the settings.
    void store();

private:
    QSettings& settings_;
    QStringList names_;
};

}  // namespace orvane::ui
