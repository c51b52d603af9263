#pragma once
// Pictures from outside the program (the API and its mirrors, the help desk's attachments, the
// notifications) are judged on what Qt would really read from them, before Qt reads them.
//
//   checkedSvg(bytes)   the SVG document to draw: the bytes themselves, or their gunzipped
//                       content (QtSvg reads gzip-compressed documents as well), of at most
//                       kMaxSvgBytes. Throws TypeError unless it is well-formed XML, read as QtSvg
//                       reads it (in whatever encoding QXmlStreamReader detects: UTF-16 too, with
//                       entities expanded and the DTD's default attributes added), that Qt can
//                       draw, and whose every href and xlink:href is "#..." or "data:image/..."
//                       with a base64 PNG, JPEG, GIF or WebP picture. QtSvg opens any other
//                       reference as a file name (on Windows a \\host\share name connects out),
//                       and decodes a data: picture by its content whatever type it names, so an
//                       SVG inside one would be read the same way.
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

    [[nodiscard]] static QByteArray checkedSvg(const QByteArray& bytes);
    static std::optional<QByteArray> rasterFormat(const QByteArray& bytes);
    [[nodiscard]] static QImage decodeRaster(const QByteArray& bytes, int maxSide);
};
