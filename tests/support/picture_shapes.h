#pragma once
// SVG documents of the shapes that once got past the picture check (entities, chains of
// references, large inline pictures, many attributes), built at any size, for the picture check's
// tests and the pictures benchmark.

#include "gzip_stream.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QStringEncoder>

#include <functional>

namespace picture_shapes {

inline QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QImage filled(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

inline QByteArray utf16(const QByteArray& utf8)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder.encode(QString::fromUtf8(utf8));
}

inline QByteArray svgWith(const QByteArray& inside, const QByteArray& before = {})
{
    return before + R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="20" height="20">)" +
           inside + "</svg>";
}

inline QByteArray repeated(int count, const std::function<QByteArray(int)>& piece)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += piece(i);
    return out;
}

// A document type with one entity of 4,096 characters, &e;.
inline QByteArray withEntity(const QByteArray& svg) { return "<!DOCTYPE svg [<!ENTITY e \"" + QByteArray(4096, 'x') + "\">]>" + svg; }

// count gradients, each taking the next one's stops.
inline QByteArray gradientChain(int count)
{
    return svgWith("<defs>" + repeated(count, [](int i) { return "<linearGradient id=\"g" + QByteArray::number(i) + "\" xlink:href=\"#g" + QByteArray::number(i + 1) + "\"/>"; }) +
                   "<linearGradient id=\"g" + QByteArray::number(count) + "\"><stop offset=\"0\" stop-color=\"red\"/></linearGradient></defs>" +
                   R"svg(<rect width="20" height="20" fill="url(#g0)"/>)svg");
}

// count groups, each using the next one.
inline QByteArray useChain(int count)
{
    return svgWith(repeated(count, [](int i) { return "<g id=\"u" + QByteArray::number(i) + "\"><use xlink:href=\"#u" + QByteArray::number(i + 1) + "\"/></g>"; }) +
                   "<g id=\"u" + QByteArray::number(count) + R"("><rect width="20" height="20"/></g>)");
}

// A group of `inside` rectangles, drawn by `uses` uses.
inline QByteArray usesOfAGroup(int inside, int uses)
{
    return svgWith(R"(<defs><g id="a">)" + repeated(inside, [](int) { return QByteArray(R"(<rect width="2" height="2"/>)"); }) + "</g></defs>" +
                   repeated(uses, [](int) { return QByteArray(R"(<use xlink:href="#a"/>)"); }));
}

// A rectangle with count attributes.
inline QByteArray rectWithAttributes(int count)
{
    return "<rect" + repeated(count, [](int i) { return " a" + QByteArray::number(i) + "=\"1\""; }) + "/>";
}

// A PNG of one bit a pixel: small however many pixels it has.
inline QByteArray monoPng(int width, int height)
{
    QImage mono(width, height, QImage::Format_Mono);
    mono.fill(0);
    return encoded(mono, "PNG");
}

// count <image> elements, each with the same inline PNG.
inline QByteArray inlinePng(int width, int height, int count = 1)
{
    const QByteArray image = R"(<image width="20" height="20" xlink:href="data:image/png;base64,)" + monoPng(width, height).toBase64() + "\"/>";
    return svgWith(repeated(count, [&](int) { return image; }));
}

} // namespace picture_shapes
