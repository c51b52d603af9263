/*
 * Keeps one optional share that decides visibility, height and painting together; the constructor
 * goes through setShare too, so the three cannot start out of step.
 */
#include "presentation/common_widgets/account/available_traffic_indicator.h"

#include "presentation/common_widgets/style/kit_colors.h"

#include <QPainter>
#include <QPainterPath>

AvailableTrafficIndicator::AvailableTrafficIndicator(Params params, QWidget* parent) : QWidget(parent), params_(params)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setShare(params_.share);
}

void AvailableTrafficIndicator::setShare(std::optional<double> share)
{
    params_.share = share;
    setVisible(share.has_value());
    setFixedHeight(share ? kHeight : 0);
    update();
}

QSize AvailableTrafficIndicator::sizeHint() const { return {120, params_.share ? kHeight : 0}; }

void AvailableTrafficIndicator::paintEvent(QPaintEvent*)
{
    if (!params_.share)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    // At the height of 8 the radius is min(10, 4) = 4, which makes the ends half circles.
    const qreal radius = std::min<qreal>(10, box.height() / 2);
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    painter.setClipPath(clip);
    painter.fillRect(box, params_.background.value_or(defaultBackground()));
    // Clamped only for drawing: 1.3 fills the bar, while share() still returns 1.3.
    const qreal share = std::clamp(*params_.share, 0.0, 1.0);
    // The clip set above keeps even a very short fill inside the curved end.
    QPainterPath fill;
    fill.addRoundedRect(QRectF(box.left(), box.top(), box.width() * share, box.height()), radius, radius);
    painter.fillPath(fill, KitColors::accentRed());
}
