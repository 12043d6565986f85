// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTranslator>
#include <algorithm>
#include <cstdio>
#include <string>

#include "document/language.h"
#include "document/translatable.h"

namespace orvane::ui {

namespace {

// The application's record of the language the window speaks, for the code that draws the
// window (the form's font) and chooses the manual.
constexpr char kActiveLanguageProperty[] = "orvaneLanguage";

//: The name of the language of this catalogue, written in that language (English, Deutsch,
//: Français): the language menu lists it so.
constexpr std::string_view kLanguageName = ORVANE_TEXT("language", "日本語");

QString CatalogueFileName(const QString& code) {
    return QStringLiteral("orvane_%1.qm").arg(code);
}

}  // namespace

QString Tr(const char* context, std::string_view text) {
    const std::string source(text);
    return QCoreApplication::translate(context, source.c_str());
}

QStringList DefaultTranslationFolders() {
    const QString program = QCoreApplication::applicationDirPath();
    return {
        program + QStringLiteral("/translations"),
        QDir::cleanPath(program + QStringLiteral("/" ORVANE_DATA_DIR_FROM_PROGRAM "/translations")),
        QStringLiteral(ORVANE_DATA_DIR "/translations")};
}

std::vector<Catalogue> FindCatalogues(const QStringList& folders) {
    static const QRegularExpression name(QStringLiteral("^orvane_([A-Za-z0-9_-]+)\\.qm$"));
    std::vector<Catalogue> found;
    for (const QString& folder : folders) {
        const QStringList files =
            QDir(folder).entryList({QStringLiteral("orvane_*.qm")}, QDir::Files | QDir::Readable);
        for (const QString& file : files) {
            const QRegularExpressionMatch match = name.match(file);
            if (!match.hasMatch()) {
                continue;
            }
            const QString code = match.captured(1);
            if (std::any_of(found.begin(), found.end(),
                            [&code](const Catalogue& c) { return c.code == code; })) {
                continue;
            }
            const QString path = QDir(folder).filePath(file);
            QTranslator catalogue;
            if (!catalogue.load(path)) {
                continue;
            }
            const std::string source(kLanguageName);
            QString shown = catalogue.translate("language", source.c_str());
            found.push_back({code, shown.isEmpty() ? code : shown, path});
        }
    }
    std::sort(found.begin(), found.end(),
              [](const Catalogue& a, const Catalogue& b) { return a.code < b.code; });
    return found;
}

QString ChosenLanguage(const QSettings& settings) {
    const QString chosen = settings.value(QLatin1String(kLanguageKey)).toString();
    return chosen.isEmpty() ? QString::fromLatin1(kSystemLanguage) : chosen;
}

Translations::Translations(const QString& choice, const QStringList& folders)
    : language_(QStringLiteral("ja")) {
    const std::string code = choice.isEmpty() || choice == QLatin1String(kSystemLanguage)
                                 ? document::UserLanguageCode()
                                 : choice.toStdString();
    const std::vector<std::string> candidates = document::CatalogueCodesFor(code);
    for (const std::string& candidate : candidates) {
        const QString wanted = QString::fromStdString(candidate);
        for (const QString& folder : folders) {
            // The exact file: QTranslator would otherwise try shorter names of its own.
            const QString path = QDir(folder).filePath(CatalogueFileName(wanted));
            auto catalogue = std::make_unique<QTranslator>();
            if (QFileInfo(path).isFile() && catalogue->load(path)) {
                program_ = std::move(catalogue);
                language_ = wanted;
                break;
            }
        }
        if (program_) {
            break;
        }
    }
    if (!candidates.empty() && !program_) {
        // The window can only speak Japanese; say why where someone who cannot read it looks.
        std::fprintf(stderr, "orvane: no translation catalogue (orvane_en.qm) in %s\n",
                     qPrintable(folders.join(QStringLiteral(", "))));
    }
    if (program_) {
        QCoreApplication::installTranslator(program_.get());
    }
    // Qt's own dialogs and buttons in the same language. Its texts are English, so English
    // needs no catalogue; a missing one leaves them English.
    if (language_ != QLatin1String("en")) {
        auto qt = std::make_unique<QTranslator>();
        if (qt->load(QStringLiteral("qtbase_") + language_,
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            qt_ = std::move(qt);
            QCoreApplication::installTranslator(qt_.get());
        }
    }
    if (QCoreApplication* application = QCoreApplication::instance()) {
        before_ = application->property(kActiveLanguageProperty);
        application->setProperty(kActiveLanguageProperty, language_);
    }
}

Translations::~Translations() {
    // The translators leave the application as they are destroyed.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->setProperty(kActiveLanguageProperty, before_);
    }
}

QString ActiveLanguage() {
    const QCoreApplication* application = QCoreApplication::instance();
    const QString language = application != nullptr
                                 ? application->property(kActiveLanguageProperty).toString()
                                 : QString();
    return language.isEmpty() ? QStringLiteral("ja") : language;
}

}  // namespace orvane::ui
