/*
 * Lays out one child inside a border, padding and optional shadow room, paints the decoration, and
 * masks the child where it would cover the rounded corners. The constructor turns the parameters
 * into layout margins once; fill and border are resolved again at each paint, so they follow the
 * theme. Painting and masking both work from boxRect(), not from the full widget rectangle.
 */
#include "presentation/common_widgets/layout/container_app.h"

#include "core/config/theme/current_theme.h"
#include "presentation/common_widgets/style/box_shadow_painter.h"
#include "presentation/common_widgets/style/kit_colors.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

ContainerApp::ContainerApp(Params params, QWidget* parent)
    : QWidget(parent), params_(std::move(params)), child_(params_.child)
{
    if (params_.shadow)
        shadowRoom_ = shadowExtent(ThemeVariables::boxShadow());
    const bool hasBorder = params_.redBorder || params_.border;
    const QMargins padding = params_.padding ? params_.padding->margins() : QMargins();
    const int b = hasBorder ? 1 : 0;

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(shadowRoom_ + padding + QMargins(b, b, b, b));
    if (child_) {
        layout->addWidget(child_);
        child_->installEventFilter(this);
    }
    // Width and height measure the box with its border and padding; only the shadow room is added.
    // A 100 px box with 10 px of room on both sides makes a 120 px widget.
    if (params_.width)
        setFixedWidth(scaledPx(*params_.width) + shadowRoom_.left() + shadowRoom_.right());
    if (params_.height)
        setFixedHeight(scaledPx(*params_.height) + shadowRoom_.top() + shadowRoom_.bottom());
}

ContainerDecoration ContainerApp::resolveDecoration(const Params& p, const ThemeData& theme)
{
    ContainerDecoration d;
    d.fill = p.color ? *p.color : (p.primaryFill ? theme.primaryColor : theme.hintColor);
    if (p.redBorder)
        d.border = KitColors::accentRed();
    else if (p.border)
        d.border = p.focusBorder ? theme.focusColor : (p.primaryBorder ? theme.primaryColor : theme.hintColor);
    return d;
}

QRectF ContainerApp::boxRect() const
{
    return QRectF(rect().marginsRemoved(shadowRoom_));
}

void ContainerApp::paintEvent(QPaintEvent*)
{
    const ContainerDecoration d = resolveDecoration(params_, CurrentTheme::data());
    const BorderRadiusApp radius = BorderRadiusApp::circular(params_.radius);
    const QRectF box = boxRect();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (params_.shadow)
        paintBoxShadow(p, box, radius, ThemeVariables::boxShadow());
    p.fillPath(roundedPath(box, radius), d.fill);
    if (d.border) {
        // A 1 px line along the inside of the outline.
        const BorderRadiusApp inner = BorderRadiusApp::circular(std::max<qreal>(0, params_.radius - 0.5));
        // The pen straddles its path, so the half-pixel inset keeps the whole line inside the box;
        // the radius shrinks with it, 8 to 7.5, and stops at 0.
        p.setPen(QPen(*d.border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(roundedPath(box.adjusted(0.5, 0.5, -0.5, -0.5), inner));
    }
}

void ContainerApp::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateChildMask();
}

bool ContainerApp::eventFilter(QObject* watched, QEvent* event)
{
    // The layout can move or resize the child after this widget's own resizeEvent, which would
    // leave the mask cut for the old geometry.
    if (watched == child_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        updateChildMask();
    return QWidget::eventFilter(watched, event);
}

// Widgets cannot clip their children with anti-aliasing; a mask keeps an opaque child out of
// the rounded corners (with hard edges, under the anti-aliased border).
void ContainerApp::updateChildMask()
{
    if (!child_)
        return;
    if (params_.radius <= 0) {
        child_->clearMask();
        return;
    }
    const QPainterPath shape = roundedPath(boxRect(), BorderRadiusApp::circular(params_.radius));
    const QRectF childRect = QRectF(child_->geometry());
    // A child clear of the corners needs no mask. With a 12 px corner arc, a child inset by 4 px
    // has its corner about 11.3 px from the arc's centre, so it fits.
    if (shape.contains(childRect)) {
        child_->clearMask();
        return;
    }
    // setMask takes the child's own coordinates: for a child at (17, 17) the shape moves by (-17,
    // -17).
    const QPainterPath local = shape.translated(-childRect.topLeft());
    child_->setMask(QRegion(local.toFillPolygon().toPolygon()));
}
