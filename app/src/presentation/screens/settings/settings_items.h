#pragma once
// The items and panes of the settings screen that are not the speed test, the configuration
// check, the crash report or the developer tools.
//
// Every switch tile gives exactly one flip per click: the tile's one report of the click goes to
// its holder, which flips (or, for autostart, sets) the value; the switch itself is not wired a
// second time.

#include "core/config/focus/dpad_direction.h"
#include "presentation/screens/shared/settings_panes.h"
#include "presentation/screens/shared/unread_badge.h"
#include "presentation/navigation/subscription_navigation.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class AutostartCubit;
class ButtonRedirect;
class ChatCubit;
class KillSwitchCubit;
class LanguageCubit;
class ListTileRow;
class PopupHost;
class SettingsItemFrame;
class TextApp;
class ThemeCubit;
class QVBoxLayout;

// A column of widgets that is built again from the holders at every change.
class RebuildingItem : public QWidget {
public:
    explicit RebuildingItem(QWidget* parent = nullptr);

    QWidget* content() const { return content_; }

protected:
    // Replaces the content (the old one is released later: it may be delivering a click).
    void setContent(QWidget* content);
    // Whether the content must be built again for what `key` describes (true the first time
    // and whenever it changes), so an item keeps its keyboard focus through emits that change
    // nothing it shows.
    bool needsBuild(const QString& key);

private:
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    QString builtKey_;
    bool built_ = false;
};

// The kill switch's tile; without a holder (may be null) it shows off and a click does nothing.
class KillSwitchToggle : public RebuildingItem {
public:
    explicit KillSwitchToggle(KillSwitchCubit* killSwitch, QWidget* parent = nullptr);
};

// The switch for a paid plan, else the tile with "Open", which shows the ad-free offer.
class AdsBlockButton : public RebuildingItem {
public:
    explicit AdsBlockButton(const SettingsHolders& holders, QWidget* parent = nullptr);
    bool isSwitch() const { return isSwitch_; }

private:
    bool isSwitch_ = false;
    // The button form's mark, selected while the settings pane shows the unlock pane.
    SettingsItemFrame* frame_ = nullptr;
};

// "DNS Server" with the subtitle of the DNS choice (dnsTileSubtitle): a press or the keyboard
// focus puts the DNS screen into the settings pane; marked selected while the pane shows it.
// While ad blocking is on it is disabled: no arrow, no action, no keyboard focus.
class DnsServerButton : public RebuildingItem {
public:
    explicit DnsServerButton(const SettingsHolders& holders, QWidget* parent = nullptr);
    ButtonRedirect* button() const { return button_; }

private:
    ButtonRedirect* button_ = nullptr;
    SettingsItemFrame* frame_ = nullptr;
};

// A redirect item that puts the pane `kind` into the settings pane and is marked selected while
// the pane shows it.
class PaneRedirectItem : public RebuildingItem {
public:
    struct Params {
        std::function<QString()> title;
        std::function<QString()> subtitle;
        QString paneKind;
        QString focusId;
        bool actionOnFocus = false;
        std::function<void()> beforeOpen; // runs before the pane is set
        std::function<FocusNeighbours()> neighbours; // the item's own, read at each build
    };
    PaneRedirectItem(const SettingsHolders& holders, Params params, QWidget* parent = nullptr);
    ButtonRedirect* button() const { return button_; }
    bool isSelected() const;

private:
    ButtonRedirect* button_ = nullptr;
    SettingsItemFrame* frame_ = nullptr;
};

class SupportButton : public RebuildingItem {
public:
    // chat: the unread counter's holder (may be null).
    SupportButton(AdaptiveScreenCubit& panes, ChatCubit* chat, QWidget* parent = nullptr);
    UnreadMessagedBadge* badge() const { return badge_; }

private:
    UnreadMessagedBadge* badge_ = nullptr;
};

// Without a holder (may be null) it shows off and a click does nothing.
class DesktopAutostartSwitch : public RebuildingItem {
public:
    explicit DesktopAutostartSwitch(AutostartCubit* autostart, QWidget* parent = nullptr);
};

// The ad-free offer of the settings pane; "Subscription" closes the top popup of `popups` (not
// null) if there is one, goes to the subscription page (goToSubscription, required) and resets
// the pane. Made anew in the language shown after a switch.
class UnlockAdsBlockPopup : public RebuildingItem {
public:
    UnlockAdsBlockPopup(AdaptiveScreenCubit& panes, std::shared_ptr<PopupHost> popups, GoToSubscription goToSubscription,
                        QWidget* parent = nullptr);
};

// Without a holder (may be null) it marks the current language and a choice does nothing.
class ChooseLanguageSection : public RebuildingItem {
public:
    ChooseLanguageSection(AdaptiveScreenCubit& panes, LanguageCubit* language, QWidget* parent = nullptr);
};

// Without a holder (may be null) it marks the current theme and a choice does nothing.
class ThemeSelectionPopup : public RebuildingItem {
public:
    ThemeSelectionPopup(AdaptiveScreenCubit& panes, ThemeCubit* theme, QWidget* parent = nullptr);
};
