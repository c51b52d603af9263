#pragma once
// The page behind an open popup, as the screen shows it: the window's picture is read from its
// backing store (what was painted and flushed, partial repaints included, in device pixels, not
// a fresh render of every widget), and the page outside the popup's frame must be the page
// without the popup seen through the barrier, pixel for pixel: drawn at another scale or place,
// it would differ there.

#include "async_test.h"

#include <QColor>
#include <QDir>
#include <QCoreApplication>
#include <QImage>
#include <QRect>
#include <QBackingStore>
#include <QWidget>

#include <algorithm>
#include <cmath>

// The window as it stands on the screen once every pending paint has run.
inline QImage shownPicture(QWidget& window)
{
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    QCoreApplication::processEvents();
    // The backing store's own image (the offscreen platform's grabWindow cuts it to the window's
    // size in device-independent pixels).
    QPaintDevice* store = window.backingStore() ? window.backingStore()->paintDevice() : nullptr;
    if (!store || store->devType() != QInternal::Image)
        return {};
    return static_cast<QImage*>(store)->copy().convertToFormat(QImage::Format_RGB32); // a copy of its own: the store paints on
}

// The pixels of after outside keepOut (in the window's own coordinates, widened by two pixels for
// the frame's smoothed edge) that are not before seen through barrier; a few steps of each
// channel are the blend's rounding.
inline int pixelsChangedBehind(const QImage& before, const QImage& after, QRect keepOut, const QColor& barrier, qreal ratio)
{
    if (before.size() != after.size())
        return before.width() * before.height();
    const QRect out(QPoint(int(std::floor((keepOut.left() - 2) * ratio)), int(std::floor((keepOut.top() - 2) * ratio))),
                    QPoint(int(std::ceil((keepOut.right() + 3) * ratio)), int(std::ceil((keepOut.bottom() + 3) * ratio))));
    const qreal a = barrier.alphaF();
    const auto seen = [&](int page, int dim) { return int(std::lround(page * (1 - a) + dim * a)); };
    int changed = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            if (out.contains(x, y))
                continue;
            const QRgb p = before.pixel(x, y);
            const QRgb q = after.pixel(x, y);
            if (std::abs(seen(qRed(p), barrier.red()) - qRed(q)) > 3 || std::abs(seen(qGreen(p), barrier.green()) - qGreen(q)) > 3 ||
                std::abs(seen(qBlue(p), barrier.blue()) - qBlue(q)) > 3)
                ++changed;
        }
    return changed;
}

// Saves a backing-store picture for a person to look at: <build>/screenshots/<name>.png.
inline void saveShownPicture(const QImage& picture, const QString& name)
{
    QDir dir(QStringLiteral(ZANTO_TEST_BIN_DIR));
    dir.cdUp();
    if (dir.mkpath(QStringLiteral("screenshots")) && dir.cd(QStringLiteral("screenshots")))
        picture.save(dir.filePath(name + QStringLiteral(".png")));
}
