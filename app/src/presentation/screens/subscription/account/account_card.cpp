#include "presentation/screens/subscription/account/account_card.h"

#include "core/config/focus/tab_order.h"

#include "core/config/texts/current_language.h"
#include "core/config/routing/route_paths.h"
#include "core/config/theme/current_theme.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/screens/shared/account/account_card_rules.h"
#include "presentation/screens/subscription/account/account_panes.h"
#include "presentation/screens/shared/account/device_list_expand_block.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/screens/shared/plans/plan_name.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/screens/shared/account/white_list_traffic_data.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
const QString kAccountCardTag = QStringLiteral("account_card ");

// The light buttons of the card: light fill, dark text.
const QColor kLightFill = QColor::fromRgba(0xFFFDFDFD);
const QColor kDarkText = QColor::fromRgba(0xFF1E2025);
} // namespace

const AccountHolders& AccountHolders::checked() const
{
    if (!subscription || !devices || !panes || !auth || !popups || !unsubscribeRoad || !navigator || !goToSubscription)
        throw Exception(QStringLiteral("account_card: a holder, the popup host, the navigator or the way to the subscription page is missing"));
    return *this;
}

// ---- status row -----------------------------------------------------------------------------

SubscriptionStatus::SubscriptionStatus(AccountHolders holders, QWidget* parent) : QWidget(parent), holders_(holders.checked())
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new SvgIconApp({.asset = QStringLiteral("assets/icons/account.svg"), .size = 24}));
    plan_ = new PlanName({.role = TextNumberStyle::h3});
    row->addWidget(plan_);
    row->addStretch(1);
    value_ = new TextApp({.role = TextNumberStyle::h3, .alignment = Qt::AlignRight});
    value_->setObjectName(QStringLiteral("subscription_status_value"));
    row->addWidget(value_);
    column->addLayout(row);

    dateRow_ = new QWidget;
    auto* dates = new QHBoxLayout(dateRow_);
    dates->setContentsMargins(0, 0, 0, 0);
    autoRenewal_ = new TextApp({.role = TextNumberStyle::body, .isSecondary = true});
    date_ = new TextApp({.role = TextNumberStyle::body, .alignment = Qt::AlignRight, .isSecondary = true});
    date_->setObjectName(QStringLiteral("subscription_change_date"));
    dates->addWidget(autoRenewal_);
    dates->addStretch(1);
    dates->addWidget(date_);
    column->addWidget(dateRow_);

    QObject::connect(holders_.subscription, &CubitBase::stateChanged, this, [this] { render(); });
    onLanguageChanged(this, [this] { render(); });
}

void SubscriptionStatus::render()
{
    const SubscriptionInfoState& s = holders_.subscription->state();
    const AppLocalizations& t = AppLocalizations::of();
    plan_->setVisible(s.plan.has_value());
    // An account whose plan is not active is on the free plan, whatever plan it had.
    if (s.plan)
        plan_->setParams({.type = s.plan->type, .role = TextNumberStyle::h3, .isFreePlanName = true, .isFreePlan = s.isFreePlan});
    value_->setText(subscriptionStatusValue(s, t));
    const std::optional<ChangeDateLine> line = changeDateLine(s, t);
    dateRow_->setVisible(line.has_value());
    autoRenewal_->setText(line ? line->leading : QString());
    date_->setText(line ? line->line : QString());
}

// ---- devices --------------------------------------------------------------------------------

DevicesInfo::DevicesInfo(AccountHolders holders, QWidget* parent) : QWidget(parent), holders_(holders.checked())
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new SvgIconApp({.asset = QStringLiteral("assets/icons/devices.svg"), .size = 24}));
    heading_ = new TextApp({.role = TextNumberStyle::h3});
    row->addWidget(heading_);
    row->addStretch(1);
    count_ = new TextApp({.role = TextNumberStyle::h3, .alignment = Qt::AlignRight});
    count_->setObjectName(QStringLiteral("devices_count"));
    row->addWidget(count_);
    column->addLayout(row);
    column->addWidget(
        new DeviceListExpandBlock({.devices = holders_.devices, .subscription = holders_.subscription, .popups = holders_.popups}), 1);
    button_ = new ButtonMain({.action = [this] { openAccount(); },
                              .text = AppLocalizations::of().log_in(),
                              .style = ButtonStyleType::customColor,
                              .customFill = kLightFill,
                              .customTextColor = kDarkText,
                              .focusId = QStringLiteral("account_info")});
    column->addWidget(button_);

    for (CubitBase* holder : {static_cast<CubitBase*>(holders_.subscription), static_cast<CubitBase*>(holders_.devices)})
        QObject::connect(holder, &CubitBase::stateChanged, this, [this] { render(); });
    onLanguageChanged(this, [this] { render(); });
}

void DevicesInfo::render()
{
    const AppLocalizations& t = AppLocalizations::of();
    heading_->setText(t.account_devices_caps());
    const SubscriptionInfoState& s = holders_.subscription->state();
    const qsizetype devices = holders_.devices->state().deviceList.size();
    count_->setText(devicesCountText(s, devices));
    button_->setText(s.isRegisteredUser ? t.account_title() : t.log_in());
}

void DevicesInfo::openAccount()
{
    if (holders_.subscription->state().isRegisteredUser) {
        holders_.panes->setSubscriptionWidget(PaneDescriptor{AccountPaneKind::personalAccount, {}});
        return;
    }
    holders_.auth->setAuthScreenMode(AuthScreenMode::base);
    runDetached(holders_.navigator->push(RoutePaths::auth), kAccountCardTag + QStringLiteral("openAuth"));
}

// ---- card -----------------------------------------------------------------------------------

AccountCard::AccountCard(AccountHolders holders, QWidget* parent) : QWidget(parent), holders_(holders.checked())
{
    setObjectName(QStringLiteral("account_card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(new SubscriptionStatus(holders_));
    buttonsRow_ = new QWidget;
    buttons_ = new QHBoxLayout(buttonsRow_);
    buttons_->setContentsMargins(0, 0, 0, 0);
    buttons_->setSpacing(12);
    column->addWidget(buttonsRow_);
    trafficSlot_ = new QWidget;
    auto* slot = new QVBoxLayout(trafficSlot_);
    slot->setContentsMargins(0, 0, 0, 0);
    column->addWidget(trafficSlot_);
    column->addWidget(new DevicesInfo(holders_), 1);

    watch(holders_.subscription, this, [this](const SubscriptionInfoState& s) { renderButtons(s); });
    onLanguageChanged(this, [this] {
        buttonsKey_.clear();
        renderButtons(holders_.subscription->state());
    });
    // The bar's background is the theme's primary colour, fixed when the block is made.
    onThemeChanged(this, [this] { renderTrafficBlock(); });
}

void AccountCard::renderTrafficBlock()
{
    delete traffic_;
    traffic_ = new WhiteListTrafficData(
        {.withButton = true, .barBackground = CurrentTheme::data().primaryColor, .navigator = holders_.navigator}, *holders_.subscription);
    trafficSlot_->layout()->addWidget(traffic_);
    keepInTabOrder(trafficSlot_, traffic_);
}

void AccountCard::renderButtons(const SubscriptionInfoState& s)
{
    const AccountMainButtonLook look = accountMainButton(s, AppLocalizations::of());
    const QString key = look.label + QString::number(look.accent) + QString::number(look.h3Text) + QString::number(s.isRecurring);
    if (key == buttonsKey_)
        return;
    buttonsKey_ = key;
    delete unsubscribe_;
    unsubscribe_ = nullptr;
    delete main_;
    if (s.isRecurring) {
        unsubscribe_ = new UnSubscriptionButton(holders_.unsubscribeRoad);
        buttons_->addWidget(unsubscribe_);
    }
    ButtonMain::Params params{.action = [go = holders_.goToSubscription] { runDetached(go(std::nullopt), kAccountCardTag + QStringLiteral("goToSubscription")); },
                              .text = look.label,
                              .style = look.accent ? ButtonStyleType::accent : ButtonStyleType::customColor,
                              .textRole = look.h3Text ? TextNumberStyle::h3 : TextNumberStyle::button,
                              .focusId = QStringLiteral("account_subscription")};
    if (!look.accent) {
        params.customFill = kLightFill;
        params.customTextColor = kDarkText;
    }
    main_ = new ButtonMain(params);
    main_->setObjectName(QStringLiteral("account_subscription"));
    buttons_->addWidget(main_, 1);
    // Built again after the card was shown: the buttons keep their place at the card's top for Tab.
    keepInTabOrder(buttonsRow_, unsubscribe_ ? unsubscribe_ : main_);
    if (unsubscribe_)
        QWidget::setTabOrder(unsubscribe_, main_);
}

void AccountCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(CurrentTheme::data().focusColor);
    p.drawRoundedRect(QRectF(rect()), 12, 12);
}
