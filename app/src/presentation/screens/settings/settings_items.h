#pragma once
// The items and panes of the settings screen that are not the speed test, the configuration
// check, the crash report or the developer tools.
//
// Every switch tile gives exactly one flip per click: the tile's one report of the click goes to
// its holder, which flips (or, for autostart, sets) the value; the switch itself is not wired a
// second time.

#include <QPointer>
#include <QWidget>

class ButtonRedirect;
class ListTileRow;
class SettingsItemFrame;
class TextApp;
class QVBoxLayout;

// A column of widgets that is built again from the holders at every change.
class RebuildingItem : public QWidget {
public:
    explicit RebuildingItem(QWidget* parent = nullptr);

    QWidget* content() const { return content_; }

protected:
    // Replaces the content (the old one is released later: it may be delivering a click).
    void setContent(QWidget* content);

private:
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
};

class KillSwitchToggle : public RebuildingItem {
public:
    explicit KillSwitchToggle(QWidget* parent = nullptr);
};

// The switch for a paid plan, else the tile with "Open", which shows the ad-free offer.
class AdsBlockButton : public RebuildingItem {
public:
    explicit AdsBlockButton(QWidget* parent = nullptr);
    bool isSwitch() const { return isSwitch_; }

private:
    bool isSwitch_ = false;
};

// "DNS Server": the DNS screen in the settings pane; disabled while ad blocking is on.
class DnsServerButton : public RebuildingItem {
public:
    explicit DnsServerButton(QWidget* parent = nullptr);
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
    };
    explicit PaneRedirectItem(Params params, QWidget* parent = nullptr);
    ButtonRedirect* button() const { return button_; }
    bool isSelected() const;

private:
    ButtonRedirect* button_ = nullptr;
    SettingsItemFrame* frame_ = nullptr;
};

// The unread-message counter: nothing below 1; else a rounded square (16 small, 24 otherwise)
// with the count, red with near-white digits when highlighted, else hint-coloured with red
// digits.
class UnreadMessagedBadge : public QWidget {
public:
    UnreadMessagedBadge(bool small, bool highlighted, QWidget* parent = nullptr);

    void setCount(int count);
    int count() const { return count_; }
    QString shownText() const { return count_ > 0 ? QString::number(count_) : QString(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool small_;
    bool highlighted_;
    int count_ = 0;
};

class SupportButton : public RebuildingItem {
public:
    explicit SupportButton(QWidget* parent = nullptr);
    UnreadMessagedBadge* badge() const { return badge_; }

private:
    UnreadMessagedBadge* badge_ = nullptr;
};

class DesktopAutostartSwitch : public RebuildingItem {
public:
    explicit DesktopAutostartSwitch(QWidget* parent = nullptr);
};

class UnlockAdsBlockPopup : public QWidget {
public:
    explicit UnlockAdsBlockPopup(QWidget* parent = nullptr);
};

class ChooseLanguageSection : public RebuildingItem {
public:
    explicit ChooseLanguageSection(QWidget* parent = nullptr);
};

class ThemeSelectionPopup : public RebuildingItem {
public:
    explicit ThemeSelectionPopup(QWidget* parent = nullptr);
};
