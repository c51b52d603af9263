#pragma once
// Every text a widget tree paints, as it paints it: the tree is rendered into a paint device that
// draws nothing and keeps each text item the painters hand to it, from widgets that paint
// themselves as much as from labels, buttons, fields, menus and the style. Widgets hidden under
// an opacity effect below 1 paint into the effect's own picture and are not seen.

#include <QColor>
#include <QFont>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QString>

class QWidget;

struct PaintedText {
    const QWidget* widget = nullptr; // the widget whose paint drew it (a scroll area for its viewport)
    bool inViewport = false;         // drawn on a scroll area's viewport: its content scrolls
    QString text;                    // the item's characters (one run of one line)
    QFont font;
    QColor color;                    // the pen, with the painter's opacity in its alpha
    qreal pixelSize = 0;
    // All in the root's coordinates:
    QPolygonF ink;     // the glyphs' tight box, turned by the painter's transform
    QPolygonF line;    // the line box (advance by ascent + descent) the glyphs sit in
    QPointF baseline;  // where the run starts on its baseline
    bool upright = true; // the transform neither turns nor shears the text
    QRectF allowed;    // the widget's rect, cut by the painter's clip when one is set
    QRectF shown;      // `allowed` cut by what the paint may reach (inside every ancestor)
};

// The texts `root` and its visible children paint, in paint order.
QList<PaintedText> paintedTexts(QWidget& root);
