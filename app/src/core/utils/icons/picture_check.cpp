#include "core/utils/icons/picture_check.h"

#include "foundation/core/app_error.h"

#include <QBuffer>
#include <QImageReader>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <zlib.h>

namespace {

// The whole gzip member, of at most `max` bytes; nothing when it is damaged, cut short, larger,
// or followed by anything.
std::optional<QByteArray> gunzip(const QByteArray& in, qsizetype max)
{
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    stream.avail_in = uInt(in.size());
    QByteArray out;
    char chunk[16 * 1024];
    bool complete = false;
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        out.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
        if (out.size() > max)
            break;
        if (status == Z_STREAM_END) {
            complete = stream.avail_in == 0;
            break;
        }
        if (stream.avail_in == 0 && stream.avail_out != 0)
            break; // cut short
    }
    inflateEnd(&stream);
    if (!complete)
        return std::nullopt;
    return out;
}

bool isReference(QStringView attributeName)
{
    return attributeName.compare(u"href", Qt::CaseInsensitive) == 0 || attributeName.endsWith(u":href", Qt::CaseInsensitive);
}

// "#..." points into the document; "data:image/" carries the picture itself, which QtSvg decodes
// from what follows the last "base64," by its content.
bool staysInside(QStringView reference)
{
    const QStringView value = reference.trimmed();
    if (value.startsWith(u'#'))
        return true;
    if (!value.startsWith(u"data:image/"))
        return false;
    const qsizetype data = value.lastIndexOf(u"base64,");
    if (data < 0)
        return false;
    return PictureCheck::rasterFormat(QByteArray::fromBase64(value.mid(data + 7).toLatin1())).has_value();
}

} // namespace

QByteArray PictureCheck::checkedSvg(const QByteArray& bytes)
{
    QByteArray document = bytes;
    if (bytes.startsWith("\x1f\x8b")) {
        std::optional<QByteArray> plain = gunzip(bytes, kMaxSvgBytes);
        if (!plain)
            throw TypeError(QStringLiteral("the compressed SVG is damaged or larger than %1 bytes").arg(kMaxSvgBytes));
        document = std::move(*plain);
    }
    if (document.size() > kMaxSvgBytes)
        throw TypeError(QStringLiteral("the SVG is larger than %1 bytes").arg(kMaxSvgBytes));

    // Read as QtSvg reads it: from the bytes, without namespace processing.
    QXmlStreamReader xml(document);
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        for (const QXmlStreamAttribute& attribute : xml.attributes()) {
            if (isReference(attribute.qualifiedName()) && !staysInside(attribute.value()))
                throw TypeError(QStringLiteral("the SVG refers to something outside itself"));
        }
    }
    if (xml.hasError())
        throw TypeError(QStringLiteral("the icon is not an SVG picture: ") + xml.errorString());
    if (!QSvgRenderer(document).isValid())
        throw TypeError(QStringLiteral("the icon is not an SVG picture"));
    return document;
}

std::optional<QByteArray> PictureCheck::rasterFormat(const QByteArray& bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return QByteArrayLiteral("png");
    if (bytes.startsWith("\xff\xd8\xff"))
        return QByteArrayLiteral("jpeg");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QByteArrayLiteral("webp");
    return std::nullopt;
}

QImage PictureCheck::decodeRaster(const QByteArray& bytes, int maxSide)
{
    const std::optional<QByteArray> format = rasterFormat(bytes);
    if (!format)
        throw TypeError(QStringLiteral("the picture is not a PNG, JPEG, GIF or WebP picture"));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, *format);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxSide || size.height() > maxSide)
        throw TypeError(QStringLiteral("the download is not a picture of at most %1 pixels a side").arg(maxSide));
    QImage image = reader.read();
    if (image.isNull())
        throw TypeError(QStringLiteral("the picture cannot be read: ") + reader.errorString());
    return image;
}
