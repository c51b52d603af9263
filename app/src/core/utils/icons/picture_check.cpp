#include "core/utils/icons/picture_check.h"

#include "core/utils/conversion/gzip_member.h"
#include "foundation/core/app_error.h"

#include <QBuffer>
#include <QImageReader>
#include <QHash>
#include <QStringDecoder>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

namespace {


bool isReference(QStringView attributeName)
{
    return attributeName.compare(u"href", Qt::CaseInsensitive) == 0 || attributeName.endsWith(u":href", Qt::CaseInsensitive);
}

bool isNamed(QStringView name, QStringView expected) { return name.compare(expected, Qt::CaseInsensitive) == 0; }

// The reader of one raster format alone over the bytes, format detection off.
struct RasterReader {
    QBuffer buffer;
    QImageReader reader;

    RasterReader(const QByteArray& bytes, const QByteArray& format)
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        reader.setFormat(format);
        reader.setAutoDetectImageFormat(false);
    }
};

// The size of the picture a "data:image/" reference carries, as its reader reads it from the
// header; nothing when it carries none. QtSvg decodes what follows the last "base64," by its
// content.
std::optional<QSize> inlinePictureSize(QStringView reference)
{
    if (!reference.startsWith(u"data:image/"))
        return std::nullopt;
    const qsizetype data = reference.lastIndexOf(u"base64,");
    if (data < 0)
        return std::nullopt;
    const QByteArray bytes = QByteArray::fromBase64(reference.mid(data + 7).toLatin1());
    const std::optional<QByteArray> format = PictureCheck::rasterFormat(bytes);
    if (!format)
        return std::nullopt;
    RasterReader raster(bytes, *format);
    const QSize size = raster.reader.size();
    if (!size.isValid())
        return std::nullopt;
    return size;
}

// The elements, and the attributes of each ('=' outside quoted values), counted in one pass over
// the text, before the reader spends quadratic time on an element's attribute list. The pass ends
// at a document type, which the reader refuses before it reads on.
template <typename Text>
void countMarkupIn(Text text)
{
    int elements = 0;
    qint64 allAttributes = 0;
    qsizetype at = 0;
    const auto skipPast = [&](QStringView end) {
        const qsizetype found = text.indexOf(end, at);
        at = found < 0 ? text.size() : found + end.size();
    };
    while ((at = text.indexOf(QChar(u'<'), at)) >= 0) {
        const Text rest = text.sliced(at);
        if (rest.startsWith(u"<!--")) {
            skipPast(u"-->");
        } else if (rest.startsWith(u"<![CDATA[")) {
            skipPast(u"]]>");
        } else if (rest.startsWith(u"<!")) {
            return;
        } else if (rest.startsWith(u"<?")) {
            skipPast(u"?>");
        } else if (rest.startsWith(u"</")) {
            at += 2;
        } else {
            if (++elements > PictureCheck::kMaxElements)
                throw TypeError(QStringLiteral("the SVG has more than %1 elements").arg(PictureCheck::kMaxElements));
            int attributes = 0;
            QChar quote;
            for (++at; at < text.size(); ++at) {
                const QChar c = text[at];
                if (!quote.isNull()) {
                    if (c == quote)
                        quote = QChar();
                } else if (c == u'"' || c == u'\'') {
                    quote = c;
                } else if (c == u'=') {
                    if (++attributes > PictureCheck::kMaxAttributes)
                        throw TypeError(QStringLiteral("an element of the SVG has more than %1 attributes").arg(PictureCheck::kMaxAttributes));
                    if (++allAttributes > PictureCheck::kMaxAllAttributes)
                        throw TypeError(QStringLiteral("the SVG has more than %1 attributes").arg(PictureCheck::kMaxAllAttributes));
                } else if (c == u'>') {
                    break;
                }
            }
        }
    }
}

// The encoding the XML declaration names, read from the declaration alone (it ends at the
// document's first '>').
QByteArray declaredEncoding(const QByteArray& document)
{
    const qsizetype end = document.indexOf('>');
    if (end < 0)
        return {};
    QXmlStreamReader declaration(document.first(std::min(document.size(), end + 4)));
    declaration.readNext();
    return declaration.documentEncoding().toLatin1();
}

// countMarkupIn over the text in each encoding the reader may read it in: the one its first bytes
// show (UTF-8 when they show none; there every byte below 0x80 is a character of its own) and the
// one its declaration names.
void countMarkup(const QByteArray& document)
{
    const QStringConverter::Encoding detected = QStringConverter::encodingForData(document, u'<').value_or(QStringConverter::Utf8);
    if (detected == QStringConverter::Utf8)
        countMarkupIn(QLatin1StringView(document));
    else
        countMarkupIn(QStringView(QString(QStringDecoder(detected).decode(document))));
    const QByteArray declared = declaredEncoding(document);
    if (declared.isEmpty() || QStringConverter::encodingForName(declared.constData()) == detected)
        return;
    if (QStringDecoder decoder(declared.constData()); decoder.isValid())
        countMarkupIn(QStringView(QString(decoder.decode(document))));
}

// One element as drawing it costs: its own part, and the elements its references name.
struct Element {
    int parent = -1;
    bool inText = false; // a text element or inside one
    qint64 text = 0;     // its characters, or kTextElementWeight inside a text
    qint64 pixels = 0;   // of its inline pictures
    QStringList targets; // the ids its "#..." references name
};

// What an element draws with every reference followed.
struct Drawn {
    qint64 elements = 0;
    qint64 pixels = 0;
    qint64 text = 0;
    int depth = 0; // the longest chain of references from it

    void add(const Drawn& other)
    {
        // Saturated just past the bounds, so that a sum never overflows.
        elements = std::min(elements + other.elements, PictureCheck::kMaxDrawnElements + 1);
        pixels = std::min(pixels + other.pixels, PictureCheck::kMaxDrawnPixels + 1);
        text = std::min(text + other.text, PictureCheck::kMaxDrawnText + 1);
    }
};

// Follows every reference from the root (index 0) down, each referred-to element counted as often
// as it is drawn, without recursion (a chain may be as long as the document).
void checkDrawing(const std::vector<Element>& elements, const QHash<QString, QList<int>>& ids)
{
    if (elements.empty())
        return;
    const qsizetype count = qsizetype(elements.size());
    std::vector<std::vector<int>> children(count), references(count);
    for (qsizetype i = 1; i < count; ++i)
        children[elements[i].parent].push_back(int(i));
    for (qsizetype i = 0; i < count; ++i)
        for (const QString& target : elements[i].targets)
            for (const int named : ids.value(target))
                references[i].push_back(named);

    enum class Mark : char { unseen, open, done };
    std::vector<Mark> marks(count, Mark::unseen);
    std::vector<Drawn> drawn(count);
    struct Step {
        int element;
        size_t next;
    };
    std::vector<Step> path{{0, 0}};
    marks[0] = Mark::open;
    while (!path.empty()) {
        const int at = path.back().element;
        const std::vector<int>& inside = children[at];
        const std::vector<int>& named = references[at];
        if (const size_t next = path.back().next++; next < inside.size() + named.size()) {
            const int to = next < inside.size() ? inside[next] : named[next - inside.size()];
            if (marks[to] == Mark::open)
                throw TypeError(QStringLiteral("the SVG refers to itself"));
            if (marks[to] == Mark::unseen) {
                marks[to] = Mark::open;
                path.push_back({to, 0});
            }
            continue;
        }
        Drawn total{1, elements[at].pixels, elements[at].text, 0};
        for (const int child : inside) {
            total.add(drawn[child]);
            total.depth = std::max(total.depth, drawn[child].depth);
        }
        for (const int target : named) {
            total.add(drawn[target]);
            total.depth = std::max(total.depth, drawn[target].depth + 1);
        }
        if (total.depth > PictureCheck::kMaxReferenceDepth)
            throw TypeError(QStringLiteral("the SVG has a chain of more than %1 references").arg(PictureCheck::kMaxReferenceDepth));
        if (total.elements > PictureCheck::kMaxDrawnElements || total.pixels > PictureCheck::kMaxDrawnPixels ||
            total.text > PictureCheck::kMaxDrawnText)
            throw TypeError(QStringLiteral("the SVG draws more than an icon"));
        drawn[at] = total;
        marks[at] = Mark::done;
        path.pop_back();
    }
}

} // namespace

QByteArray PictureCheck::checkedSvg(const QByteArray& bytes)
{
    QByteArray document = bytes;
    if (bytes.startsWith("\x1f\x8b")) {
        std::optional<QByteArray> plain = gunzipMember(bytes, kMaxSvgBytes);
        if (!plain)
            throw TypeError(QStringLiteral("the compressed SVG is damaged or larger than %1 bytes").arg(kMaxSvgBytes));
        document = std::move(*plain);
    }
    if (document.size() > kMaxSvgBytes)
        throw TypeError(QStringLiteral("the SVG is larger than %1 bytes").arg(kMaxSvgBytes));
    countMarkup(document);

    // Read as QtSvg reads it: from the bytes, without namespace processing.
    QXmlStreamReader xml(document);
    xml.setNamespaceProcessing(false);
    std::vector<Element> elements;
    QHash<QString, QList<int>> ids;
    std::vector<int> open;
    int referring = 0;
    qint64 allAttributes = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            throw TypeError(QStringLiteral("the SVG has a document type"));
        case QXmlStreamReader::ProcessingInstruction:
            throw TypeError(QStringLiteral("the SVG has a processing instruction"));
        case QXmlStreamReader::StartElement: {
            if (elements.size() >= size_t(kMaxElements))
                throw TypeError(QStringLiteral("the SVG has more than %1 elements").arg(kMaxElements));
            const QXmlStreamAttributes attributes = xml.attributes();
            if (attributes.size() > kMaxAttributes)
                throw TypeError(QStringLiteral("an element of the SVG has more than %1 attributes").arg(kMaxAttributes));
            if ((allAttributes += attributes.size()) > kMaxAllAttributes)
                throw TypeError(QStringLiteral("the SVG has more than %1 attributes").arg(kMaxAllAttributes));
            Element element;
            element.parent = open.empty() ? -1 : open.back();
            const bool text = isNamed(xml.name(), u"text") || isNamed(xml.name(), u"textArea");
            element.inText = text || (element.parent >= 0 && elements[element.parent].inText);
            if (element.inText && !text)
                element.text = kTextElementWeight;
            // QtSvg opens an <image>'s "#..." as a file.
            const bool image = isNamed(xml.name(), u"image");
            const int index = int(elements.size());
            for (const QXmlStreamAttribute& attribute : attributes) {
                const QStringView name = attribute.qualifiedName();
                if (name == u"id" || name == u"xml:id")
                    ids[attribute.value().toString()].append(index);
                if (!isReference(name))
                    continue;
                const QStringView value = attribute.value().trimmed();
                if (value.startsWith(u'#') && !image) {
                    element.targets << value.mid(1).toString();
                    continue;
                }
                const std::optional<QSize> picture = inlinePictureSize(value);
                if (!picture)
                    throw TypeError(QStringLiteral("the SVG refers to something outside itself"));
                if (picture->width() > kMaxPictureSide || picture->height() > kMaxPictureSide)
                    throw TypeError(QStringLiteral("a picture inside the SVG is larger than %1 pixels a side").arg(kMaxPictureSide));
                element.pixels += qint64(picture->width()) * picture->height();
            }
            if (!element.targets.isEmpty() && ++referring > kMaxReferringElements)
                throw TypeError(QStringLiteral("more than %1 elements of the SVG refer to others").arg(kMaxReferringElements));
            elements.push_back(std::move(element));
            open.push_back(index);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!open.empty() && elements[open.back()].inText)
                elements[open.back()].text += xml.text().size();
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        throw TypeError(QStringLiteral("the icon is not an SVG picture: ") + xml.errorString());
    checkDrawing(elements, ids);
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
    RasterReader raster(bytes, *format);
    QImageReader& reader = raster.reader;
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxSide || size.height() > maxSide)
        throw TypeError(QStringLiteral("the download is not a picture of at most %1 pixels a side").arg(maxSide));
    QImage image = reader.read();
    if (image.isNull())
        throw TypeError(QStringLiteral("the picture cannot be read: ") + reader.errorString());
    return image;
}
