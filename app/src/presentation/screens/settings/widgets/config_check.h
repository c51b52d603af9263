#pragma once
// The best-configuration check on the settings screen: its tile, the restore tile with its
// confirmation popup, and the check popup with its body and turning indicator. The check itself
// is SpeedtestCubit's; these views start, pause, resume, cancel and end it.
//
// ConfigCheckButton (the first settings section): nothing for a blocked user or without test
//   configurations; the restore tile while a custom configuration is in use; else the check
//   tile, which opens the check popup, and which has no tap and no focus id while the settings
//   pane itself shows the check.
// ConfigCheckPopup: shown as a dialog (opened by the holder) or as the settings pane; starts or
//   resumes the check after its first frame. Complete: "CONTINUE" closes and sends the report.
//   Failed (the run ended without measuring any configuration): the failure title and text, no
//   turning, "Start" to run it again.
//   Otherwise "Pause" while running, "Start" while paused — offered only once the earlier run has
//   wound down (the holder's isCheckStopping), so a pause during a wait never leaves two runs —
//   and "CANCEL", which cancels and closes. Closing pops the top route when it can and resets the
//   settings pane. Removed while the check runs (a tab press resets the panes), it pauses the
//   check, which never runs on with no control shown. Its picture keeps one size through the
//   forms and the languages: the room the tallest of them leaves in the box.

#include "presentation/bloc/speedtest/speedtest_state.h"
#include "foundation/router/navigator.h"
#include "presentation/screens/shared/settings_panes.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class AdaptiveScreenCubit;
class AppLocalizations;
class CircularProgressLoader;
class ImagePopup;
class PopupHost;
class QVariantAnimation;
class QVBoxLayout;
class SpeedtestCubit;
class TextApp;

// The time estimate in minutes for `count` test configurations: count × 0.12, rounded up.
int configCheckMinutes(int count);
// "It will take around 2 minutes" / "Это займет около 2 минут".
QString configCheckEstimate(const AppLocalizations& texts, int count);
// "We are testing 3 configurations …" / "Мы тестируем 3 варианта …".
QString configCheckTestingText(const AppLocalizations& texts, int count);
// "Checked: 2 of 10" / "Проверено: 2 из 10".
QString configCheckCheckedText(const AppLocalizations& texts, int checked, int count);

// Whether the last run ended without measuring any configuration (and no new one runs).
bool configCheckFailed(const SpeedtestState& state);

// The image of the check and the speed test: the figure holding the progress loader, which takes
// the size of the sphere (its percentage shows once the sphere is large enough for it).
QWidget* girlWithLoader(CircularProgressLoader* loader);

// The red bar that turns once every 1500 ms while the check runs; nothing when complete.
class ConfigCheckIndicator : public QWidget {
public:
    explicit ConfigCheckIndicator(QWidget* parent = nullptr);

    void render(const SpeedtestState& state);
    bool isTurning() const;

    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* turn_;
};

class ConfigCheckBody : public QWidget {
public:
    explicit ConfigCheckBody(QWidget* parent = nullptr);

    void render(const SpeedtestState& state);
    void render(const SpeedtestState& state, const AppLocalizations& texts);
    TextApp* titleText() const { return title_; }
    TextApp* estimateText() const { return estimate_; }
    TextApp* bodyText() const { return text_; }
    ConfigCheckIndicator* indicator() const { return indicator_; }

private:
    TextApp* title_;
    TextApp* estimate_;
    TextApp* text_;
    ConfigCheckIndicator* indicator_;
};

class ConfigCheckPopup : public QWidget {
public:
    enum class Form { complete, failed, paused, running };

    ConfigCheckPopup(SpeedtestCubit& speedtest, AdaptiveScreenCubit& panes, QWidget* parent = nullptr);
    ~ConfigCheckPopup() override;

    static Form formOf(const SpeedtestState& state);

    ImagePopup* popup() const { return popup_; }
    ConfigCheckBody* body() const { return body_; }
    CircularProgressLoader* loader() const { return loader_; }

    static constexpr int kHeight = 544;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void rebuild(const SpeedtestState& state);
    void holdImage();

    QPointer<SpeedtestCubit> speedtest_;
    AdaptiveScreenCubit& panes_;
    QVBoxLayout* layout_;
    ImagePopup* popup_ = nullptr;
    ConfigCheckBody* body_ = nullptr;
    CircularProgressLoader* loader_ = nullptr;
    // What the shown popup was built for: its form, whether Start is offered, its language.
    std::optional<std::tuple<Form, bool, QString>> builtFor_;
    // The image's one height through the forms and languages, and the width, window height and
    // configuration count it was measured for.
    int imageHeight_ = 0;
    std::optional<std::tuple<int, int, int>> imageFor_;
};

class RestoreDefaultConfigPopup : public QWidget {
public:
    explicit RestoreDefaultConfigPopup(SpeedtestCubit& speedtest, QWidget* parent = nullptr);
};

class ConfigCheckButton : public QWidget {
public:
    enum class Form { none, restore, check };

    // popups: where the restore tile opens its confirmation; must not be null. navigator: the
    // one whose popups the tile opens, which gives the focus back to the tile made anew while
    // the popup the old one opened was up (the check's result or the restore changes the tile).
    ConfigCheckButton(const SettingsHolders& holders, std::shared_ptr<PopupHost> popups, Navigator navigator, QWidget* parent = nullptr);

    Form form() const { return form_; }
    // The shown tile (null for none).
    QWidget* tile() const { return tile_; }

private:
    void render();

    SettingsHolders holders_;
    std::shared_ptr<PopupHost> popups_;
    Navigator navigator_;
    QVBoxLayout* layout_;
    QWidget* tile_ = nullptr;
    bool openedPopup_ = false; // the tile opened a popup, which may still be up
    Form form_ = Form::none;
    QString builtKey_;
};
