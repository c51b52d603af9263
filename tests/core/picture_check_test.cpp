// Pictures from outside are judged on what Qt would read from them: the real SVG document
// (decompressed, decoded), and the raster reader their first bytes name.

#include "core/utils/icons/network_svg_loader.h"
#include "core/utils/icons/picture_check.h"
#include "foundation/core/app_error.h"

#include "async_test.h"
#include "fake_backend.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QStringEncoder>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage filled(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

QByteArray gzip(const QByteArray& in)
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(in.size()))) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    stream.avail_in = uInt(in.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

QByteArray utf16(const QByteArray& utf8)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder.encode(QString::fromUtf8(utf8));
}

QByteArray svgWith(const QByteArray& inside, const QByteArray& before = {})
{
    return before + R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="20" height="20">)" +
           inside + "</svg>";
}

QByteArray imageOf(const QByteArray& reference, const char* attribute = "xlink:href")
{
    return svgWith(R"(<image x="0" y="0" width="20" height="20" )" + QByteArray(attribute) + "=\"" + reference + "\"/>");
}

// The centre pixel of the document as QtSvg draws it.
QRgb drawnCentre(const QByteArray& svg)
{
    QImage image = filled(20, 20, Qt::transparent);
    QPainter painter(&image);
    QSvgRenderer(svg).render(&painter, QRectF(0, 0, 20, 20));
    painter.end();
    return image.pixel(10, 10);
}

struct PictureCheckTest : ::testing::Test {
    QTemporaryDir folder;
    QString redFile; // what a hostile document names
    QByteArray red;  // and its bytes

    void SetUp() override
    {
        redFile = folder.filePath(QStringLiteral("red.png"));
        red = encoded(filled(20, 20, Qt::red), "PNG");
        ASSERT_TRUE(filled(20, 20, Qt::red).save(redFile));
    }
};

} // namespace

TEST_F(PictureCheckTest, AnSvgIsJudgedOnTheDocumentQtWouldRead)
{
    const QByteArray file = redFile.toUtf8();
    const QByteArray safe = svgWith(R"(<rect width="20" height="20" fill="#00ff00"/>)");
    const QByteArray readsFile = imageOf(file);
    struct Row {
        const char* name;
        QByteArray bytes;
        bool accepted;
        bool readsTheFile = false; // drawn unchecked, QtSvg opens the named file
    };
    const std::vector<Row> rows = {
        {"plain", safe, true},
        {"UTF-16", utf16(safe), true},
        {"gzip", gzip(safe), true},
        {"a reference into the document", svgWith(R"(<defs><rect id="r" width="20" height="20"/></defs><use xlink:href="#r"/>)"), true},
        {"an inline PNG", imageOf("data:image/png;base64," + red.toBase64()), true},
        {"a file", readsFile, false, true},
        {"a file, UTF-16", utf16(readsFile), false, true},
        {"a file, gzip", gzip(readsFile), false, true},
        {"a file, gzip of UTF-16", gzip(utf16(readsFile)), false}, // QtSvg 6.4 itself refuses this one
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
        {"gzip cut short", gzip(safe).chopped(8), false},
        {"gzip followed by more", gzip(safe) + gzip(readsFile), false},
        {"gzip larger than the bound", gzip(svgWith("<!--" + QByteArray(PictureCheck::kMaxSvgBytes, 'x') + "-->")), false},
        {"not XML", "plain words", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.readsTheFile)
            EXPECT_EQ(drawnCentre(row.bytes), QColor(Qt::red).rgba()) << "the row shows no danger";
        if (row.accepted) {
            QByteArray document;
            EXPECT_NO_THROW(document = PictureCheck::checkedSvg(row.bytes));
            EXPECT_TRUE(QSvgRenderer(document).isValid());
            EXPECT_FALSE(document.startsWith("\x1f\x8b")) << "the document drawn is the one checked";
        } else {
            EXPECT_THROW((void)PictureCheck::checkedSvg(row.bytes), TypeError);
        }
    }
}

TEST_F(PictureCheckTest, ARasterPictureIsReadOnlyByTheReaderItsFirstBytesName)
{
    const QByteArray readsFile = imageOf(redFile.toUtf8());
    // Qt writes no GIF: a 1 x 1 one by hand.
    const QByteArray gif("GIF89a\x01\0\x01\0\x80\0\0\0\0\0\xff\xff\xff!\xf9\x04\x01\0\0\0\0,\0\0\0\0\x01\0\x01\0\0\x02\x02" "D\x01\0;", 43);
    struct Row {
        const char* name;
        QByteArray bytes;
        const char* format; // nullptr: refused
        QSize size = {20, 20};
        bool readsTheFile = false; // read with format detection, QtSvg opens the named file
    };
    const std::vector<Row> rows = {
        {"PNG", red, "png"},
        {"JPEG", encoded(filled(20, 20, Qt::red), "JPEG"), "jpeg"},
        {"GIF", gif, "gif", {1, 1}},
        {"SVG named .png", readsFile, nullptr, {}, true},
        {"gzip SVG", gzip(readsFile), nullptr, {}, true},
        {"BMP", encoded(filled(20, 20, Qt::red), "BMP"), nullptr},
        {"PNG head over SVG", QByteArray("\x89PNG\r\n\x1a\n") + readsFile, nullptr},
        {"wider than the bound", encoded(filled(65, 1, Qt::red), "PNG"), nullptr},
        {"empty", QByteArray(), nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.readsTheFile) {
            QImage detected = QImage::fromData(row.bytes);
            ASSERT_FALSE(detected.isNull()) << "the row shows no danger";
            EXPECT_EQ(detected.pixel(detected.width() / 2, detected.height() / 2), QColor(Qt::red).rgba());
        }
        if (row.format) {
            QImage image;
            EXPECT_NO_THROW(image = PictureCheck::decodeRaster(row.bytes, 64));
            EXPECT_EQ(image.size(), row.size);
            EXPECT_EQ(PictureCheck::rasterFormat(row.bytes), std::optional<QByteArray>(row.format));
        } else {
            EXPECT_THROW((void)PictureCheck::decodeRaster(row.bytes, 64), TypeError);
        }
    }
    // WebP is told by its container, whether or not a reader for it is installed.
    EXPECT_EQ(PictureCheck::rasterFormat(QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16)), std::optional<QByteArray>("webp"));
    EXPECT_EQ(PictureCheck::rasterFormat(QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16)), std::nullopt);
}

// An SVG served under a picture's name reaches the raster path, which never hands it to QtSvg.
TEST_F(PictureCheckTest, AnSvgNamedPngFromTheNetworkIsNotAPicture)
{
    FakeBackend backend;
    backend.on("GET", "/x.png", FakeAnswer{200, "image/png", imageOf(redFile.toUtf8())});
    backend.on("GET", "/ok.png", FakeAnswer{200, "image/png", red});
    NetworkSvgLoader loader(/*httpsOnly=*/false);
    EXPECT_EQ(runTask(loader.loadImage(QUrl(backend.origin() + "/ok.png"), 1 << 20)).size(), QSize(20, 20));
    EXPECT_THROW(runTask(loader.loadImage(QUrl(backend.origin() + "/x.png"), 1 << 20)), TypeError);
}
