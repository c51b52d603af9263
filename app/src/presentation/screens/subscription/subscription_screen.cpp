/*
 * Lays out the plans page: period buttons, refund pill, discount timer, plan cards and a restore
 * button in one scrolling column. The period row and the card row do not know each other: a period
 * button sets the category on the purchase holder, and both rows listen to that holder and draw
 * from its state. Each keeps in shown_ a key of what it last drew and skips a redraw while the key
 * is the same; a language change clears the key to force one. A card buys through the PurchaseFlow
 * the screen was given, and destroying the screen resets the purchase state.
 */
#include "presentation/screens/subscription/subscription_screen.h"

#include "core/config/texts/current_language.h"
#include "core/config/routing/route_paths.h"
#include "core/config/theme/current_theme.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/discount_timer/discount_timer_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/pictures/circular_progress_loader.h"
#include "presentation/common_widgets/layout/flex_app.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/layout/layout_clear.h"
#include "presentation/screens/shared/plans/plan_card.h"
#include "presentation/common_widgets/layout/scroll_app.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/screens/subscription/timer_discount.h"
#include "presentation/navigation/purchase_flow.h"
#include "presentation/window_holders.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The refund guarantee: a centred pill with a thin border.
class RefundGuarantee : public QWidget {
public:
    RefundGuarantee()
    {
        setObjectName(QStringLiteral("refund_guarantee"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 8, 16, 8);
        row->setSpacing(8);
        row->addWidget(new SvgIconApp({.asset = QStringLiteral("assets/icons/shield.svg"), .size = 20}));
        auto* text = new TextApp(AppLocalizations::of().refund_guarantee(), TextNumberStyle::body);
        onLanguageChanged(text, [text] { text->setText(AppLocalizations::of().refund_guarantee()); });
        row->addWidget(text);
        // Maximum makes the size hint the widest the pill may get, so it stays as wide as its icon
        // and text.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(CurrentTheme::data().hintColor, 1));
        // The pen is 1 wide and centred on the path, so half a pixel on each side keeps the line
        // inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A radius of half the height turns both ends into half circles: a box 36 high gets 18.
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }
};

QWidget* spinnerBox()
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 32, 0, 32);
    column->addWidget(new CircularProgressLoader({}), 0, Qt::AlignCenter);
    return box;
}

// Period 30 with the callbacks "a" and "b" gives "30,a,b"; no period and no plans gives "-1". Only
// these values count, so a change elsewhere in a plan does not rebuild the cards. A null list and
// an empty one give the same key, which fits PlanList, as it shows the spinner for both.
QString callbacksKey(const QList<SubscriptionPlanModel>* plans, std::optional<qint64> period)
{
    QStringList parts{QString::number(period.value_or(-1))};
    if (plans)
        for (const SubscriptionPlanModel& plan : *plans)
            parts << plan.callback;
    return parts.join(QLatin1Char(','));
}

} // namespace

PlanPeriodFilter::PlanPeriodFilter(PurchaseCubit* purchase, QWidget* parent) : QWidget(parent), purchase_(purchase)
{
    setObjectName(QStringLiteral("plan_period_filter"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    listen(purchase_, this, [this](const PurchaseState&) { render(); });
    onLanguageChanged(this, [this] {
        // A key has at least a language and a period joined by "|", so the empty string matches
        // none and render() draws again.
        shown_.clear();
        render();
    });
}

void PlanPeriodFilter::render()
{
    const PurchaseState& state = purchase_->state();
    const QString language = CurrentLanguage::languageCode();
    // The key covers what the row shows: the language, the selected period, then each group's
    // period and name. With "en", period 30 selected and groups named Month (30) and Year (365),
    // it is "en|30|30:Month|365:Year". Anything new that the buttons display has to be added here,
    // or its changes would not be drawn.
    QStringList keyParts{language, QString::number(state.selectedPeriodFilter.value_or(-1))};
    // Taking first() requires that each group holds at least one plan; the loop that makes the
    // buttons relies on the same.
    for (const PlanPeriodGroup& group : state.plans)
        keyParts << QString::number(group.period) + QLatin1Char(':') + group.plans.first().name.value(language);
    const QString key = keyParts.join(QLatin1Char('|'));
    if (key == shown_)
        return;
    shown_ = key;
    // The cast relies on the constructor having installed a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(layout());
    clearLayout(row);
    // With its twin after the loop, this stretch keeps the buttons centred in the row.
    row->addStretch();
    for (const PlanPeriodGroup& group : state.plans) {
        // Copied for the button's action, because group refers to the holder's state, which may
        // have been replaced by the time of the press.
        const qint64 period = group.period;
        auto* button = new ButtonMain({.action = [this, period] { purchase_->setPlanCategory(period); },
                                       .text = group.plans.first().name.value(language),
                                       .style = state.selectedPeriodFilter == period ? ButtonStyleType::color : ButtonStyleType::transparent,
                                       .horizontalMargin = 12,
                                       .verticalMargin = 10,
                                       // The title size: a plan's name fits the 128-wide button.
                                       .textRole = TextNumberStyle::title,
                                       .radius = 8,
                                       .focusId = QStringLiteral("tariff_categories_item_%1").arg(period)});
        button->setObjectName(QStringLiteral("period_%1").arg(period));
        button->setFixedWidth(128);
        row->addWidget(button);
    }
    row->addStretch();
}

PlanList::PlanList(PurchaseCubit* purchase, SubscriptionInfoCubit* subscription, const PurchaseFlow& flow, QWidget* parent)
    : QWidget(parent), purchase_(purchase), subscription_(subscription), flow_(flow)
{
    setObjectName(QStringLiteral("plan_list"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    listen(purchase_, this, [this](const PurchaseState&) { render(); });
    // The cards are made anew in the language shown.
    onLanguageChanged(this, [this] {
        // The language is not part of this list's key, so without clearing it render() would see
        // the same key and keep the old cards.
        shown_.clear();
        render();
    });
}

void PlanList::render()
{
    const PurchaseState& state = purchase_->state();
    // Points into the holder's state and is used only during this call. Without a selected period
    // it stays null.
    const QList<SubscriptionPlanModel>* plans = state.selectedPeriodFilter ? state.plansOf(*state.selectedPeriodFilter) : nullptr;
    const QString key = callbacksKey(plans, state.selectedPeriodFilter);
    // A key is at least "-1", so the first call, with shown_ still empty, draws.
    if (key == shown_ && !shown_.isEmpty())
        return;
    shown_ = key;
    auto* row = static_cast<QHBoxLayout*>(layout());
    clearLayout(row);
    // The key was stored before this return, so further states without plans leave the running
    // spinner alone instead of starting a new one.
    if (!plans || plans->isEmpty()) {
        row->addWidget(spinnerBox());
        return;
    }
    // Each card's action holds its own copy of the plan, as the list in the state may be replaced
    // while the card is shown. The flow is held by address only and has to outlive the cards.
    for (const SubscriptionPlanModel& plan : *plans)
        row->addWidget(new PlanCard(plan, {.onBuyPressed = [flow = &flow_, plan] { flow->buy(plan); }}, *purchase_, *subscription_), 1,
                       Qt::AlignTop);
}

SubscriptionScreen::SubscriptionScreen(Deps deps, QWidget* parent) : QWidget(parent), purchase_(&deps.purchase), flow_(std::move(deps.flow))
{
    setObjectName(QStringLiteral("subscription_screen"));
    // deps.flow has been moved from, so the member is the one to test. The check comes before the
    // widgets are built because the plan list takes *flow_.
    if (!flow_)
        throw Exception(QStringLiteral("subscription_screen: no buy flow"));
    SubscriptionInfoCubit* subscription = &deps.subscription;
    // The actions below capture this copy and plain pointers, not deps, which ends with the
    // constructor.
    const Navigator navigator = deps.navigator;
    const AppLocalizations& t = AppLocalizations::of();

    auto* close = new IconButtonApp({.filled = true, .icon = QStringLiteral("assets/icons/close.svg"), .action = [navigator] { navigator.pop(); },
                                     .focusId = QStringLiteral("subscription_close")});
    auto* title = new QWidget;
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    // An empty space as wide as the close button balances it on the other side, so the period
    // buttons are centred on the page and not on the remaining width.
    titleRow->addSpacing(close->sizeHint().width());
    titleRow->addWidget(new PlanPeriodFilter(purchase_), 1);
    titleRow->addWidget(close, 0, Qt::AlignTop);

    auto* restore = new ButtonMain({.action =
                                        [navigator, auth = &deps.auth] {
                                            // The mode is set before the push, so it is already
                                            // restore when the auth route opens.
                                            auth->setAuthScreenMode(AuthScreenMode::restore);
                                            runDetached(navigator.push(RoutePaths::auth), QStringLiteral("subscription_screen restore"));
                                        },
                                    .text = t.restore_purchase(),
                                    .style = ButtonStyleType::transparent,
                                    .fullWidth = false,
                                    .textRole = TextNumberStyle::title,
                                    .focusId = QStringLiteral("subscription_restore")});
    restore->setObjectName(QStringLiteral("subscription_restore"));
    onLanguageChanged(restore, [restore] { restore->setText(AppLocalizations::of().restore_purchase()); });
    restore_ = restore;

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(16);
    column->addWidget(title);
    column->addWidget(new RefundGuarantee, 0, Qt::AlignHCenter);
    column->addWidget(new TimerDiscount(subscription, &deps.discount));
    column->addWidget(new PlanList(purchase_, subscription, *flow_));
    // With the spacing of 16 this is 16 - 16 + 16 = 16, added to the column's own gap to set the
    // restore button further from the cards.
    column->addSpacing(16 - column->spacing() + 16);
    column->addWidget(restore, 0, Qt::AlignHCenter);
    // Takes the spare height, so that on a tall window the content stays at the top.
    column->addStretch();

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(verticalScroll(content));

    // The restore button is offered on a free plan or in a demo; when both are false it is hidden.
    watch(subscription, this, [restore](const SubscriptionInfoState& s) { restore->setVisible(s.isFreePlan || s.isDemo); });
}

// The four holders are dereferenced at once and must exist before this call, while the flow is
// passed as a pointer and tested by the constructor. The screen is made without a parent, so the
// caller has to give it an owner.
SubscriptionScreen* SubscriptionScreen::make()
{
    return new SubscriptionScreen({.purchase = *readHolder<PurchaseCubit>(),
                                   .subscription = *readHolder<SubscriptionInfoCubit>(),
                                   .discount = *readHolder<DiscountTimerCubit>(),
                                   .auth = *readHolder<AuthCubit>(),
                                   .flow = readHolder<PurchaseFlow>(),
                                   .navigator = Navigator(NavigatorKey::root())});
}

SubscriptionScreen::~SubscriptionScreen()
{
    // A destructor cannot await, so the reset runs detached. It goes through the stored pointer,
    // so the purchase holder must outlive the screen. The child widgets are deleted only after
    // this body and may still react to a state change here.
    runDetached(purchase_->resetState(), QStringLiteral("purchase_cubit resetState"));
}
