#pragma once
// The speed test as the settings screen shows it: the item, the form that asks for the
// messenger handle, the full-window test popup, the result pane, and the settings page's
// reaction to a failed test.
//
// SpeedtestButton: hidden for a blocked user; a press (or Enter) puts the form into the
//   settings pane; marked selected while a pane of the speed test (the form, the result) shows,
//   whichever key or click reached it.
// SpeedtestFeedbackPopup: resets the holder and reloads it when created; send (or Enter in the
//   field) validates the handle and, when it is valid, opens the test.
// SpeedtestCheckPopup: runs the test when created; "CONTINUE" appears once the progress has
//   changed to 100, and sends the report; on success the result takes the settings pane.
// SpeedtestResultPopup: above 50 Mbit/s (or no number) "Everything is flying!" with Support;
//   else the offer of the best-configuration check.
// listenForSpeedtestErrors: on the change of isSpeedtestError into set (never back), pops the
//   top route when it can and shows the error pane with its retry action; so a retry or a
//   reopened form, whose start clears the flag, keeps its popup or form.

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class AdaptiveScreenCubit;
class AddLogsToggle;
class Clock;
class LinkService;
class PopupHost;
class SubscriptionInfoCubit;
class ButtonRedirect;
class ImagePopup;
class SettingsItemFrame;
class CircularProgressLoader;
class SpeedtestCubit;
class TextFieldApp;
class QVBoxLayout;

// Whether a measured speed counts as fast: above 50, and a speed that is not a number.
bool isSpeedFlying(double mbps);
// The whole part of the speed and the unit: "73 mbps" / "73 Мбит/с" ("—" when not a number).
QString speedText(double mbps);
// The error pane's retry: opens the test again while the error is still set, else nothing.
void retrySpeedtest(SpeedtestCubit& speedtest);
// popups: the page's popup host, whose top route it pops; must not be null.
void listenForSpeedtestErrors(QWidget* page, SpeedtestCubit& speedtest, AdaptiveScreenCubit& panes, std::shared_ptr<PopupHost> popups);

class SpeedtestButton : public QWidget {
public:
    // subscription: may be null (then it shows).
    SpeedtestButton(AdaptiveScreenCubit& panes, SubscriptionInfoCubit* subscription, QWidget* parent = nullptr);

    ButtonRedirect* button() const { return button_; }
    bool isSelected() const { return selected_; }

private:
    void render();
    bool showsItsPane() const;

    AdaptiveScreenCubit& panes_;
    QPointer<SubscriptionInfoCubit> subscription_;
    ButtonRedirect* button_ = nullptr;
    SettingsItemFrame* frame_ = nullptr;
    QVBoxLayout* layout_;
    bool selected_ = false;
};

class SpeedtestFeedbackPopup : public QWidget {
public:
    // clock: the text field's (it outlives the popup).
    SpeedtestFeedbackPopup(SpeedtestCubit& speedtest, AdaptiveScreenCubit& panes, Clock& clock, QWidget* parent = nullptr);

    TextFieldApp* field() const { return field_; }
    void send();

private:
    void build();

    QPointer<SpeedtestCubit> speedtest_;
    AdaptiveScreenCubit& panes_;
    Clock& clock_;
    QWidget* content_ = nullptr;
    TextFieldApp* field_ = nullptr;
    AddLogsToggle* addLogs_ = nullptr;
    QString builtLanguage_;
};

class SpeedtestCheckPopup : public QWidget {
public:
    SpeedtestCheckPopup(SpeedtestCubit& speedtest, AdaptiveScreenCubit& panes, QWidget* parent = nullptr);

    bool isFinished() const { return finished_; }
    ImagePopup* popup() const { return popup_; }
    void pressContinue();

private:
    void rebuild();

    QPointer<SpeedtestCubit> speedtest_;
    QPointer<AdaptiveScreenCubit> panes_;
    QVBoxLayout* layout_;
    ImagePopup* popup_ = nullptr;
    CircularProgressLoader* loader_ = nullptr;
    bool finished_ = false;
};

class SpeedtestResultBlock : public QWidget {
public:
    explicit SpeedtestResultBlock(double mbps, QWidget* parent = nullptr);
};

class SpeedtestResultPopup : public QWidget {
public:
    // links: opens the support link; must not be null.
    SpeedtestResultPopup(SpeedtestCubit& speedtest, AdaptiveScreenCubit& panes, std::shared_ptr<LinkService> links, QWidget* parent = nullptr);

    bool isFlying() const { return flying_; }

private:
    bool flying_ = false;
};
