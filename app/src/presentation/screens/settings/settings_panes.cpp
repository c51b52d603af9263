/*
 * Writes, clears and reads the settings pane through the window's AdaptiveScreenCubit, whose state
 * holds the descriptor of the pane. The file also derives plan conditions from a subscription
 * state. Its item frame paints the selection mark.
 */
#include "presentation/screens/settings/settings_panes.h"

#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_state.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/window_holders.h"
#include "core/config/theme/current_theme.h"

#include <QPainter>
#include <QVBoxLayout>

void setSettingsPane(const QString& kind, QVariantMap args)
{
    readHolder<AdaptiveScreenCubit>()->setSettingsWidget(PaneDescriptor{kind, std::move(args)});
}

void resetSettingsPane()
{
    readHolder<AdaptiveScreenCubit>()->resetSettingsWidget();
}

QString settingsPaneKind()
{
    const auto panes = findHolder<AdaptiveScreenCubit>();
    // An empty kind stands for both a missing holder and no pane set.
    if (!panes || !panes->state().settingsScreenWidget)
        return {};
    return panes->state().settingsScreenWidget->kind;
}

void closeSettingsPaneOrPopup()
{
    closeTopPopup();
    resetSettingsPane();
}

SubscriptionConditions SubscriptionConditions::of(const SubscriptionInfoState& state)
{
    SubscriptionConditions c;
    // Without traffic info the limit counts as not exceeded, so blocked stays false.
    c.limitExceeded = state.trafficInfo && state.trafficInfo->isLimitExceeded;
    c.usable = state.isStatusActive && !c.limitExceeded;
    // Not the opposite of usable: an active plan over its limit is neither, an inactive one within
    // its limit likewise.
    c.blocked = !state.isStatusActive && c.limitExceeded;
    c.paid = !state.isFreePlan && !state.isDemo;
    return c;
}

SettingsItemFrame::SettingsItemFrame(QWidget* item, QWidget* parent) : QWidget(parent), item_(item)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(item);
}

void SettingsItemFrame::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

void SettingsItemFrame::paintEvent(QPaintEvent*)
{
    if (!selected_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(CurrentTheme::data().hoverColor);
    // Qt paints a parent before its children, so the fill lies behind the item.
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}
