#include "presentation/common_widgets/layout/animated_visibility.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>

#include <cmath>

namespace {
// ease-in-out = cubic bezier (0.42, 0, 0.58, 1).
QEasingCurve easeInOut()
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return c;
}
} // namespace

AnimatedVisibility::AnimatedVisibility(QWidget* child, std::chrono::milliseconds duration, QWidget* parent)
    : QWidget(parent), child_(child), opacity_(new QGraphicsOpacityEffect(this)), animation_(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    child_->setParent(this);
    // Drawn through the effect only while partly faded; fully shown it paints as it is.
    opacity_->setEnabled(false);
    child_->setGraphicsEffect(opacity_);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(int(duration.count()));
    animation_->setEasingCurve(easeInOut());
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { apply(v.toReal()); });
    connect(animation_, &QAbstractAnimation::finished, this, [this] {
        apply(shown_ ? 1 : 0);
        setVisible(shown_);
    });
}

void AnimatedVisibility::setShown(bool shown)
{
    if (shown == shown_)
        return;
    shown_ = shown;
    // Disabled, the child neither takes the focus nor presses, and gives up a focus it has.
    setEnabled(shown);
    if (!parentWidget() || !parentWidget()->isVisible()) {
        animation_->stop();
        apply(shown ? 1 : 0);
        setVisible(shown);
        return;
    }
    setVisible(true);
    animation_->setDirection(shown ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    // Stopped, it stands at one end and starts from there; otherwise it turns back where it is.
    if (animation_->state() == QAbstractAnimation::Stopped)
        animation_->start();
}

QSize AnimatedVisibility::fullSize() const
{
    const QMargins m = contentsMargins();
    const QSize child = child_ ? child_->sizeHint() : QSize();
    return {child.width() + m.left() + m.right(), child.height() + m.top() + m.bottom()};
}

QSize AnimatedVisibility::sizeHint() const
{
    const QSize full = fullSize();
    return {full.width(), int(std::lround(full.height() * fraction_))};
}

void AnimatedVisibility::apply(qreal fraction)
{
    fraction_ = fraction;
    opacity_->setOpacity(fraction);
    opacity_->setEnabled(fraction < 1);
    updateGeometry();
}

bool AnimatedVisibility::event(QEvent* event)
{
    // The child's size changed (a new text): the box and the child's place follow.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        placeChild();
    }
    return QWidget::event(event);
}

void AnimatedVisibility::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChild();
}

void AnimatedVisibility::placeChild()
{
    if (!child_)
        return;
    const QRect inner = contentsRect();
    const QSize natural = child_->sizeHint();
    const int w = std::min(natural.width(), inner.width());
    child_->setGeometry(inner.left() + (inner.width() - w) / 2, inner.top() + (inner.height() - natural.height()) / 2, w, natural.height());
}
