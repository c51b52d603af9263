#pragma once
// Drop shadows under rounded boxes. A widget cannot paint outside its own rectangle, so a box
// that casts a shadow leaves shadowExtent() around itself and paints the shadow into it.

#include "core/config/theme/theme_variables.h"
#include "presentation/common_widgets/style/border_radius_app.h"

#include <QList>
#include <QMargins>

class QPainter;

// The room each side needs for the shadows to show in full.
QMargins shadowExtent(const QList<BoxShadow>& shadows);

// Paints the shadows of a box whose outline is `box` with `radius`, below it.
void paintBoxShadow(QPainter& painter, const QRectF& box, const BorderRadiusApp& radius, const QList<BoxShadow>& shadows);
