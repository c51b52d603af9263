#pragma once
// Drop shadows under rounded boxes. A widget cannot paint outside its own rectangle, so a box
// that casts a shadow leaves shadowExtent() around itself and paints the shadow into it.

#include "core/config/theme/theme_variables.h"
#include "presentation/common_widgets/style/border_radius_app.h"

#include <QList>
#include <QMargins>
#include <QPixmap>

class QPainter;

// The room each side needs for the shadows to show in full.
QMargins shadowExtent(const QList<BoxShadow>& shadows);

// The blurred picture of one shadow of a shape of `shape`'s size, in the shadow's colour, with
// room for the blur on each side. It is made once per shape and colour: a box repaints its
// shadow whenever any part of it is exposed (a caret blinking on it too), and then only copies it.
QPixmap boxShadowPicture(const QSizeF& shape, const BorderRadiusApp& radius, const BoxShadow& shadow);

// Paints the shadows of a box whose outline is `box` with `radius`, below it.
void paintBoxShadow(QPainter& painter, const QRectF& box, const BorderRadiusApp& radius, const QList<BoxShadow>& shadows);
