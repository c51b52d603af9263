#pragma once
// What the settings screen, its items and its panes share: the kinds of the views they put into
// the settings side pane, the calls that set and reset that pane, and the conditions derived
// from the subscription that decide which items show.

#include "core/config/focus/dpad_direction.h"
#include "core/config/texts/current_language.h"
#include "foundation/state/cubit.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_state.h"

#include <QObject>
#include <QWidget>
#include <QString>

#include <functional>

class AdaptiveScreenCubit;
class DnsCubit;
class SpeedtestCubit;
class SubscriptionInfoCubit;
struct SubscriptionInfoState;

namespace SettingsPaneKind {
inline const QString configCheckPopup = QStringLiteral("ConfigCheckPopup");
inline const QString speedtestFeedbackPopup = QStringLiteral("SpeedtestFeedbackPopup");
inline const QString speedtestResultPopup = QStringLiteral("SpeedtestResultPopup");
inline const QString crashreportPopup = QStringLiteral("CrashreportPopup");
inline const QString unlockAdsBlockPopup = QStringLiteral("UnlockAdsBlockPopup");
inline const QString chooseLanguageSection = QStringLiteral("ChooseLanguageSection");
inline const QString themeSelectionPopup = QStringLiteral("ThemeSelectionPopup");
inline const QString supportChatScreen = QStringLiteral("SupportChatScreen");
inline const QString dnsScreen = QStringLiteral("DnsScreen");
} // namespace SettingsPaneKind

// PaneKind::crashreportSendErrorPopup takes the argument kRetrySpeedtest (bool): with it, the
// pane's retry action opens the speed test again (retrySpeedtest()).
inline const QString kRetrySpeedtest = QStringLiteral("retrySpeedtest");

// On the window's side-pane holder: the settings pane shows a view of `kind` / the default block.
void setSettingsPane(AdaptiveScreenCubit& panes, const QString& kind, QVariantMap args = {});
void resetSettingsPane(AdaptiveScreenCubit& panes);
// The kind the settings pane shows now ("" when none).
QString settingsPaneKind(const AdaptiveScreenCubit& panes);
// Closes the popup holding `target` when it was opened as one, then resets the settings pane: how
// a view that is shown both as a popup and as a pane closes.
void closeSettingsPaneOrPopup(const QWidget* target, AdaptiveScreenCubit& panes);

// The window's holders that the items of the settings column follow: they are drawn again at
// every change of these, and their keyboard neighbours are read from them. The side-pane holder
// is required; each of the others may be null (the window has none), and then counts as empty.
struct SettingsHolders {
    AdaptiveScreenCubit& panes;
    SubscriptionInfoCubit* subscription = nullptr;
    SpeedtestCubit* speedtest = nullptr;
    DnsCubit* dns = nullptr;
};

// The conditions read from the subscription by several settings items.
struct SubscriptionConditions {
    bool limitExceeded = false; // the traffic counters say so; false without counters
    bool usable = false;        // active and not exceeded
    bool blocked = false;       // not active and exceeded
    bool paid = false;          // neither the free plan nor the demo

    static SubscriptionConditions of(const SubscriptionInfoState& state);
};

// The keyboard neighbours of the settings items that follow the state. Up and Down follow the
// column as it stands on the screen: the kill switch, the best-configuration tile, the DNS tile,
// the ad-block item, the language item, the theme item; then, in the pane at rest, the speed test
// and the FAQ. The best-configuration tile counts as present for them when the subscription is
// usable and there are test configurations: the restore tile when the best configuration is not
// the default one, else the check tile; the DNS tile is left out while ad blocking is on.
//   config tile  up: the kill switch; down: the DNS tile, else the ad-block item
//   DNS tile     up: the best-configuration tile when present, else the kill switch; down: the
//                ad-block item
//   ad block     up: the DNS tile, else the best-configuration tile, else the kill switch; down:
//                the language item; right: the unlock pane's main button while its button form
//                shows that pane, else itself
//   language     up: the ad-block item
//   theme        down: the speed test when the subscription is usable, else the FAQ
//   FAQ          up: the speed test when the subscription is usable, else the theme item;
//                down: the autostart switch (the support chat row below it takes no focus)
struct SettingsFocusInputs {
    SubscriptionConditions subscription;
    bool hasTestConfigs = false;
    bool isDefaultConfigUsed = true;
    bool isAdsBlockEnabled = false;
    QString settingsPane; // the kind the settings pane shows
};

struct SettingsFocusNeighbours {
    FocusNeighbours configTile;
    FocusNeighbours dns;
    FocusNeighbours adsBlock;
    FocusNeighbours language;
    FocusNeighbours theme;
    FocusNeighbours faq;
};

SettingsFocusNeighbours settingsFocusNeighbours(const SettingsFocusInputs& in);
// The inputs as the holders give them now.
SettingsFocusInputs currentSettingsFocusInputs(const SettingsHolders& holders);

// Calls render() now and after every transition of each given holder (null ones skipped) and
// every language change, while guard lives.
template <typename... Holders>
void renderOnChanges(QObject* guard, std::function<void()> render, Holders*... holders)
{
    render();
    QObject::connect(&CurrentLanguage::instance(), &CurrentLanguage::changed, guard, render);
    ((holders ? QObject::connect(holders, &CubitBase::stateChanged, guard, render) : QMetaObject::Connection()), ...);
}

// A settings item with its "selected" mark: the item on a rounded fill in the theme's focus
// colour (the kit's highlight; the hover colour is transparent in both themes) with a line in
// the hint colour along its bottom while selected, else on nothing.
class SettingsItemFrame : public QWidget {
public:
    explicit SettingsItemFrame(QWidget* item, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QWidget* item() const { return item_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* item_;
    QWidget* bar_;
    bool selected_ = false;
};
