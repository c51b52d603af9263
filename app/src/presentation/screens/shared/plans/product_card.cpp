#include "presentation/screens/shared/plans/product_card.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/theme/current_theme.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/layout/container_app.h"
#include "presentation/common_widgets/layout/flex_app.h"
#include "presentation/common_widgets/style/kit_colors.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The tab's height: at least 24, and the full line of its text, so no descender is cut. Every
// card keeps the room of half a tab above its box, so the cards of a row line up.
int labelHeight()
{
    const QFontMetricsF metrics(TextStyleApp::getTextStyle(TextNumberStyle::title, {}).font());
    return std::max(24, int(std::ceil(metrics.ascent() + metrics.descent())));
}

// The tab on the card's top edge: hint fill and primary text on an emphasized card, the other
// way round on a muted one.
class TopLabel : public QWidget {
public:
    TopLabel(const QString& text, bool emphasized, QWidget* parent)
        : QWidget(parent), emphasized_(emphasized)
    {
        setObjectName(QStringLiteral("product_card_top_label"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 0, 12, 0);
        text_ = new TextApp({.text = text, .role = TextNumberStyle::title, .alignment = Qt::AlignCenter,
                             .colorSource = [this] { return colors().second; }, .overflow = TextOverflow::ellipsis});
        layout->addWidget(text_);
        setFixedHeight(labelHeight());
    }
    const TextApp* text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colors().first);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }

private:
    std::pair<QColor, QColor> colors() const
    {
        const ThemeData& theme = CurrentTheme::data();
        return emphasized_ ? std::pair(theme.hintColor, theme.primaryColor) : std::pair(theme.primaryColor, theme.hintColor);
    }
    bool emphasized_;
    TextApp* text_ = nullptr;
};

} // namespace

ProductCard::ProductCard(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params))
{
    setObjectName(QStringLiteral("product_card"));
    setCursor(Qt::PointingHandCursor);
    build();
}

void ProductCard::setParams(Params params)
{
    params_ = std::move(params);
    build();
}

std::optional<QString> ProductCard::discountBadge(const Params& p)
{
    if (!p.discountAmount || *p.discountAmount < 1)
        return std::nullopt;
    return QStringLiteral("-%1%").arg(*p.discountAmount);
}

QColor ProductCard::conditionColor(bool emphasized)
{
    if (CurrentTheme::isDark())
        return emphasized ? KitColors::silver() : CurrentTheme::data().primaryColor;
    return emphasized ? KitColors::dark() : KitColors::silver();
}

QColor ProductCard::contentColor(bool emphasized)
{
    return emphasized ? CurrentTheme::data().hintColor : CurrentTheme::data().primaryColor;
}

QWidget* ProductCard::conditionsView() const
{
    const bool emphasized = params_.isEmphasized;
    const auto color = [emphasized] { return conditionColor(emphasized); };
    const bool full = longConditions(params_);
    QList<FlexChild> items;
    for (const ProductConditionModel& condition : params_.conditions) {
        auto* icon = new SvgIconApp({.asset = condition.icon, .size = full ? 20 : 16, .colorSource = color});
        auto* text = new TextApp({.text = full ? condition.title : condition.value, .role = TextNumberStyle::body,
                                  .colorSource = color});
        items << (full ? new RowApp({.children = {icon, expanded(text)}, .spacing = 8})
                       : new RowApp({.children = {icon, text}, .mainAxisSize = MainAxisSize::min, .spacing = 8}));
    }
    // Stretched: each long row's title takes the rest of the row (an expanded child has no width
    // of its own).
    auto* view = full ? static_cast<QWidget*>(new ColumnApp({.children = items, .crossAxisAlignment = CrossAxisAlignment::stretch,
                                                             .spacing = 8}))
                      : new RowApp({.children = items, .spacing = 12});
    view->setObjectName(full ? QStringLiteral("product_conditions_long") : QStringLiteral("product_conditions_short"));
    return view;
}

QWidget* ProductCard::priceView() const
{
    const AppLocalizations& l = AppLocalizations::of();
    QList<FlexChild> parts;
    if (const std::optional<QString> badge = discountBadge(params_)) {
        auto* text = new TextApp({.text = *badge, .role = TextNumberStyle::discount, .color = KitColors::white()});
        auto* pill = new ContainerApp({.child = text, .padding = PaddingApp::symmetric({.horizontal = 8, .vertical = 2}),
                                       .color = KitColors::accentRed(), .radius = 8});
        pill->setObjectName(QStringLiteral("product_discount_badge"));
        parts << pill;
    }
    const auto color = [emphasized = params_.isEmphasized] { return contentColor(emphasized); };
    auto* amount = new TextApp({.text = QString::number(params_.price), .role = TextNumberStyle::title, .colorSource = color});
    amount->setObjectName(QStringLiteral("product_price"));
    auto* unit = new TextApp({.text = params_.priceUnit.value_or(l.rub()), .role = TextNumberStyle::body, .colorSource = color});
    unit->setObjectName(QStringLiteral("product_price_unit"));
    parts << new RowApp({.children = {amount, unit}, .crossAxisAlignment = CrossAxisAlignment::end,
                         .mainAxisSize = MainAxisSize::min, .spacing = 4});
    return new RowApp({.children = parts, .mainAxisAlignment = MainAxisAlignment::end, .spacing = 8});
}

void ProductCard::build()
{
    delete layout();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete child;

    QWidget* name = params_.nameView ? params_.nameView() : new QWidget;
    QWidget* content = nullptr;
    if (params_.isStandalone) {
        auto* column = new ColumnApp({.children = {name, conditionsView()}, .crossAxisAlignment = CrossAxisAlignment::start,
                                      .spacing = 12});
        // The column keeps its own width (an expanded child has none), so a card sized by its
        // content, as in a popup, has room for the name and the conditions beside the price.
        content = new RowApp({.children = {column, priceView()}, .crossAxisAlignment = CrossAxisAlignment::start,
                              .mainAxisAlignment = MainAxisAlignment::spaceBetween, .spacing = 12});
    } else {
        content = new ColumnApp({.children = {name, conditionsView(), priceView()},
                                 .crossAxisAlignment = CrossAxisAlignment::stretch, .spacing = 12});
    }
    QList<FlexChild> rows{content};
    buy_ = nullptr;
    if (showsBuyButton(params_)) {
        // Queued: what it starts rebuilds the cards, this button among them.
        auto action = [this, buy = params_.onBuyPressed] {
            if (buy)
                QMetaObject::invokeMethod(this, buy, Qt::QueuedConnection);
        };
        buy_ = new ButtonMain({.action = std::move(action), .text = params_.buttonText, .style = ButtonStyleType::accent,
                               .focusId = QStringLiteral("tariff_subscription"), .onForeground = !hasPrimaryFill(params_)});
        rows << FlexChild(buy_);
    }
    const int top = params_.topLabel ? labelHeight() / 2 + 12 : 0;
    auto* inner = new ColumnApp({.children = rows, .crossAxisAlignment = CrossAxisAlignment::stretch, .spacing = 12});
    box_ = new ContainerApp({.child = inner,
                             .padding = PaddingApp::only({.left = 16, .top = 16.0 + top, .right = 16, .bottom = 16}),
                             .primaryFill = hasPrimaryFill(params_),
                             .shadow = hasShadow(params_),
                             .border = true,
                             .radius = 8,
                             .redBorder = hasRedBorder(params_)});
    // The room for half a label is kept on every card, so the cards of a row line up.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, labelHeight() / 2, 0, 0);
    layout->addWidget(box_);

    // Outside the layout: a child made after the card is shown stays hidden until it is shown.
    label_ = params_.topLabel ? new TopLabel(*params_.topLabel, params_.isEmphasized, this) : nullptr;
    if (label_)
        label_->show();
    placeLabel();
}

void ProductCard::placeLabel()
{
    if (!label_ || !box_)
        return;
    const QRect box = static_cast<ContainerApp*>(box_.data())->boxRect().toRect().translated(box_->pos());
    const int width = std::min(box.width() - 32, std::max(80, label_->sizeHint().width()));
    label_->setGeometry(box.center().x() - width / 2, box.top() - label_->height() / 2, width, label_->height());
    label_->raise();
}

void ProductCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeLabel();
}

void ProductCard::mouseReleaseEvent(QMouseEvent* event)
{
    // Queued: selecting rebuilds the cards, this one among them.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && params_.onTap)
        QMetaObject::invokeMethod(this, params_.onTap, Qt::QueuedConnection);
    QWidget::mouseReleaseEvent(event);
}
