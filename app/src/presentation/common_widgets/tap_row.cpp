/*
 * Runs an action when a row is clicked or selected through its Focusable, and paints a rounded
 * highlight while the row has the focus. Both routes end in the same onTap_, and its presence
 * decides at construction whether the row is interactive at all.
 */
#include "presentation/common_widgets/tap_row.h"

#include "core/config/focus_navigation/focusable.h"
#include "core/config/theme/current_theme.h"

#include <QMouseEvent>
#include <QPainter>

TapRow::TapRow(const QString& focusId, const FocusNeighbours& neighbours, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap))
{
    setObjectName(focusId);
    setFocusPolicy(onTap_ ? Qt::StrongFocus : Qt::NoFocus);
    if (onTap_) {
        setCursor(Qt::PointingHandCursor);
        new Focusable(this, {.id = focusId, .neighbours = neighbours, .onSelect = [this] { onTap_(); }});
    }
}

void TapRow::mouseReleaseEvent(QMouseEvent* e)
{
    // Dragging off the row before letting go cancels the tap.
    if (onTap_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        onTap_();
}

void TapRow::paintEvent(QPaintEvent*)
{
    if (!hasFocus())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(CurrentTheme::data().focusColor);
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}

void TapRow::focusInEvent(QFocusEvent* e)
{
    // paintEvent() reads hasFocus(), so each focus change has to ask for a repaint.
    update();
    QWidget::focusInEvent(e);
}

void TapRow::focusOutEvent(QFocusEvent* e)
{
    update();
    QWidget::focusOutEvent(e);
}
