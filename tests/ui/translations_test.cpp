// SPDX-License-Identifier: GPL-3.0-or-later
// The translation catalogues: every text of the program is in every catalogue, translated and
// finished; no catalogue keeps a text the program no longer has; each compiled catalogue
// gives what its source says. The program's texts are collected afresh from the sources by
// scripts/update-translations, so a text added without being translated fails here.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>
#include <map>
#include <utility>

#include "document/catalogue.h"

namespace {

// One entry of a catalogue.
struct Entry {
    QString translation;
    QString type;  // "", "unfinished", "vanished" or "obsolete"
    QString comment;
};
// The entries of a catalogue by context and source text.
using Catalogue = std::map<std::pair<QString, QString>, Entry>;

Catalogue ReadCatalogue(const QString& path, QString* error) {
    Catalogue entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + path;
        return entries;
    }
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    Entry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                source.clear();
                entry = {};
            } else if (name == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (name == QLatin1String("extracomment")) {
                entry.comment = xml.readElementText();
            } else if (name == QLatin1String("translation")) {
                entry.type = xml.attributes().value(QLatin1String("type")).toString();
                entry.translation = xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            entries[{context, source}] = entry;
        }
    }
    if (xml.hasError()) {
        *error = path + QStringLiteral(": ") + xml.errorString();
    }
    return entries;
}

bool HasJapanese(const QString& text) {
    static const QRegularExpression japanese(
        QStringLiteral("[\\x{3040}-\\x{30FF}\\x{3400}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
    return text.contains(japanese);
}

// The mnemonics of a menu text: each '&' that is not written twice.
int MnemonicsIn(const QString& text) {
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("&(?!&)"))) -
                            text.count(QStringLiteral("&&")));
}

// What is wrong with `catalogue`, measured against `program`, the texts the program shows: one
// line for each text missing, unfinished, untranslated or left in Japanese, with a wrong number
// of mnemonics, or no longer used.
QStringList ProblemsOf(const Catalogue& catalogue, const Catalogue& program) {
    QStringList problems;
    auto where = [](const std::pair<QString, QString>& key) {
        return key.first + QStringLiteral(": \"") + key.second + QLatin1Char('"');
    };
    for (const auto& [key, unused] : program) {
        const auto found = catalogue.find(key);
        if (found == catalogue.end()) {
            problems.append(QStringLiteral("missing: ") + where(key));
            continue;
        }
        const Entry& entry = found->second;
        if (!entry.type.isEmpty()) {
            problems.append(entry.type + QStringLiteral(": ") + where(key));
        } else if (entry.translation.isEmpty()) {
            problems.append(QStringLiteral("not translated: ") + where(key));
        } else if (HasJapanese(key.second) && entry.translation == key.second) {
            problems.append(QStringLiteral("left as it was: ") + where(key));
        } else if (MnemonicsIn(key.second) != MnemonicsIn(entry.translation)) {
            problems.append(QStringLiteral("mnemonic lost or added: ") + where(key));
        }
    }
    for (const auto& [key, entry] : catalogue) {
        if (program.find(key) == program.end()) {
            problems.append(QStringLiteral("no longer used: ") + where(key));
        }
    }
    return problems;
}

QStringList CatalogueFiles() {
    const QDir folder(QStringLiteral(ORVANE_SOURCE_DIR "/res/translations"));
    QStringList files;
    for (const QString& name : folder.entryList({QStringLiteral("orvane_*.ts")}, QDir::Files)) {
        files.append(folder.filePath(name));
    }
    return files;
}

}  // namespace

class TranslationsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void findsEveryKindOfProblem();
    void everyCatalogueHasEveryTextTranslated();
    void everyMessageOfTheDocumentIsMarked();
    void compiledCataloguesGiveTheirTranslations();

private:
    Catalogue program_;
};

void TranslationsTest::initTestCase() {
    // The program's texts as the sources have them now, collected as a catalogue is updated.
    QTemporaryDir folder;
    const QString collected = folder.filePath(QStringLiteral("program.ts"));
    QProcess update;
    update.start(QStringLiteral(ORVANE_SOURCE_DIR "/scripts/update-translations"),
                 {QStringLiteral("--extract"), collected});
    QVERIFY(update.waitForFinished(120000));
    QVERIFY2(update.exitStatus() == QProcess::NormalExit && update.exitCode() == 0,
             update.readAllStandardError().constData());
    QString error;
    program_ = ReadCatalogue(collected, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The texts of every kind of place: the document's messages and the window's own.
    QVERIFY(program_.count({QStringLiteral("messages"), QStringLiteral("ぬり絵")}) == 1);
    QVERIFY(program_.count({QStringLiteral("menus"), QStringLiteral("ファイル(&F)")}) == 1);
    QVERIFY(program_.count({QStringLiteral("form"), QStringLiteral("色付け")}) == 1);
    QVERIFY(!CatalogueFiles().isEmpty());
}

void TranslationsTest::findsEveryKindOfProblem() {
    // A catalogue with one of each fault, against a program of a few texts.
    const auto key = [](const char* context, const char* source) {
        return std::pair{QString::fromUtf8(context), QString::fromUtf8(source)};
    };
    const Catalogue program{
        {key("menus", "ファイル(&F)"), {}},
        {key("form", "色付け"), {}},
        {key("form", "初期設定"), {}},
        {key("messages", "画像を開く"), {}},
        {key("messages", "Error storing JPEG file"), {}},
        {key("about", "新しい"), {}},
    };
    const Catalogue catalogue{
        {key("menus", "ファイル(&F)"), {QStringLiteral("File"), {}, {}}},
        {key("form", "色付け"), {QStringLiteral("Color"), QStringLiteral("unfinished"), {}}},
        {key("form", "初期設定"), {QString(), {}, {}}},
        {key("messages", "画像を開く"), {QStringLiteral("画像を開く"), {}, {}}},
        // The same text in English is a translation of an English source.
        {key("messages", "Error storing JPEG file"),
         {QStringLiteral("Error storing JPEG file"), {}, {}}},
        {key("form", "古い"), {QStringLiteral("Old"), {}, {}}},
    };
    const QStringList expected{
        "mnemonic lost or added: menus: \"ファイル(&F)\"",
        "unfinished: form: \"色付け\"",
        "not translated: form: \"初期設定\"",
        "left as it was: messages: \"画像を開く\"",
        "missing: about: \"新しい\"",
        "no longer used: form: \"古い\"",
    };
    QStringList problems = ProblemsOf(catalogue, program);
    problems.sort();
    QStringList sorted = expected;
    sorted.sort();
    QCOMPARE(problems, sorted);
}

void TranslationsTest::everyCatalogueHasEveryTextTranslated() {
    for (const QString& file : CatalogueFiles()) {
        QString error;
        const Catalogue catalogue = ReadCatalogue(file, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QStringList problems = ProblemsOf(catalogue, program_);
        QVERIFY2(
            problems.isEmpty(),
            qPrintable(QDir(file).dirName() +
                       QStringLiteral(" (run scripts/update-translations, then translate):\n") +
                       problems.join(QLatin1Char('\n'))));
    }
}

void TranslationsTest::everyMessageOfTheDocumentIsMarked() {
    // A message constant without the mark is never collected, so it would stay Japanese in
    // every language.
    QFile file(QStringLiteral(ORVANE_SOURCE_DIR "/src/document/messages.h"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString source = QString::fromUtf8(file.readAll());
    static const QRegularExpression constant(
        QStringLiteral("std::string_view\\s+(k\\w+)\\s*=\\s*(\\S+)"));
    int constants = 0;
    for (const QRegularExpressionMatch& match : constant.globalMatch(source)) {
        ++constants;
        QVERIFY2(match.captured(2).startsWith(QStringLiteral("ORVANE_TEXT(")),
                 qPrintable(match.captured(1)));
    }
    QVERIFY(constants > 0);
}

void TranslationsTest::compiledCataloguesGiveTheirTranslations() {
    // Read by Qt, as the window reads them, and by the converter's reader, which needs no Qt.
    for (const QString& file : CatalogueFiles()) {
        const QString name = QFileInfo(file).completeBaseName();
        QTranslator compiled;
        QVERIFY2(compiled.load(name, QStringLiteral(ORVANE_TRANSLATIONS_DIR)), qPrintable(name));
        const auto withoutQt = orvane::document::MessageCatalogue::Load(
            (QStringLiteral(ORVANE_TRANSLATIONS_DIR "/") + name + QStringLiteral(".qm"))
                .toStdString());
        QVERIFY2(withoutQt.has_value(), qPrintable(name));
        QString error;
        const Catalogue catalogue = ReadCatalogue(file, &error);
        QCOMPARE(withoutQt->size(), catalogue.size());
        for (const auto& [key, entry] : catalogue) {
            const QByteArray context = key.first.toUtf8();
            const QByteArray source = key.second.toUtf8();
            QCOMPARE(compiled.translate(context.constData(), source.constData()),
                     entry.translation);
            QCOMPARE(QString::fromStdString(
                         withoutQt->translate(context.toStdString(), source.toStdString())),
                     entry.translation);
        }
        // A text the catalogue does not hold is the same to both: no translation.
        QCOMPARE(compiled.translate("messages", "ない"), QString());
        QCOMPARE(withoutQt->translate("messages", "ない"), std::string("ない"));
    }
}

QTEST_GUILESS_MAIN(TranslationsTest)
#include "translations_test.moc"
