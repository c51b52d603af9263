/*
 * Parks a live child off-screen and paints a scaled picture of it in the middle of the box.
 * refresh() brings the child to its size hint and schedules a repaint. paintEvent() then renders
 * the child at that size and asks fitScale() how far the picture must shrink.
 */
#include "presentation/common_widgets/layout/fitted_box.h"

#include <QLayout>
#include <QPainter>

#include <algorithm>

FittedBox::FittedBox(QWidget* child, QWidget* parent) : QWidget(parent), child_(child)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (child_) {
        // Shown, so its layout and its children's sizes are live, but placed where it is never
        // exposed: only the scaled picture of it is drawn.
        child_->setParent(this);
        child_->move(-100'000, 0);
        child_->setProperty("layoutCheckAllowed", QStringLiteral("outside: only its scaled picture is shown"));
    }
    refresh();
}

qreal FittedBox::fitScale(QSize natural, QSize box)
{
    if (natural.width() <= 0 || natural.height() <= 0)
        return 1.0;
    // The tighter axis decides for both, which keeps the proportions: 200x50 in a box of 100x50
    // gives min(1, 0.5, 1) = 0.5.
    return std::min({1.0, qreal(box.width()) / natural.width(), qreal(box.height()) / natural.height()});
}

void FittedBox::refresh()
{
    if (child_) {
        // Activated first, so that pending layout changes are in the size hint used next.
        if (QLayout* layout = child_->layout())
            layout->activate();
        child_->resize(child_->sizeHint());
    }
    updateGeometry();
    update();
}

QSize FittedBox::sizeHint() const { return child_ ? child_->sizeHint() : QSize(); }

void FittedBox::paintEvent(QPaintEvent*)
{
    if (!child_)
        return;
    const QSize natural = child_->size();
    const qreal scale = fitScale(natural, size());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal dpr = devicePixelRatioF();
    // Sized in device pixels: a 100x40 child at ratio 2 gets 200x80, which is why the source
    // rectangle below is multiplied by dpr too.
    QPixmap pixmap(natural * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    child_->render(&pixmap, {}, {}, QWidget::DrawChildren);
    const QSizeF shown = QSizeF(natural) * scale;
    const QRectF target((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown.width(), shown.height());
    painter.drawPixmap(target, pixmap, QRectF(QPointF(0, 0), QSizeF(natural) * dpr));
}
