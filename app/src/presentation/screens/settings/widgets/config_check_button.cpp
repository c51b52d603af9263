#include "presentation/screens/settings/widgets/config_check.h"

#include "core/config/focus/focusable.h"
#include "core/config/focus/tab_order.h"
#include "core/config/texts/app_localizations.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/router/popup_host.h"
#include "foundation/core/async.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/common_widgets/tiles/list_tiles.h"
#include "presentation/screens/settings/settings_panes.h"
#include "presentation/window_holders.h"

#include <QVBoxLayout>

ConfigCheckButton::ConfigCheckButton(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    renderOnChanges(this, [this] { render(); }, findHolder<AdaptiveScreenCubit>().get(), findHolder<DnsCubit>().get(),
                    findHolder<SubscriptionInfoCubit>().get(), findHolder<SpeedtestCubit>().get());
}

void ConfigCheckButton::render()
{
    const auto subscription = findHolder<SubscriptionInfoCubit>();
    const auto speedtest = findHolder<SpeedtestCubit>();
    const AppLocalizations& t = AppLocalizations::of();
    Form form = Form::none;
    QString subtitle;
    const bool paneShowsCheck = settingsPaneKind() == SettingsPaneKind::configCheckPopup;
    if (speedtest && !(subscription && SubscriptionConditions::of(subscription->state()).blocked) &&
        !speedtest->state().testConfigList.isEmpty()) {
        const SpeedtestState& s = speedtest->state();
        if (!s.isDefaultConfigUsed()) {
            form = Form::restore;
            subtitle = s.bestConfig ? s.bestConfig->testName : QString();
        } else {
            form = Form::check;
            subtitle = s.checkedConfigNumber < 1 || paneShowsCheck
                ? t.config_check_for_region()
                : t.config_check_stopped() + QLatin1Char('\n') + configCheckCheckedText(t, s.checkedConfigNumber, int(s.testConfigList.size()));
        }
    }
    // Rebuilt only when what it shows changes, so a tile keeps its focus through the check's
    // progress emits.
    const QString key = QString::number(int(form)) + QLatin1Char('|') + subtitle + QLatin1Char('|') +
        QString::number(paneShowsCheck) + QLatin1Char('|') + t.localeName();
    const FocusNeighbours neighbours = settingsFocusNeighbours(currentSettingsFocusInputs()).configTile;
    if (key == builtKey_) {
        if (auto* tile = dynamic_cast<ListTileRow*>(tile_))
            tile->focusable()->setNeighbours(neighbours);
        return;
    }
    builtKey_ = key;
    form_ = form;
    if (tile_) {
        layout_->removeWidget(tile_);
        tile_->hide();
        tile_->deleteLater(); // it may be delivering the tap that changed the form
        tile_ = nullptr;
    }
    setVisible(form != Form::none);
    const auto reset = [] { resetSettingsPane(); };
    if (form == Form::restore) {
        tile_ = new ListTileButton({.title = t.custom_configuration(),
                                    .subtitle = subtitle,
                                    .buttonText = t.restore(),
                                    .action = [popups = findHolder<PopupHost>()] {
                                        runDetached(openPopup(popups, new RestoreDefaultConfigPopup),
                                                    QStringLiteral("config_check_button openPopup"));
                                    },
                                    .onFocus = reset,
                                    .focusId = QStringLiteral("settings_config_restore_default"),
                                    .neighbours = neighbours});
    } else if (form == Form::check) {
        std::function<void()> open;
        if (!paneShowsCheck)
            open = [] {
                if (auto speedtest = findHolder<SpeedtestCubit>())
                    speedtest->openConfigCheckPopup();
            };
        tile_ = new ListTileIcon({.title = t.config_check_title(),
                                  .subtitle = subtitle,
                                  .onFocus = reset,
                                  .icon = QStringLiteral("assets/icons/play_circle.svg"),
                                  .action = open,
                                  .focusId = paneShowsCheck ? QString() : QStringLiteral("settings_config_check"),
                                  .neighbours = neighbours});
    }
    if (tile_) {
        layout_->addWidget(tile_);
        keepInTabOrder(this, tile_);
    }
}
