// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window in the user's language. The program's texts are its own Japanese; for any other
// language the window installs a catalogue (res/translations/orvane_<code>.ts, compiled to
// orvane_<code>.qm) and Qt's own catalogue for its dialogs and buttons, and looks each text up
// where it shows it. The language comes from the environment, or from the choice in the menu
// 表示 → 言語, which the settings keep for the next start.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <string_view>
#include <vector>

class QSettings;
class QTranslator;

namespace orvane::ui {

// The text the user reads for one of the program's texts: its translation under `context` in
// the installed catalogue, or the text itself when there is none (always, in Japanese). Texts
// given here as literals and texts marked with ORVANE_TEXT are collected into the catalogues.
QString Tr(const char* context, std::string_view text);

// The settings key of the language chosen in the menu: a language code ("ja", "en", ...), or
// kSystemLanguage (as when there is no value) for the environment's.
inline constexpr char kLanguageKey[] = "Language";
inline constexpr char kSystemLanguage[] = "system";

// Where the program's catalogues are looked for: the folder "translations" beside the program
// (where the build puts them), then the installed data folder, found from the program's folder
// (an installation moved to another prefix) and as it was installed.
QStringList DefaultTranslationFolders();

// A catalogue of the program: its language code, the name of its language in that language,
// and its file.
struct Catalogue {
    QString code;
    QString name;
    QString path;
};

// The catalogues in `folders` (files orvane_<code>.qm), sorted by code; of two with the same
// code, the one in the earlier folder.
std::vector<Catalogue> FindCatalogues(const QStringList& folders);

// The language chosen in the settings: a code, or kSystemLanguage.
QString ChosenLanguage(const QSettings& settings);

// Installs, while it lives, the catalogues of a language in the application: the program's own
// (the first of document::CatalogueCodesFor found in `folders`, so English for a language that
// has none) and Qt's for the same language. Japanese needs only Qt's.
class Translations {
public:
    // `choice` is a language code, or kSystemLanguage (or empty) for the environment's.
    Translations(const QString& choice, const QStringList& folders);
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    // The language the window speaks: "ja", or the code of the program catalogue installed.
    QString language() const { return language_; }

private:
    QString language_;
    QVariant before_;  // the language the application spoke before, spoken again after
    std::unique_ptr<QTranslator> program_;
    std::unique_ptr<QTranslator> qt_;
};

// The language the window speaks now: that of the Translations alive, "ja" without one.
QString ActiveLanguage();

}  // namespace orvane::ui
