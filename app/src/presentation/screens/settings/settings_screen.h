#pragma once
// The page of the "/settings" tab: on the left the heading over a scrolling column with the two
// sections of items, on the right the settings pane (AdaptiveScreenState.settingsScreenWidget),
// whose resting view is DesktopAdditionalWidget, the "Support" section. After its first frame
// the page loads the speed-test holder (once per page); it hosts the speed-test error listener.

#include "presentation/screens/shared/settings_panes.h"

#include <QList>
#include <QString>
#include <QWidget>


class AdaptiveScreenContainer;
class DeveloperDebugButtons;
class TextApp;

// A titled group of items: the title in the body role and a thin rule in the focus colour filling
// the rest of the row, then the items 4 apart; 16 below unless it is the last section.
class SettingsSection : public QWidget {
public:
    SettingsSection(const QString& title, QList<QWidget*> items, bool isLast, QWidget* parent = nullptr);
};

// The resting settings pane: the "Support" section, 68 below the top of the pane, level with the
// first section of the settings column, which starts as far down. Its items take the window's
// holders.
class DesktopAdditionalWidget : public QWidget {
public:
    explicit DesktopAdditionalWidget(QWidget* parent = nullptr);

    static constexpr int kTopOffset = 68;

private:
    QWidget* section_ = nullptr;
};

class LogHub;
class QScrollArea;

class SettingsScreen : public QWidget {
public:
    // log: where the side panes shown are logged (may be null).
    explicit SettingsScreen(LogHub* log = nullptr, QWidget* parent = nullptr);

    AdaptiveScreenContainer* container() const { return container_; }
    DeveloperDebugButtons* developerTools() const { return developer_; }

protected:
    bool focusNextPrevChild(bool next) override;

private:
    void build();
    void holdScrollPosition();

    SettingsHolders holders_;
    TextApp* heading_ = nullptr;
    QWidget* column_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QMetaObject::Connection heldRange_;
    QMetaObject::Connection heldValue_;
    AdaptiveScreenContainer* container_ = nullptr;
    DeveloperDebugButtons* developer_ = nullptr;
};

// Adds the builders of the settings pane's views to SidePaneRegistry (once at start).
void registerSettingsPanes();

