/*
 * Holds the logic shared by the settings column and its side pane. State flows one way: the
 * holders are read into SettingsFocusInputs, with the subscription first reduced to a few
 * conditions, and from those inputs alone the keyboard neighbours are computed. The pane calls go
 * through the side-pane holder, which keeps the descriptor of the view shown. SettingsItemFrame is
 * separate from this and only draws the selection mark around an item.
 */
#include "presentation/screens/shared/settings_panes.h"

#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/common_widgets/popups/image_popup.h"
#include "presentation/screens/shared/dns_screen_rules.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "foundation/router/popup_host.h"
#include "core/config/theme/current_theme.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

void setSettingsPane(AdaptiveScreenCubit& panes, const QString& kind, QVariantMap args)
{
    panes.setSettingsWidget(PaneDescriptor{kind, std::move(args)});
}

void resetSettingsPane(AdaptiveScreenCubit& panes)
{
    panes.resetSettingsWidget();
}

QString settingsPaneKind(const AdaptiveScreenCubit& panes)
{
    // The descriptor is unset while the pane shows its default block, so it is tested before its
    // kind is read.
    if (!panes.state().settingsScreenWidget)
        return {};
    return panes.state().settingsScreenWidget->kind;
}

void closeSettingsPaneOrPopup(const QWidget* target, AdaptiveScreenCubit& panes)
{
    // Only the popup part depends on how the view was opened. The pane is reset in both cases, so
    // closing the popup form also clears whatever the settings pane shows.
    if (PopupHost::openedOn(target))
        closeTopPopup(target);
    resetSettingsPane(panes);
}

// usable and blocked are not opposites. An active subscription over its limit is neither, and so
// is an inactive one within its limit; code that needs "not usable" must not test blocked instead.
SubscriptionConditions SubscriptionConditions::of(const SubscriptionInfoState& state)
{
    SubscriptionConditions c;
    c.limitExceeded = state.trafficInfo && state.trafficInfo->isLimitExceeded;
    c.usable = state.isStatusActive && !c.limitExceeded;
    c.blocked = !state.isStatusActive && c.limitExceeded;
    c.paid = !state.isFreePlan && !state.isDemo;
    return c;
}

// Depends on nothing but its argument, so the result is only as fresh as the inputs and has to be
// computed again when they change. Directions not assigned here keep the default of
// FocusNeighbours.
SettingsFocusNeighbours settingsFocusNeighbours(const SettingsFocusInputs& in)
{
    using D = DPadDirection;
    // Without test configurations there is no best-configuration tile to land on, even with a
    // usable subscription.
    const bool bestTile = in.subscription.usable && in.hasTestConfigs;
    const QString killSwitch = QStringLiteral("settings_kill_switch");
    const QString configTile = in.isDefaultConfigUsed ? QStringLiteral("settings_config_check") : QStringLiteral("settings_config_restore_default");
    const QString dns = QStringLiteral("settings_dns");
    const QString adsBlock = QStringLiteral("settings_ads_block");
    const QString language = QStringLiteral("settings_choose_language");
    const QString speedtest = QStringLiteral("settings_speedtest");

    SettingsFocusNeighbours n;
    n.configTile[D::up] = killSwitch;
    // The DNS tile is left out while ad blocking is on, so Down skips over it.
    n.configTile[D::down] = in.isAdsBlockEnabled ? adsBlock : dns;
    n.dns[D::up] = dnsTileUpNeighbour(bestTile, in.isDefaultConfigUsed);
    n.dns[D::down] = adsBlock;
    // With ad blocking off this is the DNS tile, whatever the subscription. With it on, a usable
    // subscription with test configurations and a non-default one in use gives
    // settings_config_restore_default; without the tile it is the kill switch.
    n.adsBlock[D::up] = !in.isAdsBlockEnabled ? dns : bestTile ? configTile : killSwitch;
    n.adsBlock[D::down] = language;
    const bool buttonForm = !in.subscription.paid;
    // Both conditions are needed: a paid subscription keeps the focus on the item even if the
    // unlock pane is showing.
    n.adsBlock[D::right] = buttonForm && in.settingsPane == SettingsPaneKind::unlockAdsBlockPopup ? ImagePopup::kMainId : adsBlock;
    n.language[D::up] = adsBlock;
    // Must use the same condition as the FAQ's Up below, so that Down and Up mirror each other:
    // theme, speed test, FAQ when usable, else theme and FAQ directly.
    n.theme[D::down] = in.subscription.usable ? speedtest : QStringLiteral("settings_faq");
    n.faq[D::up] = in.subscription.usable ? speedtest : QStringLiteral("settings_choose_theme");
    n.faq[D::down] = QStringLiteral("settings_desktop_autostart_switch");
    return n;
}

// A null holder leaves the defaults of SettingsFocusInputs in place. With only the panes given,
// the subscription is not usable, so the theme item's Down leads to the FAQ.
SettingsFocusInputs currentSettingsFocusInputs(const SettingsHolders& holders)
{
    SettingsFocusInputs in;
    if (holders.subscription)
        in.subscription = SubscriptionConditions::of(holders.subscription->state());
    if (holders.speedtest) {
        in.hasTestConfigs = !holders.speedtest->state().testConfigList.isEmpty();
        in.isDefaultConfigUsed = holders.speedtest->state().isDefaultConfigUsed();
    }
    if (holders.dns)
        in.isAdsBlockEnabled = holders.dns->state().isAdsBlockEnabled;
    in.settingsPane = settingsPaneKind(holders.panes);
    return in;
}

namespace {
// The line under a selected item, in the hint colour: it stands out from the item's fill in both
// themes, which the fill alone does not from the page.
class SelectionBar : public QWidget {
public:
    explicit SelectionBar(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("settings_item_selection_bar"));
        // The bar lies over the bottom of the item; this lets clicks on that strip reach the item.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The screenshots' layout check asks this mark to stand out from what is around it.
        setProperty("layoutCheckFill", true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(CurrentTheme::data().hintColor);
        // Half the height as radius gives round ends: 1 for a bar 2 high.
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
};

constexpr int kBarHeight = 2;
constexpr int kBarInset = 8; // from the item's sides
} // namespace

SettingsItemFrame::SettingsItemFrame(QWidget* item, QWidget* parent) : QWidget(parent), item_(item)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(item);
    // Deliberately not in the layout, so the bar takes no room from the item; resizeEvent() places
    // it.
    bar_ = new SelectionBar(this);
    bar_->hide();
}

void SettingsItemFrame::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    bar_->setVisible(selected);
    // The item fills the whole frame and is a sibling of the bar, so the bar has to be on top to
    // be seen.
    bar_->raise();
    update();
}

void SettingsItemFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A frame of 300 by 56 gives a bar at x 8, y 54, 284 wide. Below a width of 16 the difference
    // would be negative, so it is held at 0.
    bar_->setGeometry(kBarInset, height() - kBarHeight, std::max(0, width() - 2 * kBarInset), kBarHeight);
}

// A parent paints before its children, so this fill lies behind the item and shows where the item
// leaves its background unpainted.
void SettingsItemFrame::paintEvent(QPaintEvent*)
{
    if (!selected_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(CurrentTheme::data().focusColor);
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}
