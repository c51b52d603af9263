// Pictures from outside are judged on what Qt would read from them: the real SVG document
// (decompressed, decoded), and the raster reader their first bytes name.

#include "core/utils/icons/network_svg_loader.h"
#include "core/utils/icons/picture_check.h"
#include "foundation/core/app_error.h"

#include "async_test.h"
#include "fake_backend.h"
#include "picture_shapes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace picture_shapes;

namespace {

// Builds a document whose only content is an image covering all of its 20 x 20 area. The reference
// goes in as it is, without escaping, which lets a row pass an entity such as "&f;". The attribute
// can be changed because a plain href and an xlink:href are separate cases for the check.
QByteArray imageOf(const QByteArray& reference, const char* attribute = "xlink:href")
{
    return svgWith(R"(<image x="0" y="0" width="20" height="20" )" + QByteArray(attribute) + "=\"" + reference + "\"/>");
}

// The centre pixel of the document as QtSvg draws it.
QRgb drawnCentre(const QByteArray& svg)
{
    // The canvas starts transparent, so a picture that QtSvg did not load leaves a centre pixel
    // that cannot be mistaken for red.
    QImage image = filled(20, 20, Qt::transparent);
    QPainter painter(&image);
    QSvgRenderer(svg).render(&painter, QRectF(0, 0, 20, 20));
    painter.end();
    return image.pixel(10, 10);
}

// Gives each test a fresh folder with the baits a document may point at, and makes it the working
// folder while the test runs. All the baits paint red, so one red pixel proves that a file outside
// the document was read.
struct PictureCheckTest : ::testing::Test {
    QTemporaryDir folder;
    QString redFile; // what a hostile document names
    QByteArray red;  // and its bytes
    QString redStyle; // a stylesheet that paints every rectangle red
    QString workingFolder;

    void SetUp() override
    {
        redFile = folder.filePath(QStringLiteral("red.png"));
        red = encoded(filled(20, 20, Qt::red), "PNG");
        // The .png suffix picks the format here. The next file has no suffix, so its format has to
        // be named.
        ASSERT_TRUE(filled(20, 20, Qt::red).save(redFile));
        // QtSvg reads an <image>'s "#x" as a file in the working folder.
        ASSERT_TRUE(filled(20, 20, Qt::red).save(folder.filePath(QStringLiteral("#x")), "PNG"));
        redStyle = folder.filePath(QStringLiteral("red.css"));
        // The file is closed when this local goes out of scope at the end of SetUp, so the
        // stylesheet is fully on disk before a test body reads it.
        QFile style(redStyle);
        ASSERT_TRUE(style.open(QIODevice::WriteOnly));
        style.write("rect { fill: #ff0000; }");
        // The working folder belongs to the whole process, so it is remembered before the change
        // and put back in TearDown.
        workingFolder = QDir::currentPath();
        QDir::setCurrent(folder.path());
    }
    // Runs before the fixture's members are destroyed, so the process has left the temporary
    // folder by the time that folder is removed; some systems refuse to remove a folder in use.
    void TearDown() override { QDir::setCurrent(workingFolder); }
};

} // namespace

// Each row is one document in one wrapping, with the verdict expected of checkedSvg. Most of the
// attacks on the reader come plain and again as UTF-16 or gzip, because the check has to see
// through the same wrappings as QtSvg does.
TEST_F(PictureCheckTest, AnSvgIsJudgedOnTheDocumentQtWouldRead)
{
    const QByteArray file = redFile.toUtf8();
    const QByteArray safe = svgWith(R"(<rect width="20" height="20" fill="#00ff00"/>)");
    const QByteArray readsFile = imageOf(file);
    // Without a fill of its own the rectangle is drawn black, so only the stylesheet can turn it
    // red.
    const QByteArray unfilled = R"(<rect width="20" height="20"/>)";
    const QByteArray stylesheet = "<?xml-stylesheet type=\"text/css\" href=\"" + redStyle.toUtf8() + "\"?>";
    const QByteArray declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";
    const QByteArray styled = svgWith(unfilled, declaration + stylesheet);
    struct Row {
        const char* name;
        QByteArray bytes;
        bool accepted;
        // False means only that the row makes no claim. Some refused rows are forms that the test
        // does not show QtSvg following, such as a file URL or a plain href; they are refused all
        // the same.
        bool readsTheFile = false; // drawn unchecked, QtSvg opens the named file
    };
    const std::vector<Row> rows = {
        {"plain", safe, true},
        {"UTF-16", utf16(safe), true},
        {"gzip", gzipped(safe), true},
        {"a reference into the document", svgWith(R"(<defs><rect id="r" width="20" height="20"/></defs><use xlink:href="#r"/>)"), true},
        {"an inline PNG", imageOf("data:image/png;base64," + red.toBase64()), true},
        {"a file", readsFile, false, true},
        {"a file, UTF-16", utf16(readsFile), false, true},
        {"a file, gzip", gzipped(readsFile), false, true},
        {"a file, gzip of UTF-16", gzipped(utf16(readsFile)), false}, // QtSvg 6.4 itself refuses this one
        {"a file behind blanks", imageOf("  " + file), false, true},
        {"a file through an entity", "<!DOCTYPE svg [<!ENTITY f \"" + file + "\">]>" + imageOf("&f;"), false, true},
        {"a file by the DTD's default", "<!DOCTYPE svg [<!ATTLIST image xlink:href CDATA \"" + file + "\">]>" +
                                            svgWith(R"(<image x="0" y="0" width="20" height="20"/>)"), false},
        {"a file, xlink prefix undeclared",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><image width="20" height="20" xlink:href=")" + file + "\"/></svg>",
         false, true},
        {"a file by a plain href", imageOf(file, "href"), false},
        {"a network share", imageOf(R"(\\host\share\x.png)"), false},
        {"a file URL", imageOf("file://" + file), false},
        {"an SVG reading a file inside an inline PNG", imageOf("data:image/png;base64," + readsFile.toBase64()), false, true},
        {"an inline SVG", imageOf("data:image/svg+xml;base64," + safe.toBase64()), false},
        {"inline data without base64", imageOf("data:image/png,x"), false},
        {"gzip cut short", gzipped(safe).chopped(8), false},
        {"gzip followed by more", gzipped(safe) + gzipped(readsFile), false},
        {"gzip larger than the bound", gzipped(svgWith("<!--" + QByteArray(PictureCheck::kMaxSvgBytes, 'x') + "-->")), false},
        {"not XML", "plain words", false},
        {"a stylesheet", styled, false, true},
        {"a stylesheet without a declaration", svgWith(unfilled, stylesheet), false, true},
        {"a stylesheet after the root element", svgWith(stylesheet + unfilled), false, true},
        {"a stylesheet, UTF-16", utf16(svgWith(unfilled, R"(<?xml version="1.0"?>)" + stylesheet)), false, true},
        {"a stylesheet, gzip", gzipped(styled), false, true},
        {"a stylesheet naming /dev/zero", svgWith(unfilled, declaration + R"(<?xml-stylesheet type="text/css" href="/dev/zero"?>)"), false},
        {"another processing instruction", svgWith(unfilled, declaration + "<?zanto x?>"), false},
        {"an image named by #", imageOf("#x"), false, true},
        {"an image named by #, plain href", imageOf("#x", "href"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Proves that the bait works. If QtSvg no longer followed such a reference, the refusal
        // below would still pass but would show nothing.
        if (row.readsTheFile)
            EXPECT_EQ(drawnCentre(row.bytes), QColor(Qt::red).rgba()) << "the row shows no danger";
        if (row.accepted) {
            QByteArray document;
            // The document starts empty, so a throw here also fails the validity check that
            // follows.
            EXPECT_NO_THROW(document = PictureCheck::checkedSvg(row.bytes));
            // It is the returned document that is parsed, not the row's bytes, since that is what
            // a caller would draw.
            EXPECT_TRUE(QSvgRenderer(document).isValid());
            // 1f 8b are the first two bytes of any gzip stream. Finding them would mean that QtSvg
            // had to unpack the data a second time, on its own.
            EXPECT_FALSE(document.startsWith("\x1f\x8b")) << "the document drawn is the one checked";
        } else {
            // Only TypeError counts as a refusal; another kind of exception fails the row.
            EXPECT_THROW((void)PictureCheck::checkedSvg(row.bytes), TypeError);
        }
    }
}

// Each shape QtSvg once drew past every bound (a crash in the text layout, a stack overflow, gigabytes,
// quadratic seconds) is refused; what passes up to the bounds is what an icon may be.
TEST_F(PictureCheckTest, WhatPassesIsSmallEnoughToDraw)
{
    // The bounds are taken from PictureCheck, so the rows move along when a bound is changed.
    // Where a limit is tested closely, one row sits exactly on it and must pass, and its partner
    // goes one step over and must fail.
    const int depth = PictureCheck::kMaxReferenceDepth;
    // One document used in two wrappings, gzip and UTF-16, so the attribute count has to be taken
    // on the decoded text.
    const QByteArray attributes = svgWith(rectWithAttributes(40000));
    // How the picture rows reach the pixel total: a picture of side S and height total / S uses up
    // the total by itself, so two of them exceed it. The picture named by two uses is stored once,
    // but 2048 x 2048 is 4,194,304 pixels and drawing it twice makes 8,388,608: what counts is
    // what gets drawn, not what is stored.
    struct Row {
        const char* name;
        QByteArray bytes;
        bool accepted;
    };
    // The root element counts as well. With A attributes allowed on an element and T in all, the
    // passing row has T / A - 1 full rectangles, one with A - 4, and the root's four: T when A
    // divides it. Likewise the passing element row has one <g/> less than the bound. The text
    // drawn twice holds N / 2 + 1 characters for a bound of N, within it once but over it when
    // repeated.
    const std::vector<Row> rows = {
        {"40,000 entities in a text, gzip", gzipped(withEntity(svgWith("<text>" + repeated(40000, [](int) { return QByteArray("&e;"); }) + "</text>"))), false},
        {"100,000 entities in an attribute",
         withEntity(svgWith(R"(<rect width="20" height="20" class=")" + repeated(100000, [](int) { return QByteArray("&e;"); }) + "\"/>")), false},
        {"an entity once", withEntity(svgWith("<text>&e;</text>")), false},
        {"70,000 chained gradients, gzip", gzipped(gradientChain(70000)), false},
        {"9,000 chained gradients", gradientChain(9000), false},
        {"60,000 chained uses, gzip", gzipped(useChain(60000)), false},
        {"10,000 chained uses", useChain(10000), false},
        {"chained gradients at the bound", gradientChain(depth), true},
        {"chained gradients past the bound", gradientChain(depth + 1), false},
        {"chained uses at the bound", useChain(depth), true},
        {"chained uses past the bound", useChain(depth + 1), false},
        {"a use of its own group", svgWith(R"(<g id="a"><use xlink:href="#a"/></g>)"), false},
        {"gradients taking each other's stops", svgWith(R"(<linearGradient id="a" xlink:href="#b"/><linearGradient id="b" xlink:href="#a"/>)"), false},
        {"a group drawn 100 times", usesOfAGroup(100, 100), true},
        {"a group drawn 200 times", usesOfAGroup(100, 200), false},
        {"uses of uses, ten levels of ten", svgWith(R"(<defs><rect id="l0" width="1" height="1"/>)" + repeated(10, [](int level) {
                                                         // Each group holds ten uses of the level below, so
                                                         // level 1 draws 10 rectangles, level 2 draws 100 and
                                                         // level 10 draws 10,000,000,000. The ten groups and
                                                         // their uses are only 110 elements, so counting
                                                         // elements would not catch it; the uses have to be
                                                         // multiplied out.
                                                         return "<g id=\"l" + QByteArray::number(level + 1) + "\">" + repeated(10, [&](int) {
                                                                    return "<use xlink:href=\"#l" + QByteArray::number(level) + "\"/>";
                                                                }) + "</g>";
                                                     }) + R"(</defs><use xlink:href="#l10"/>)"),
         false},
        {"referring elements at the bound", usesOfAGroup(1, PictureCheck::kMaxReferringElements), true},
        {"referring elements past the bound", usesOfAGroup(1, PictureCheck::kMaxReferringElements + 1), false},
        {"24 pictures of 5,000 px, gzip", gzipped(inlinePng(5000, 5000, 24)), false},
        {"a picture at the side bound", inlinePng(PictureCheck::kMaxPictureSide, int(PictureCheck::kMaxDrawnPixels / PictureCheck::kMaxPictureSide)), true},
        {"a picture past the side bound", inlinePng(PictureCheck::kMaxPictureSide + 1, 1), false},
        {"two pictures past the total", inlinePng(PictureCheck::kMaxPictureSide, int(PictureCheck::kMaxDrawnPixels / PictureCheck::kMaxPictureSide), 2), false},
        {"a picture drawn twice past the total",
         svgWith(R"(<defs><image id="p" width="20" height="20" xlink:href="data:image/png;base64,)" +
                 monoPng(2048, 2048).toBase64() + R"("/></defs><use xlink:href="#p"/><use xlink:href="#p"/>)"),
         false},
        {"40,000 attributes on a rect, gzip", gzipped(attributes), false},
        {"40,000 attributes on a rect, UTF-16", utf16(attributes), false},
        {"attributes at the bound", svgWith(rectWithAttributes(PictureCheck::kMaxAttributes)), true},
        {"attributes past the bound", svgWith(rectWithAttributes(PictureCheck::kMaxAttributes + 1)), false},
        {"attributes past the bound, quoted '>' and '='",
         svgWith("<rect title=\"a > b = c\" " + repeated(PictureCheck::kMaxAttributes, [](int i) { return " a" + QByteArray::number(i) + "='>'"; }) + "/>"),
         false},
        // The root element has four attributes of its own.
        {"attributes in all at the bound",
         svgWith(repeated(int(PictureCheck::kMaxAllAttributes / PictureCheck::kMaxAttributes) - 1, [](int) { return rectWithAttributes(PictureCheck::kMaxAttributes); }) +
                 rectWithAttributes(PictureCheck::kMaxAttributes - 4)),
         true},
        {"attributes in all past the bound",
         svgWith(repeated(int(PictureCheck::kMaxAllAttributes / PictureCheck::kMaxAttributes), [](int) { return rectWithAttributes(PictureCheck::kMaxAttributes); })), false},
        {"elements at the bound", svgWith(repeated(PictureCheck::kMaxElements - 1, [](int) { return QByteArray("<g/>"); })), true},
        {"elements past the bound", svgWith(repeated(PictureCheck::kMaxElements, [](int) { return QByteArray("<g/>"); })), false},
        {"text at the bound", svgWith("<text>" + QByteArray(int(PictureCheck::kMaxDrawnText), 'x') + "</text>"), true},
        {"text past the bound", svgWith("<text>" + QByteArray(int(PictureCheck::kMaxDrawnText) + 1, 'x') + "</text>"), false},
        {"a text drawn twice", svgWith(R"(<text id="t">)" + QByteArray(int(PictureCheck::kMaxDrawnText) / 2 + 1, 'x') + R"(</text><use xlink:href="#t"/>)"), false},
        {"pieces of text past the bound",
         svgWith("<text>" + repeated(int(PictureCheck::kMaxDrawnText / PictureCheck::kTextElementWeight), [](int) { return QByteArray("<tspan>x</tspan>"); }) + "</text>"),
         false},
    };
    // Unlike the table above, nothing here is drawn unchecked: drawing a refused row could bring
    // down the test program itself.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.accepted) {
            QByteArray document;
            EXPECT_NO_THROW(document = PictureCheck::checkedSvg(row.bytes));
            // For accepted rows it is enough that QtSvg parses the checked document; no pixels are
            // compared.
            EXPECT_TRUE(QSvgRenderer(document).isValid());
        } else {
            EXPECT_THROW((void)PictureCheck::checkedSvg(row.bytes), TypeError);
        }
    }
}

// The bounds leave room for real pictures: every one the program ships (the country flags among
// them, one with some 7,000 elements) passes.
TEST_F(PictureCheckTest, TheProgramsOwnPicturesPass)
{
    int count = 0;
    // The iterator moves on through next() in the body; the loop's own step only counts the files.
    for (QDirIterator it(QStringLiteral(":/assets"), {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); ++count) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Names the file in a failure, since the loop runs over a couple of hundred of them.
        SCOPED_TRACE(file.fileName().toStdString());
        EXPECT_NO_THROW((void)PictureCheck::checkedSvg(file.readAll()));
    }
    // Guards against an empty run: if the resources were not linked into the test program, the
    // loop would find no files and the test would pass without checking one.
    EXPECT_GT(count, 200);
}

// The first bytes choose the reader, and neither a name nor Qt's own detection has a say. Formats
// outside the accepted ones are refused even when Qt could read them, as the BMP row shows.
TEST_F(PictureCheckTest, ARasterPictureIsReadOnlyByTheReaderItsFirstBytesName)
{
    const QByteArray readsFile = imageOf(redFile.toUtf8());
    // Qt writes no GIF: a 1 x 1 one by hand.
    const QByteArray gif("GIF89a\x01\0\x01\0\x80\0\0\0\0\0\xff\xff\xff!\xf9\x04\x01\0\0\0\0,\0\0\0\0\x01\0\x01\0\0\x02\x02" "D\x01\0;", 43);
    struct Row {
        const char* name;
        QByteArray bytes;
        const char* format; // nullptr: refused
        // Fits the 20 x 20 squares most rows are made from. The refused SVG rows give an empty
        // size only to reach the flag after it, as the fields are filled in order.
        QSize size = {20, 20};
        bool readsTheFile = false; // read with format detection, QtSvg opens the named file
    };
    // The PNG head over an SVG picks the PNG reader, which cannot make sense of the rest; the
    // refusal shows that no other reader is tried afterwards. The 65 x 1 picture is tiny in area
    // but one pixel wider than the 64 passed below, so each side is held to the bound, not the
    // area.
    const std::vector<Row> rows = {
        {"PNG", red, "png"},
        {"JPEG", encoded(filled(20, 20, Qt::red), "JPEG"), "jpeg"},
        {"GIF", gif, "gif", {1, 1}},
        {"SVG named .png", readsFile, nullptr, {}, true},
        {"gzip SVG", gzipped(readsFile), nullptr, {}, true},
        {"BMP", encoded(filled(20, 20, Qt::red), "BMP"), nullptr},
        {"PNG head over SVG", QByteArray("\x89PNG\r\n\x1a\n") + readsFile, nullptr},
        {"wider than the bound", encoded(filled(65, 1, Qt::red), "PNG"), nullptr},
        {"empty", QByteArray(), nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.readsTheFile) {
            // No format is given, so Qt looks for a reader by content and ends up at QtSvg. This
            // is the route that decodeRaster has to keep closed.
            QImage detected = QImage::fromData(row.bytes);
            // An ASSERT, because the next line reads a pixel, which a null image does not have.
            ASSERT_FALSE(detected.isNull()) << "the row shows no danger";
            EXPECT_EQ(detected.pixel(detected.width() / 2, detected.height() / 2), QColor(Qt::red).rgba());
        }
        if (row.format) {
            QImage image;
            // 64 is the longest side allowed, comfortably above the 20 of the test squares.
            EXPECT_NO_THROW(image = PictureCheck::decodeRaster(row.bytes, 64));
            EXPECT_EQ(image.size(), row.size);
            EXPECT_EQ(PictureCheck::rasterFormat(row.bytes), std::optional<QByteArray>(row.format));
        } else {
            EXPECT_THROW((void)PictureCheck::decodeRaster(row.bytes, 64), TypeError);
        }
    }
    // WebP is told by its container, whether or not a reader for it is installed.
    EXPECT_EQ(PictureCheck::rasterFormat(QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16)), std::optional<QByteArray>("webp"));
    // RIFF is a container shared with other formats: WAVE audio begins with the same four bytes,
    // so the type at offset 8 has to decide. The length is passed along because the size field
    // holds zero bytes, at which a plain C string would end.
    EXPECT_EQ(PictureCheck::rasterFormat(QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16)), std::nullopt);
}

// An SVG served under a picture's name reaches the raster path, which never hands it to QtSvg.
TEST_F(PictureCheckTest, AnSvgNamedPngFromTheNetworkIsNotAPicture)
{
    FakeBackend backend;
    // The path, the status and the content type all speak for a PNG; only the bytes tell
    // otherwise.
    backend.on("GET", "/x.png", FakeAnswer{200, "image/png", imageOf(redFile.toUtf8())});
    backend.on("GET", "/ok.png", FakeAnswer{200, "image/png", red});
    // The https rule is off, so it cannot be what refuses a picture in this test.
    NetworkSvgLoader loader(/*httpsOnly=*/false);
    // The control: a real PNG comes through the same loader with the same limit of 1 << 20 =
    // 1,048,576, so the refusal that follows is about the content.
    EXPECT_EQ(runTask(loader.loadImage(QUrl(backend.origin() + "/ok.png"), 1 << 20)).size(), QSize(20, 20));
    EXPECT_THROW(runTask(loader.loadImage(QUrl(backend.origin() + "/x.png"), 1 << 20)), TypeError);
}
