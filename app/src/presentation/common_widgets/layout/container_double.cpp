/*
 * Paints a filled rounded panel with two nested outlines, a full-strength one at the edge and a
 * faint one inside it, and keeps its child clear of both through the layout margins. Colours are
 * read from the theme at each paint.
 */
#include "presentation/common_widgets/layout/container_double.h"

#include "core/config/theme/current_theme.h"
#include "presentation/common_widgets/style/border_radius_app.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal kOuterRadius = 12; // the dialog's corners: in a dialog the frame is its edge
constexpr qreal kDoubleGap = 4;
constexpr int kInnerPadding = 16;
} // namespace

ContainerDouble::ContainerDouble(QWidget* child, QWidget* parent) : QWidget(parent), child_(child)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    // Gap, inner line and padding are added before scaling: 4 + 1 + 16 = 21.
    const int m = scaledPx(kDoubleGap + 1 + kInnerPadding);
    layout->setContentsMargins(m, m, m, m);
    if (child_)
        layout->addWidget(child_);
}

void ContainerDouble::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = CurrentTheme::data();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillPath(roundedPath(outer, BorderRadiusApp::circular(kOuterRadius)), theme.primaryColor);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(theme.hintColor, 1));
    p.drawPath(roundedPath(outer, BorderRadiusApp::circular(kOuterRadius)));
    QColor faint = theme.hintColor;
    faint.setAlphaF(0.3);
    p.setPen(QPen(faint, 1));
    const qreal g = scaled(kDoubleGap);
    // Taking the gap off the radius too, 12 - 4 = 8, keeps the inner corners concentric with the
    // outer ones.
    p.drawPath(roundedPath(outer.adjusted(g, g, -g, -g), BorderRadiusApp::circular(kOuterRadius - kDoubleGap)));
}
