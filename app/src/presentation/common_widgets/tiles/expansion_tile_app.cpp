/*
 * Draws a card whose title row shows or hides a body of child widgets. A click or a select action
 * runs onToggle and changes nothing in the tile; the state changes in setExpanded, which the owner
 * has to call. The title row reads that state through a callback when it paints, and its keyboard
 * focus decides whether the card is drawn zoomed, so it repaints its parent on each focus change.
 * Titles wrap, so heights depend on the width and are worked out again when it changes.
 */
#include "presentation/common_widgets/tiles/expansion_tile_app.h"

#include "core/config/focus/focus_service.h"
#include "core/config/focus/focusable.h"
#include "core/config/theme/current_theme.h"
#include "presentation/common_widgets/style/border_radius_app.h"
#include "presentation/common_widgets/style/box_shadow_painter.h"
#include "presentation/common_widgets/style/kit_colors.h"
#include "presentation/common_widgets/style/scale.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QLayout>
#include <QVBoxLayout>

namespace {

constexpr qreal kTileRadius = 8;
constexpr qreal kBorder = 2;
// Used for the title's painting and for the card's, which must grow alike.
constexpr qreal kZoom = 1.04;
constexpr int kPadding = 16;

// Also sets the layout: the constructor takes the margin around the card from this shadow's
// extent, and the focused card can grow no further than that.
QList<BoxShadow> tileShadow()
{
    return {BoxShadow{QColor(0, 0, 0, qRound(0.38 * 255)), QPointF(0, 4), 3, 0}};
}

// The title and its arrow, drawn by the row itself so the focus zoom scales them with the card.
class TitleRow : public QWidget {
public:
    // The state comes in as a function, so the arrow follows the tile without a second copy to
    // keep in step.
    TitleRow(QString title, std::function<bool()> expanded, std::function<void()> onTap, QWidget* parent = nullptr)
        : QWidget(parent), title_(std::move(title)), expanded_(std::move(expanded)), onTap_(std::move(onTap))
    {
        // Tab gives the row the focus but a click does not, so a click alone never zooms the card.
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    TextStyle style() const
    {
        TextStyle s = TextStyleApp::getTextStyle(TextNumberStyle::h3, {.isPrimary = false, .isSecondary = false});
        s.height = 1.2;
        return s;
    }

    // The width of the unwrapped title plus arrow, padding and gap: at scale 1, a title 100 wide
    // gives 100 + 24 + 32 + 8 = 164. The 1 added for the height keeps rounding from wrapping the
    // title.
    QSize sizeHint() const override
    {
        const TextStyle s = style();
        return QSize(QFontMetrics(s.font()).horizontalAdvance(title_) + scaledPx(24 + 2 * kPadding + 8),
                     rowHeight(QFontMetrics(s.font()).horizontalAdvance(title_) + 1));
    }
    bool hasHeightForWidth() const override { return true; }
    // The row grows with the lines its title wraps into at this width.
    int heightForWidth(int width) const override { return rowHeight(textWidth(width)); }

protected:
    // What padding, arrow and gap leave for the title: 200 - 32 - 24 - 8 = 136 at scale 1. The
    // floor of 1 keeps a very narrow row from giving a width of zero or less.
    static int textWidth(int rowWidth) { return std::max(1, rowWidth - 2 * scaledPx(kPadding) - scaledPx(24) - scaledPx(8)); }
    int rowHeight(int textWidth) const
    {
        const TextStyle s = style();
        const int line = int(std::ceil(std::max(s.lineHeight(), QFontMetricsF(s.font()).height())));
        // The rectangle is tall enough never to limit the lines, so the result is the height of
        // the title wrapped at this width.
        const int text = QFontMetrics(s.font()).boundingRect(QRect(0, 0, textWidth, 1 << 20), Qt::AlignLeft | Qt::TextWordWrap, title_).height();
        // The tallest of one line, the wrapped title and the arrow: a 20 high title gives 24 + 32
        // = 56 at scale 1.
        return std::max({line, text, scaledPx(24)}) + 2 * scaledPx(kPadding);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (hasFocus()) {
            // The focus zoom: the title grows with the card around the row's centre.
            const QPointF c = QRectF(rect()).center();
            // Moving the centre to the origin, scaling and moving back keeps the centre in place.
            p.translate(c);
            p.scale(kZoom, kZoom);
            p.translate(-c);
        }
        const TextStyle s = style();
        const int pad = scaledPx(kPadding);
        const qreal arrow = scaled(24);
        const QRectF textRect(pad, 0, textWidth(width()), height());
        p.setFont(s.font());
        p.setPen(s.color);
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, title_);
        const QRectF arrowRect(width() - pad - arrow, (height() - arrow) / 2, arrow, arrow);
        SvgIconApp::paint(p, arrowRect,
                          expanded_() ? QStringLiteral("assets/icons/arrow_up.svg") : QStringLiteral("assets/icons/arrow_down.svg"),
                          ExpansionTileApp::arrowColor(CurrentTheme::isDark()));
    }
    // setFixedHeight can bring on another resize event, but with the width unchanged, so the test
    // on the width ends the chain.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // At its new width the title may wrap into more or fewer lines.
        if (event->oldSize().width() != width())
            setFixedHeight(heightForWidth(width()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A press that is dragged off the row before its release does not toggle.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
            onTap_();
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        // The tile draws its zoom and outline from this row's focus and gets no focus event
        // itself.
        if (parentWidget())
            parentWidget()->update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QWidget::focusOutEvent(event);
        if (parentWidget())
            parentWidget()->update();
    }

private:
    QString title_;
    std::function<bool()> expanded_;
    std::function<void()> onTap_;
};

} // namespace

ExpansionTileApp::ExpansionTileApp(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params))
{
    // Room for the shadow, into which the focused card also grows; kept in every state so
    // nothing moves.
    room_ = shadowExtent(tileShadow());
    // The size hint is also the greatest height, so a layout with room to spare does not stretch
    // the card.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    const int b = scaledPx(kBorder);
    titleRow_ = new TitleRow(params_.title, [this] { return params_.expanded; }, [this] { toggle(); });
    column->addWidget(titleRow_);
    body_ = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(scaledPx(kPadding), 0, scaledPx(kPadding), scaledPx(kPadding));
    bodyLayout->setSpacing(scaledPx(8));
    // A wrapping child (a text) takes the body's width, so its height follows its lines; an
    // aligned item would keep its one-line size and be cut.
    for (QWidget* child : params_.children)
        if (child)
            bodyLayout->addWidget(child, 0, child->hasHeightForWidth() ? Qt::Alignment() : Qt::AlignLeft);
    column->addWidget(body_);
    body_->setVisible(params_.expanded);

    focusable_ = new Focusable(titleRow_, {.id = params_.focusId,
                                           .neighbours = params_.neighbours,
                                           .onSelect = [this] {
                                               // toggle() may delete the tile, so the id is copied
                                               // first and the pointer checked before the focus is
                                               // asked back.
                                               QPointer<ExpansionTileApp> self = this;
                                               const QString id = params_.focusId;
                                               toggle();
                                               if (self)
                                                   FocusService::requestFocus(id);
                                           }});
    // The content sits inside both the shadow's room and the border.
    column->setContentsMargins(room_ + QMargins(b, b, b, b));
}

// Takes the height for the width the tile has now; the default hint does not know how the title
// wraps there.
QSize ExpansionTileApp::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    if (layout() && layout()->hasHeightForWidth() && width() > 0)
        hint.setHeight(layout()->totalHeightForWidth(width()));
    return hint;
}

void ExpansionTileApp::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (event->oldSize().width() != width())
        updateGeometry(); // the wrapped title and answer may need another height
}

QColor ExpansionTileApp::cardColor(bool darkTheme)
{
    return darkTheme ? KitColors::graphite() : KitColors::silver();
}

QColor ExpansionTileApp::arrowColor(bool darkTheme)
{
    return darkTheme ? KitColors::white() : KitColors::dark();
}

bool ExpansionTileApp::isZoomed() const
{
    return titleRow_->hasFocus();
}

void ExpansionTileApp::setExpanded(bool expanded)
{
    if (params_.expanded == expanded)
        return;
    params_.expanded = expanded;
    body_->setVisible(expanded);
    // The row draws the arrow and the tile the card behind it, so both need a repaint.
    titleRow_->update();
    update();
}

void ExpansionTileApp::toggle()
{
    if (params_.onToggle) {
        const auto onToggle = params_.onToggle; // the owner may rebuild or remove this tile
        onToggle();
    }
}

void ExpansionTileApp::paintEvent(QPaintEvent*)
{
    const bool dark = CurrentTheme::isDark();
    const QColor color = cardColor(dark);
    const bool focused = isZoomed();
    QRectF card = QRectF(rect().marginsRemoved(room_));
    // Grows the card by 2% on each side, but never past the shadow's room, where the widget would
    // cut it: at 300 wide that is 6, or 4 if the room is 4.
    if (focused) {
        const qreal dx = card.width() * (kZoom - 1) / 2;
        const qreal dy = card.height() * (kZoom - 1) / 2;
        card = card.marginsAdded(QMarginsF(std::min<qreal>(dx, room_.left()), std::min<qreal>(dy, room_.top()),
                                           std::min<qreal>(dx, room_.right()), std::min<qreal>(dy, room_.bottom())));
    }
    const qreal r = scaled(kTileRadius) * (focused ? kZoom : 1);
    const BorderRadiusApp radius = BorderRadiusApp::circular(r);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Focused, the card grows into the room where the shadow would lie.
    if (!params_.expanded && !focused)
        paintBoxShadow(p, card, radius, tileShadow());
    // An expanded tile has no fill, just the border, in the card's colour unless focused.
    if (!params_.expanded)
        p.fillPath(roundedPath(card, radius), color);
    const qreal b = scaled(kBorder);
    // Focused, the border takes the outline the kit's other rows show (the hint colour).
    p.setPen(QPen(focused ? CurrentTheme::data().hintColor : color, b));
    p.setBrush(Qt::NoBrush);
    // The path runs half a border inside the card, with the radius reduced to match: a border of 2
    // and a radius of 8 give an inset of 1 and a radius of 7, so the stroke's outer edge meets the
    // card's.
    p.drawPath(roundedPath(card.adjusted(b / 2, b / 2, -b / 2, -b / 2), BorderRadiusApp::circular(std::max<qreal>(0, r - b / 2))));
}
