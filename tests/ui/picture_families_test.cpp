// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of every family in the running window: a PNG, WebP, TIFF and HEIC file opened by
// the open dialog, by a drop and from the command line shows what a BMP file of the same
// pixels shows; a transparent PNG lies on white paper; a damaged file of each family is
// refused with its family's message and leaves nothing open.

#include <QTest>
#include <map>
#include <optional>

#include "document/messages.h"
#include "picture/dib.h"
#include "support/picture_encoders.h"
#include "ui_fixture.h"

using namespace orvane::ui;
using namespace orvane::ui::testing;
using orvane::document::Answer;
using orvane::testing::Bytes;
using orvane::testing::Raster;
namespace messages = orvane::document::messages;

namespace {

enum class Way { Dialog, Drop, CommandLine };

void WriteFile(const QString& path, const Bytes& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())),
        static_cast<qint64>(bytes.size()));
}

// The BMP file of an 8-bit RGB raster's pixels.
QString WriteBmpOf(const QString& path, const Raster& raster) {
    return WritePicture(path, raster.width, raster.height, [&](int x, int y) {
        return QColor(raster.at(x, y, 0), raster.at(x, y, 1), raster.at(x, y, 2));
    });
}

// What the window shows and holds for an open picture: the view as drawn, the picture's rows
// and the page's rows.
struct Shown {
    QImage view;
    std::vector<std::uint8_t> picture;
    std::vector<std::uint8_t> page;
};

Shown ShownBy(AppFixture& fixture) {
    Shown shown;
    orvane::document::COrvaneDoc& doc = fixture.doc();
    if (!doc.HasPage()) {
        return shown;
    }
    const std::size_t size = static_cast<std::size_t>(orvane::picture::StrideFor(doc.width())) *
                             static_cast<std::size_t>(doc.height());
    shown.picture.assign(doc.sourceBits(), doc.sourceBits() + size);
    shown.page.assign(doc.pageBits(), doc.pageBits() + size);
    shown.view = fixture.view().grab().toImage();
    return shown;
}

// Opens `file` in a new window the way asked, and returns what it shows.
Shown OpenedBy(Way way, const QString& file, std::vector<std::string>* messagesShown = nullptr) {
    std::unique_ptr<AppFixture> fixture;
    if (way == Way::CommandLine) {
        fixture = std::make_unique<AppFixture>(QStringList{file});
    } else {
        fixture = std::make_unique<AppFixture>();
        if (way == Way::Dialog) {
            fixture->openByCommand(file);
        } else {
            DropFiles(fixture->view(), {file});
        }
    }
    Settle();
    if (messagesShown != nullptr) {
        *messagesShown = fixture->messages;
    }
    return ShownBy(*fixture);
}

}  // namespace

Q_DECLARE_METATYPE(Way)

class PictureFamiliesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyFamilyShowsWhatItsBmpShows_data();
    void everyFamilyShowsWhatItsBmpShows();
    void transparentPngLiesOnWhitePaper();
    void damagedFileGetsItsFamilysMessage_data();
    void damagedFileGetsItsFamilysMessage();

private:
    QTemporaryDir folder_;
    // Per family: the file, and the BMP file of the pixels its reader must give.
    std::map<QString, std::pair<QString, QString>> files_;
};

void PictureFamiliesTest::initTestCase() {
    QVERIFY(folder_.isValid());
    // A photograph-like picture: grain and edges, so the page has outlines everywhere.
    const Raster photo = orvane::testing::NoisyPhoto(64, 40, 7);
    const QString bmp = WriteBmpOf(folder_.filePath("photo.bmp"), photo);
    const auto add = [&](const QString& name, const Bytes& bytes, const QString& expected) {
        QVERIFY2(!bytes.empty(), qPrintable(name));
        WriteFile(folder_.filePath(name), bytes);
        files_[name] = {folder_.filePath(name), expected};
    };
    add(QStringLiteral("photo.png"), orvane::testing::EncodePng(photo), bmp);
    orvane::testing::WebpOptions lossless;
    lossless.lossless = true;
    add(QStringLiteral("photo.webp"), orvane::testing::EncodeWebp(photo, lossless), bmp);
    orvane::testing::TiffOptions lzw;
    lzw.compression = 5;
    add(QStringLiteral("photo.TIF"), orvane::testing::EncodeTiff(photo, lzw), bmp);
    // HEIC is lossy: the pixels to compare with are those libheif itself decodes.
    const std::optional<Bytes> heic = orvane::testing::EncodeHeif(photo);
    QVERIFY(heic.has_value());
    const std::optional<Raster> decoded = orvane::testing::HeifLibraryDecode(*heic);
    QVERIFY(decoded.has_value());
    QCOMPARE(decoded->channels, 3);
    QCOMPARE(decoded->bits, 8);
    add(QStringLiteral("IMG_0412.HEIC"), *heic,
        WriteBmpOf(folder_.filePath("IMG_0412.bmp"), *decoded));
}

void PictureFamiliesTest::everyFamilyShowsWhatItsBmpShows_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Way>("way");
    for (const char* name : {"photo.png", "photo.webp", "photo.TIF", "IMG_0412.HEIC"}) {
        QTest::addRow("%s by the dialog", name) << QString::fromUtf8(name) << Way::Dialog;
        QTest::addRow("%s dropped", name) << QString::fromUtf8(name) << Way::Drop;
        QTest::addRow("%s on the command line", name)
            << QString::fromUtf8(name) << Way::CommandLine;
    }
}

void PictureFamiliesTest::everyFamilyShowsWhatItsBmpShows() {
    QFETCH(QString, name);
    QFETCH(Way, way);
    const auto& [file, bmp] = files_.at(name);
    std::vector<std::string> bmpMessages;
    std::vector<std::string> shownMessages;
    const Shown expected = OpenedBy(way, bmp, &bmpMessages);
    const Shown actual = OpenedBy(way, file, &shownMessages);
    QVERIFY(!expected.page.empty());
    QCOMPARE(shownMessages, bmpMessages);
    QVERIFY2(!actual.page.empty(), "no page was made");
    QVERIFY(actual.picture == expected.picture);
    QVERIFY(actual.page == expected.page);
    QCOMPARE(actual.view, expected.view);
}

void PictureFamiliesTest::transparentPngLiesOnWhitePaper() {
    // A dark ring drawn on a transparent ground whose colour samples are black, as drawing
    // programs store it: read as it is stored, the ground would be black.
    Raster drawing(48, 48, 4, 8);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            const int d2 = (x - 24) * (x - 24) + (y - 24) * (y - 24);
            const bool ring = d2 > 100 && d2 < 300;
            const bool soft = d2 >= 300 && d2 < 340;  // a rim of partial opacity
            drawing.at(x, y, 0) = ring || soft ? 30 : 0;
            drawing.at(x, y, 1) = ring || soft ? 60 : 0;
            drawing.at(x, y, 2) = ring || soft ? 120 : 0;
            drawing.at(x, y, 3) = ring ? 255 : soft ? 128 : 0;
        }
    }
    const QString png = folder_.filePath("drawing.png");
    WriteFile(png, orvane::testing::EncodePng(drawing));
    // The same drawing laid over white: (c·a + 255·(255 − a) + 127) / 255.
    const QString bmp = WritePicture(folder_.filePath("drawing.bmp"), 48, 48, [&](int x, int y) {
        const auto over = [&](int c) {
            const int a = drawing.at(x, y, 3);
            return (drawing.at(x, y, c) * a + 255 * (255 - a) + 127) / 255;
        };
        return QColor(over(0), over(1), over(2));
    });
    const Shown expected = OpenedBy(Way::Drop, bmp);
    const Shown actual = OpenedBy(Way::Drop, png);
    QVERIFY(!actual.page.empty());
    QVERIFY(actual.picture == expected.picture);
    QVERIFY(actual.page == expected.page);
    QCOMPARE(actual.view, expected.view);
    // The corners, transparent in the file, are white in the picture and on the page.
    QCOMPARE(actual.picture[0], std::uint8_t{255});
    QCOMPARE(actual.picture[1], std::uint8_t{255});
    QCOMPARE(actual.picture[2], std::uint8_t{255});
    QCOMPARE(actual.page[0], std::uint8_t{255});
    QCOMPARE(actual.page[1], std::uint8_t{255});
    QCOMPARE(actual.page[2], std::uint8_t{255});
}

void PictureFamiliesTest::damagedFileGetsItsFamilysMessage_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    const auto text = [](std::string_view m) {
        return QString::fromUtf8(m.data(), static_cast<qsizetype>(m.size()));
    };
    QTest::newRow("PNG") << "cut.png" << text(messages::kPngOpenFailed);
    QTest::newRow("WebP") << "cut.webp" << text(messages::kWebpOpenFailed);
    QTest::newRow("TIFF") << "cut.tiff" << text(messages::kTiffOpenFailed);
    QTest::newRow("HEIC") << "cut.heic" << text(messages::kHeifOpenFailed);
    QTest::newRow("AVIF") << "cut.AVIF" << text(messages::kHeifOpenFailed);
    // A PNG file named .jpg meets the JPEG reader, as it always has.
    QTest::newRow("PNG named .jpg") << "png.jpg" << text(messages::kJpegOpenFailed);
}

void PictureFamiliesTest::damagedFileGetsItsFamilysMessage() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    // Each file is a good file of its family cut short (for "png.jpg", a whole PNG file).
    const auto& [pngFile, bmp] = files_.at(QStringLiteral("photo.png"));
    QString source = pngFile;
    if (name.endsWith(QStringLiteral(".webp"))) {
        source = files_.at(QStringLiteral("photo.webp")).first;
    } else if (name.endsWith(QStringLiteral(".tiff"))) {
        source = files_.at(QStringLiteral("photo.TIF")).first;
    } else if (name.startsWith(QStringLiteral("cut.h")) || name.endsWith(QStringLiteral("AVIF"))) {
        source = files_.at(QStringLiteral("IMG_0412.HEIC")).first;
    }
    QFile in(source);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    if (!name.endsWith(QStringLiteral(".jpg"))) {
        bytes.truncate(bytes.size() * 2 / 3);
    }
    const QString damaged = folder_.filePath(name);
    QFile out(damaged);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(bytes), bytes.size());
    out.close();

    // Over an open picture whose page was not saved: the question, then the refusal, and
    // nothing is left open, as with a damaged JPEG file.
    AppFixture fixture({bmp});
    QVERIFY(fixture.doc().HasPage());
    fixture.answers = {Answer::No};
    const std::size_t before = fixture.messages.size();
    DropFiles(fixture.view(), {damaged});
    // The reader's message, then (as after any picture that could not be read) the one of the
    // page that finds no picture.
    QCOMPARE(fixture.messages.size(), before + 2);
    QCOMPARE(QString::fromStdString(fixture.messages[before]), message);
    QCOMPARE(fixture.messages.back(), std::string(messages::kDropPictureFirst));
    QVERIFY(!fixture.doc().HasPicture());
    QVERIFY(!fixture.doc().HasPage());
    QCOMPARE(fixture.frame().recentFiles(), QStringList{bmp});
}

QTEST_MAIN(PictureFamiliesTest)
#include "picture_families_test.moc"
