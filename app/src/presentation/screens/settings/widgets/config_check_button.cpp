/*
 * Shows one settings tile that is either a "restore the default configuration" button, a "check
 * the configuration" entry, or nothing, depending on the speedtest, subscription and pane states.
 * Every change in the watched holders runs render(), which picks the form, condenses what is
 * visible into a key and replaces the tile only when that key differs from the last one. Between
 * replacements only the tile's focus neighbours are refreshed. The tile's action raises
 * openedPopup_, which a later replacement uses to hand the focus on to the new tile.
 */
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
#include "presentation/screens/shared/settings_panes.h"
#include "foundation/core/app_error.h"

#include <QVBoxLayout>

ConfigCheckButton::ConfigCheckButton(const SettingsHolders& holders, std::shared_ptr<PopupHost> popups, Navigator navigator, QWidget* parent)
    : QWidget(parent), holders_(holders), popups_(std::move(popups)), navigator_(navigator), layout_(new QVBoxLayout(this))
{
    // The member is tested because the parameter has already been moved from.
    if (!popups_)
        throw Exception(QStringLiteral("config_check_button: no popup host given"));
    layout_->setContentsMargins(0, 0, 0, 0);
    // The DNS holder is not read directly in render(), but holders_ is passed whole to the focus
    // neighbour calculation, so its changes are watched as well.
    renderOnChanges(this, [this] { render(); }, &holders.panes, holders.dns, holders.subscription, holders.speedtest);
}

void ConfigCheckButton::render()
{
    SubscriptionInfoCubit* subscription = holders_.subscription;
    SpeedtestCubit* speedtest = holders_.speedtest;
    const AppLocalizations& t = AppLocalizations::of();
    Form form = Form::none;
    QString subtitle;
    const bool paneShowsCheck = settingsPaneKind(holders_.panes) == SettingsPaneKind::configCheckPopup;
    // A missing subscription holder does not hide the tile, only a blocked state does. Without a
    // speedtest holder or with an empty config list the form stays none.
    if (speedtest && !(subscription && SubscriptionConditions::of(subscription->state()).blocked) &&
        !speedtest->state().testConfigList.isEmpty()) {
        const SpeedtestState& s = speedtest->state();
        if (!s.isDefaultConfigUsed()) {
            form = Form::restore;
            subtitle = s.bestConfig ? s.bestConfig->testName : QString();
        } else {
            form = Form::check;
            // The progress text needs at least one checked config and a pane that is not already
            // showing the check. With 3 of 10 configs checked, the subtitle is the "stopped" line
            // followed by the text for 3 and 10; with 0 checked it is the region line.
            subtitle = s.checkedConfigNumber < 1 || paneShowsCheck
                ? t.config_check_for_region()
                : t.config_check_stopped() + QLatin1Char('\n') + configCheckCheckedText(t, s.checkedConfigNumber, int(s.testConfigList.size()));
        }
    }
    // Rebuilt only when what it shows changes, so a tile keeps its focus through the check's
    // progress emits.
    const QString key = QString::number(int(form)) + QLatin1Char('|') + subtitle + QLatin1Char('|') +
        QString::number(paneShowsCheck) + QLatin1Char('|') + t.localeName();
    // Worked out before the key is compared, because the neighbours can change while the tile
    // itself stays the same.
    const FocusNeighbours neighbours = settingsFocusNeighbours(currentSettingsFocusInputs(holders_)).configTile;
    if (key == builtKey_) {
        // The cast also covers Form::none, where tile_ is null and there is nothing to update.
        if (auto* tile = dynamic_cast<ListTileRow*>(tile_))
            tile->focusable()->setNeighbours(neighbours);
        return;
    }
    builtKey_ = key;
    form_ = form;
    // The old tile leaves the layout and is hidden at once, so it does not appear beside its
    // successor while its deletion waits for the event loop.
    if (tile_) {
        layout_->removeWidget(tile_);
        tile_->hide();
        tile_->deleteLater(); // it may be delivering the tap that changed the form
        tile_ = nullptr;
    }
    setVisible(form != Form::none);
    const auto reset = [panes = &holders_.panes] { resetSettingsPane(*panes); };
    if (form == Form::restore) {
        tile_ = new ListTileButton({.title = t.custom_configuration(),
                                    .subtitle = subtitle,
                                    .buttonText = t.restore(),
                                    .action = [this, popups = popups_, speedtest = QPointer<SpeedtestCubit>(speedtest)] {
                                        // Read at the end of render(), which is reached only when
                                        // the tile is replaced; renders with an unchanged key
                                        // return earlier and leave the flag raised.
                                        openedPopup_ = true;
                                        if (speedtest)
                                            runDetached(openPopup(popups, new RestoreDefaultConfigPopup(*speedtest)),
                                                        QStringLiteral("config_check_button openPopup"));
                                    },
                                    .onFocus = reset,
                                    .focusId = QStringLiteral("settings_config_restore_default"),
                                    .neighbours = neighbours});
    } else if (form == Form::check) {
        // Stays empty while the pane already shows the check, so the tile then has neither an
        // action nor a focus id of its own.
        std::function<void()> open;
        if (!paneShowsCheck)
            open = [this, speedtest = QPointer<SpeedtestCubit>(speedtest)] {
                openedPopup_ = true;
                if (speedtest)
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
    // The popup the old tile opened gives the focus back to the new one when it closes (the old
    // one is gone, and the new one may carry another focus id).
    if (openedPopup_)
        openedPopup_ = tile_ && navigator_.holdFocusFor(tile_);
}
