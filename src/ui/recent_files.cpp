// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/recent_files.h"

#include <QFileInfo>
#include <QSettings>

#include "document/output_names.h"

namespace orvane::ui {
namespace {

// Holds the list in memory and mirrors it to numbered settings keys: the constructor reads them,
// and add and remove change the list, then rewrite the keys through store.
QString KeyOf(int n) {
    return QStringLiteral("RecentFileList/File%1").arg(n);
}

}  // namespace

RecentFiles::RecentFiles(QSettings& settings) : settings_(settings) {
    // A skipped entry leaves no gap: with File1 empty, File2's name becomes the first.
    for (int n = 1; n <= kCount; ++n) {
        const QString name = settings_.value(KeyOf(n)).toString();
        if (!name.isEmpty() && document::IsPictureName(name.toStdString())) {
            names_.append(name);
        }
    }
}

void RecentFiles::add(const QString& path) {
    const QString name = QFileInfo(path).absoluteFilePath();
    // Taken out first, so a picture opened again moves to the head instead of appearing twice.
    names_.removeAll(name);
    names_.prepend(name);
    while (names_.size() > kCount) {
        names_.removeLast();
    }
    store();
}

void RecentFiles::remove(const QString& path) {
    names_.removeAll(path);
    store();
}

void RecentFiles::store() {
    for (int n = 1; n <= kCount; ++n) {
        if (n <= names_.size()) {
            settings_.setValue(KeyOf(n), names_[n - 1]);
        } else {
            // Otherwise a shortened list would leave old names to return at the next start.
            settings_.remove(KeyOf(n));
        }
    }
    settings_.sync();
}

}  // namespace orvane::ui
