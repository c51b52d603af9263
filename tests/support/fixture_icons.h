#pragma once
// Small real pictures for the fixtures' services and applications: a PNG of a rounded square in
// a colour taken from the name, with a light disc in it, so that each row's picture differs
// from the next one's and from the stand-in picture the client draws when it cannot show one.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

inline QByteArray fixtureIconPng(const QString& name, int side = 24)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromHsv(int(qHash(name) % 360), 200, 220));
        p.drawRoundedRect(QRectF(0, 0, side, side), side / 4.0, side / 4.0);
        p.setBrush(QColor(255, 255, 255, 220));
        p.drawEllipse(QPointF(side / 2.0, side / 2.0), side * 0.22, side * 0.22);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}
