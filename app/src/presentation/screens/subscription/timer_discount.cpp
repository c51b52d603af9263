/*
 * Shows the discount countdown and ends the discount when it runs out. Changes of either cubit
 * lead to the same render(), which reads both current states instead of the change itself, so it
 * does not matter which of them reports first. The timer has two listeners: a filtered one that
 * writes to the subscription cubit at zero, and one that redraws on its changes. The write comes
 * back through the subscription listener, which is how the banner disappears at the end.
 */
#include "presentation/screens/subscription/timer_discount.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/config/theme/current_theme.h"
#include "core/config/theme/text_style_app.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/discount_timer/discount_timer_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/common_widgets/product/countdown_timer_row.h"
#include "presentation/common_widgets/layout/flex_app.h"
#include "presentation/common_widgets/style/kit_colors.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {
// The captions' size: 0.9 of the title role.
constexpr qreal kCaptionScale = 0.9;

TextApp* caption(std::optional<QColor> color)
{
    return new TextApp({.role = TextNumberStyle::title, .color = color, .scale = kCaptionScale});
}
} // namespace

TimerDiscount::TimerDiscount(SubscriptionInfoCubit* subscription, DiscountTimerCubit* timer, QWidget* parent)
    : QWidget(parent), subscription_(subscription), timer_(timer)
{
    setObjectName(QStringLiteral("timer_discount"));
    TextApp* discount = caption(std::nullopt);
    TextApp* onPurchase = caption(KitColors::accentRed());
    auto* words = new ColumnApp({.children = {discount, onPurchase},
                                 .crossAxisAlignment = CrossAxisAlignment::start,
                                 .mainAxisSize = MainAxisSize::min,
                                 .spacing = 2});
    countdown_ = new CountdownTimerRow({.isCompact = true, .useHintColor = true, .isBoxed = true});
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    // Stretch 1 against 0 gives all spare width to the words and so pushes the countdown to the
    // right edge.
    row->addWidget(words, 1);
    row->addWidget(countdown_, 0, Qt::AlignVCenter);

    onLanguageChanged(this, [discount, onPurchase] {
        discount->setText(AppLocalizations::of().discount().toUpper());
        onPurchase->setText(AppLocalizations::of().on_purchase().toUpper());
    });

    // Passes only the step into zero: 1 s to 0 s fires, 0 s to 0 s does not. An absent value
    // compares unequal to zero, so absent to 0 s fires as well, while 0 s to absent does not.
    listen(timer_, this, [](const DiscountTimerState& prev, const DiscountTimerState& next) {
        return prev.remaining != std::chrono::seconds(0) && next.remaining == std::chrono::seconds(0);
    }, [this](const DiscountTimerState&) { subscription_->setHaveDiscount(); });
    listen(timer_, this, [this](const DiscountTimerState&) { render(); });
    listen(subscription_, this, [this](const SubscriptionInfoState&) { render(); });
    // Sets the first visibility from the current states, without waiting for either cubit to
    // change.
    render();
}

void TimerDiscount::render()
{
    const std::optional<std::chrono::seconds> remaining = timer_->state().remaining;
    // Tests whether a countdown is present, not its value: at 0 s it still counts as present, and
    // only the cleared haveDiscount hides the banner.
    const bool shown = remaining && subscription_->state().haveDiscount;
    if (remaining)
        countdown_->setDuration(*remaining);
    setVisible(shown);
}

void TimerDiscount::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(CurrentTheme::data().hintColor, 1));
    p.setBrush(Qt::NoBrush);
    // A 1 px pen is centred on its path, so the half-pixel inset keeps the line on whole pixels
    // inside the widget. At a width of 200 the path runs from 0.5 to 199.5 and the stroke covers 0
    // to 200.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}
