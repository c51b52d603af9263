#pragma once
// Pictures from outside the program (the API and its mirrors, the help desk's attachments, the
// notifications) are judged on what Qt would really read from them, before Qt reads them, and
// what passes is small enough to draw on the UI thread.
//
//   checkedSvg(bytes)   the SVG document to draw: the bytes themselves, or their gunzipped
//                       content (QtSvg reads gzip-compressed documents as well), of at most
//                       kMaxSvgBytes. Throws TypeError unless it is well-formed XML, read as QtSvg
//                       reads it (in whatever encoding QXmlStreamReader detects or the declaration
//                       names: UTF-16 too), that Qt can draw, and:
//                       - it has no document type (no entities, no default attributes) and no
//                         processing instruction but the XML declaration (QtSvg opens the file an
//                         xml-stylesheet names);
//                       - it has at most kMaxElements elements and kMaxAllAttributes attributes,
//                         none with more than kMaxAttributes (counted in a pass over the text
//                         before the reader builds any attribute list, which takes quadratic
//                         time);
//                       - every href and xlink:href is "#..." or "data:image/..." with a base64
//                         PNG, JPEG, GIF or WebP picture whose size its reader reads from its
//                         header, at most kMaxPictureSide pixels a side; on <image> only the
//                         latter (QtSvg opens any other reference as a file name, "#x" too,
//                         relative to the working folder; on Windows a \\host\share name connects
//                         out; it decodes a data: picture by its content whatever type it names,
//                         so an SVG inside one would be read the same way);
//                       - at most kMaxReferringElements elements refer into the document, no chain
//                         of references (a <use> of a group holding a <use>, a gradient taking
//                         another's stops) is longer than kMaxReferenceDepth or comes back to
//                         where it began, and what is drawn with every reference followed, each
//                         referred-to element as often as it is referred to, holds at most
//                         kMaxDrawnElements elements, kMaxDrawnPixels pixels of inline pictures
//                         and kMaxDrawnText of text (each character, and kTextElementWeight for
//                         each element inside a text).
//   rasterFormat(bytes) "png", "jpeg", "gif" or "webp" by the picture's first bytes; nothing for
//                       anything else, SVG included
//   decodeRaster(bytes, maxSide)
//                       the picture, read only by the reader of its rasterFormat (format detection
//                       off, so an SVG or another format served under a picture's name is never
//                       read), of at most maxSide pixels a side (checked before it is decoded).
//                       Throws TypeError otherwise.

#include <QByteArray>
#include <QImage>

#include <optional>

class PictureCheck {
public:
    PictureCheck() = delete;

    static constexpr qsizetype kMaxSvgBytes = 4 << 20;
    // Far above what icons have: a detailed flag has some 7,000 elements and 20 attributes on one.
    static constexpr int kMaxElements = 16384;
    static constexpr int kMaxAttributes = 256;
    static constexpr qint64 kMaxAllAttributes = 65536;
    // Real icons refer once or twice in a row, a flag's stars a few dozen times in all.
    static constexpr int kMaxReferringElements = 1024;
    static constexpr int kMaxReferenceDepth = 32;
    static constexpr qint64 kMaxDrawnElements = 16384;
    static constexpr int kMaxPictureSide = 4096;
    static constexpr qint64 kMaxDrawnPixels = 4096 * 1024;
    static constexpr qint64 kMaxDrawnText = 4096;
    static constexpr qint64 kTextElementWeight = 32;

    [[nodiscard]] static QByteArray checkedSvg(const QByteArray& bytes);
    static std::optional<QByteArray> rasterFormat(const QByteArray& bytes);
    [[nodiscard]] static QImage decodeRaster(const QByteArray& bytes, int maxSide);
};
