/*
 * Stretches a picture over the whole widget and keeps an optional child over a fixed spot of it,
 * placing both anew at each resize.
 */
#include "presentation/common_widgets/pictures/girl_with_sphere.h"

#include "presentation/common_widgets/pictures/images_svg_app.h"

GirlWithSphere::GirlWithSphere(QWidget* child, qreal verticalShift, QWidget* parent)
    : QWidget(parent), picture_(new SvgPictureApp({.asset = asset}, this)), child_(child), shift_(verticalShift)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (child_) {
        child_->setParent(this);
        // The picture is a sibling under the same parent, so the child must stand above it.
        child_->raise();
    }
}

QRectF GirlWithSphere::childRect(const QSizeF& size, qreal verticalShift)
{
    // Only the height sets the side: 400x800 without a shift gives side 140 and centre (199.5,
    // 492), so the box starts at (129.5, 422).
    const qreal side = size.height() * 0.175;
    const QPointF centre(size.width() / 2 - 0.5, size.height() / 2 + size.height() * 0.115 + verticalShift);
    return QRectF(centre - QPointF(side / 2, side / 2), QSizeF(side, side));
}

void GirlWithSphere::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    picture_->setGeometry(rect());
    if (child_) {
        // The child takes the sphere's box, also one made with a fixed size (a loader).
        const QRect box = childRect(QSizeF(size()), shift_).toRect();
        child_->setFixedSize(box.size());
        child_->move(box.topLeft());
    }
}
