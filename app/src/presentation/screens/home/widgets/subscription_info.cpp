/*
 * Shows the plan name, what is left of the subscription and the traffic bar, scaled as one block.
 * SubscriptionInfo::render passes the state to its parts and then refits the block.
 * SubscriptionLeft also changes by itself, through its timer or a language switch, and reports
 * each new text through a callback that leads to the same refit. Both classes keep the last state
 * so that a language switch can render it again.
 */
#include "presentation/screens/home/widgets/subscription_info.h"

#include "core/config/texts/current_language.h"
#include "foundation/core/clock.h"
#include "presentation/common_widgets/account/available_traffic_indicator.h"
#include "presentation/common_widgets/layout/fitted_box.h"
#include "presentation/screens/shared/plans/plan_name.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/screens/home/home_rules.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

SubscriptionLeft::SubscriptionLeft(Clock& clock, QWidget* parent) : QWidget(parent), clock_(clock)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    text_ = new TextApp({.role = TextNumberStyle::title, .overflow = TextOverflow::visible});
    layout->addWidget(text_);
    QObject::connect(&CurrentLanguage::instance(), &CurrentLanguage::changed, this, [this] { render(state_); });
}

QString SubscriptionLeft::text() const { return text_->text(); }

void SubscriptionLeft::render(const SubscriptionInfoState& state)
{
    state_ = state;
    const bool countdown = subscriptionLeftShowsCountdown(state);
    // Comparing with timer_ keeps one timer across repeated renders: a second countdown state
    // leaves the running one alone, and a state without countdown deletes it. The pointer is
    // cleared because isTicking and the next render read it.
    if (countdown && !timer_) {
        timer_ = clock_.every(std::chrono::seconds(1), this, [this] { tick(); });
    } else if (!countdown && timer_) {
        delete timer_;
        timer_ = nullptr;
    }
    // Updates the text at once, rather than a second later, and also covers states that have no
    // timer.
    tick();
}

void SubscriptionLeft::tick()
{
    // The text is worked out anew from the clock's current time, not counted down, so a late or
    // missed tick adds no error. An unchanged text stops here and causes no new layout.
    const QString next = subscriptionLeftText(state_, clock_.now().toSecsSinceEpoch(), AppLocalizations::of());
    if (next == text_->text())
        return;
    // Shown before the text changes, so its new size reaches the layout (a hidden label's size
    // change does not).
    text_->setVisible(!next.isEmpty());
    text_->setText(next);
    if (changed_)
        changed_();
}

SubscriptionInfo::SubscriptionInfo(Clock& clock, QWidget* parent) : QWidget(parent)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch();
    planName_ = new PlanName({.role = TextNumberStyle::title, .isHighlighted = true, .withIcon = true, .isFreePlanName = true});
    row->addWidget(planName_);
    left_ = new SubscriptionLeft(clock);
    row->addWidget(left_);
    row->addStretch();
    column->addLayout(row);
    bar_ = new AvailableTrafficIndicator({});
    column->addWidget(bar_, 0, Qt::AlignHCenter);

    box_ = new FittedBox(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box_);
    // The callback uses bar_ and box_, so it is set after both exist and before the first render
    // can change the text.
    left_->setOnChanged([this] { refit(); });
    QObject::connect(&CurrentLanguage::instance(), &CurrentLanguage::changed, this, [this] { render(state_); });
    render(state_);
}

void SubscriptionInfo::setAvailableWidth(int width)
{
    availableWidth_ = width;
    refit();
}

void SubscriptionInfo::render(const SubscriptionInfoState& state)
{
    state_ = state;
    shown_ = state.plan.has_value();
    setVisible(shown_);
    if (state.plan)
        planName_->setParams({.type = state.plan->type, .role = TextNumberStyle::title, .isHighlighted = true, .withIcon = true,
                              .isFreePlanName = true, .isFreePlan = state.isFreePlan});
    left_->render(state);
    // Reading trafficInfo here relies on subscriptionInfoShowsTrafficBar being true only when
    // trafficInfo is set.
    bar_->setShare(subscriptionInfoShowsTrafficBar(state) ? std::optional<double>(state.trafficInfo->remainingShare) : std::nullopt);
    refit();
    // Once more after the parts' own layouts have taken their new sizes (on the next turn).
    QTimer::singleShot(0, this, [this] { refit(); });
}

void SubscriptionInfo::refit()
{
    // The default width of 280 gives a bar of 182. The bar is sized before the box is refreshed,
    // so that the box measures the new content.
    bar_->setFixedWidth(qRound(availableWidth_ * 0.65));
    box_->refresh();
    setMaximumWidth(availableWidth_);
    updateGeometry();
}
