#include "foundation/router/navigator_view.h"

#include "foundation/router/focus_return.h"
#include "foundation/router/router.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
// The rounded, filled box around a popup's content; the fill is read at paint time.
class PopupFrame : public QWidget {
public:
    PopupFrame(const PopupStyle& style, QWidget* parent) : QWidget(parent), style_(style) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), style_.radius, style_.radius);
        p.fillPath(path, style_.fill ? style_.fill() : palette().color(QPalette::Base));
    }

private:
    const PopupStyle& style_;
};
} // namespace

NavigatorView::NavigatorView(Router* router, QWidget* parent) : QWidget(parent), router_(router)
{
    setObjectName(QStringLiteral("root_navigator"));
}

void NavigatorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setGeometry(rect());
}

bool NavigatorView::focusNextPrevChild(bool next)
{
    QWidget* top = router_ ? router_->topWidget() : nullptr;
    if (!top)
        return QWidget::focusNextPrevChild(next);
    QWidget* from = window()->focusWidget();
    // Qt hands the focus on from a control that is being hidden or disabled (its pane or row
    // replaced, its page left): that is no step of the user's, and the next control would show a
    // focus they never gave it.
    if (from && from != this && isAncestorOf(from) && (!from->isVisible() || !from->isEnabled())) {
        FocusReturn::park(FocusReturn::parkingFor(from, this), from);
        return true;
    }
    if (!from || !top->isAncestorOf(from))
        from = top;
    for (QWidget* w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (FocusReturn::isStop(w, top)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true; // nothing else to take the focus in the top entry: it stays where it is
}

PopupOverlay::PopupOverlay(QWidget* content, const PopupStyle& style, std::optional<QMargins> padding, bool isDismissible,
                           std::optional<int> maxWidth, QWidget* parent)
    : QWidget(parent), style_(style), isDismissible_(isDismissible), maxWidth_(maxWidth), frame_(new PopupFrame(style_, this)),
      content_(content)
{
    setObjectName(QStringLiteral("popup_overlay"));
    // It takes the focus when it opens and on a press of its barrier (Escape reaches it from its
    // controls too), but it is no Tab stop: it has no look of its own for the focus.
    setFocusPolicy(Qt::ClickFocus);
    auto* layout = new QVBoxLayout(frame_);
    const int d = style_.defaultPadding;
    layout->setContentsMargins(padding.value_or(QMargins(d, d, d, d)));
    layout->addWidget(content);
}

void PopupOverlay::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), style_.barrier);
}

void PopupOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

bool PopupOverlay::event(QEvent* event)
{
    // The content may grow or shrink after it is shown (a loaded text, a spinner replaced).
    if (event->type() == QEvent::LayoutRequest)
        place();
    return QWidget::event(event);
}

QRect PopupOverlay::area() const
{
    const int side = qRound(width() * style_.horizontalInsetFraction);
    return rect().adjusted(side, style_.verticalInset, -side, -style_.verticalInset);
}

int PopupOverlay::contentMaxHeight() const
{
    const QMargins padding = frame_->layout()->contentsMargins();
    return qMax(0, area().height() - padding.top() - padding.bottom());
}

void PopupOverlay::place()
{
    const QRect area = this->area();
    if (area.width() <= 0 || area.height() <= 0) {
        frame_->setGeometry(area);
        return;
    }
    int w = qBound(qMin(style_.minWidth, area.width()), frame_->sizeHint().width(), area.width());
    if (maxWidth_)
        w = qMin(w, *maxWidth_);
    const int wanted = frame_->hasHeightForWidth() ? frame_->heightForWidth(w) : frame_->sizeHint().height();
    const int h = qMin(qMax(wanted, frame_->minimumSizeHint().height()), area.height());
    frame_->setGeometry(QRect(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2, w, h));
}

void PopupOverlay::mousePressEvent(QMouseEvent* event)
{
    if (!frame_->geometry().contains(event->position().toPoint()) && isDismissible_)
        Q_EMIT dismissRequested();
    event->accept();
}

void PopupOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && isDismissible_) {
        Q_EMIT dismissRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}
