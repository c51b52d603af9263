/*
 * Builds the widgets of a speed test, from the settings item to the result, around two shared
 * objects: the speedtest cubit holds the test's state, and the pane cubit decides what the
 * settings pane shows. The form resets and reloads the first, then validates the handle before it
 * opens the test. The test popup starts the run, follows totalProgress and sends the report, and
 * the result popup reads the measured speed once. The steps hand over through these two cubits,
 * not by calling one another. Failures go to a separate listener, so the sending step has to stop
 * once the error flag is set.
 */
#include "presentation/screens/settings/widgets/speedtest_popups.h"

#include "foundation/router/focus_return.h"
#include "core/config/focus/focus_service.h"
#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/utils/constant/api_constant.h"
#include "core/utils/platform/link_service.h"
#include "foundation/core/async.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/common_widgets/tiles/add_logs_toggle.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/buttons/button_redirect.h"
#include "presentation/common_widgets/pictures/circular_progress_loader.h"
#include "presentation/common_widgets/layout/container_app.h"
#include "presentation/common_widgets/layout/flex_app.h"
#include "presentation/common_widgets/pictures/girl_with_sphere.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/popups/image_popup.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/common_widgets/text_input/text_field_app.h"
#include "presentation/screens/shared/popups/crashreport_result_popups.h"
#include "presentation/screens/shared/settings_panes.h"
#include "presentation/screens/settings/widgets/config_check.h"
#include "foundation/core/app_error.h"
#include "foundation/router/popup_host.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"

#include <QVBoxLayout>

#include <cmath>

namespace {
const QString kSpeedtestId = QStringLiteral("settings_speedtest");
// Used twice: as the field's own id and as the target of Down from the close button. The two must
// match, or that step finds no field.
const QString kTelegramFieldId = QStringLiteral("settings_speedtest_telegram_field");

// The constructor installs the layout on owner, so owner must not have one yet; call this once per
// widget.
QVBoxLayout* bareColumn(QWidget* owner)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}
} // namespace

// Compares the unrounded value: exactly 50.0 is slow, while 50.4 is fast although speedText shows
// "50" for both.
bool isSpeedFlying(double mbps)
{
    return !(mbps <= 50.0); // NaN compares false: counted as fast
}

QString speedText(double mbps)
{
    // Cuts off the fraction, so 73.9 gives "73". Infinity gets the dash as well as NaN, since
    // neither can be converted to qint64.
    const QString whole = std::isfinite(mbps) ? QString::number(qint64(std::trunc(mbps))) : QStringLiteral("—");
    return whole + AppLocalizations::of().mbps();
}

// Goes straight to the call that the form's send() makes after its check, so a retry does not
// validate the handle again.
void retrySpeedtest(SpeedtestCubit& speedtest)
{
    if (speedtest.state().isSpeedtestError)
        speedtest.openSpeedtestCheck();
}

void listenForSpeedtestErrors(QWidget* page, SpeedtestCubit& speedtest, AdaptiveScreenCubit& panes, std::shared_ptr<PopupHost> popups)
{
    // Fails at set-up; otherwise a null host would come to light only when a test fails and the
    // callback uses it.
    if (!popups)
        throw Exception(QStringLiteral("listenForSpeedtestErrors: no popup host given"));
    // The callback shares ownership of the popup host but holds the pane cubit as a plain pointer,
    // so that cubit must outlive the listening.
    listen(
        &speedtest, page, [](const SpeedtestState& prev, const SpeedtestState& next) { return !prev.isSpeedtestError && next.isSpeedtestError; },
        [popups, panes = &panes](const SpeedtestState&) {
            // The test popup covers the whole window, so it has to go before the error pane behind
            // it can be seen.
            popups->pop({});
            resetSettingsPane(*panes);
            setSettingsPane(*panes, PaneKind::crashreportSendErrorPopup, {{kRetrySpeedtest, true}});
        });
}

// ---- item -----------------------------------------------------------------------------------

SpeedtestButton::SpeedtestButton(AdaptiveScreenCubit& panes, SubscriptionInfoCubit* subscription, QWidget* parent)
    : QWidget(parent), panes_(panes), subscription_(subscription), layout_(bareColumn(this))
{
    // A subscription change renders the item anew, because a blocked user gets no button at all; a
    // pane change takes the lighter path below.
    renderOnChanges(this, [this] { render(); }, subscription);
    // Only the mark changes, so the button keeps the keyboard focus it has.
    connect(&panes, &CubitBase::stateChanged, this, [this] {
        selected_ = showsItsPane();
        if (frame_)
            frame_->setSelected(selected_);
    });
}

// The error pane and the configuration check are not counted, so the item loses its mark when
// either takes the pane.
bool SpeedtestButton::showsItsPane() const
{
    const QString kind = settingsPaneKind(panes_);
    return kind == SettingsPaneKind::speedtestFeedbackPopup || kind == SettingsPaneKind::speedtestResultPopup;
}

void SpeedtestButton::render()
{
    const bool blocked = subscription_ && SubscriptionConditions::of(subscription_->state()).blocked;
    selected_ = showsItsPane();
    if (layout_->count())
        delete layout_->takeAt(0)->widget();
    // Both pointers referred to the widgets just deleted. For a blocked user they stay null, which
    // is why the pane handler tests frame_ first.
    button_ = nullptr;
    frame_ = nullptr;
    // It shows with the pane that holds it: shown while it has no parent, it would be a window of
    // its own, and the button added to it would show a turn after the pane.
    if (blocked) {
        hide();
        return;
    }
    if (parentWidget())
        show();
    const AppLocalizations& t = AppLocalizations::of();
    // Captures the pane cubit and not this, so the action does not depend on the item that opening
    // the form may remove.
    const auto open = [panes = &panes_] { setSettingsPane(*panes, SettingsPaneKind::speedtestFeedbackPopup); };
    // The form would replace the section the item stands in, itself included: the keyboard focus
    // only marks it, Enter opens the form.
    button_ = new ButtonRedirect({.title = t.vpn_speed_problems(),
                                  .subtitle = t.speedtest_subtitle(),
                                  .action = open,
                                  .focusId = kSpeedtestId});
    frame_ = new SettingsItemFrame(button_);
    frame_->setSelected(selected_);
    layout_->addWidget(frame_);
}

// ---- form -----------------------------------------------------------------------------------

SpeedtestFeedbackPopup::SpeedtestFeedbackPopup(SpeedtestCubit& speedtest, AdaptiveScreenCubit& panes, Clock& clock, QWidget* parent)
    : QWidget(parent), speedtest_(&speedtest), panes_(panes), clock_(clock)
{
    setObjectName(QStringLiteral("speedtest_feedback_popup"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding); // the pane's whole height, for its scroll
    bareColumn(this);
    // Clears what an earlier test left, the error flag included, before the listener below is set
    // up and the form is drawn.
    speedtest.resetState();
    // A constructor cannot await, so the form appears without waiting for the load; what arrives
    // later reaches it as state changes.
    runDetached(speedtest.init(), QStringLiteral("speedtest_feedback_popup init"));
    renderOnChanges(this, [this] {
        // Only a new language rebuilds the form. Other state changes update the error line and the
        // toggle in place, so the field keeps its focus and cursor while the user types.
        if (builtLanguage_ != CurrentLanguage::languageCode())
            build();
        if (speedtest_) {
            field_->setError(speedtest_->state().isAddressError ? AppLocalizations::of().invalid_telegram() : QString());
            addLogs_->setValue(speedtest_->state().isAddLogs);
        }
    }, &speedtest);
}

void SpeedtestFeedbackPopup::build()
{
    builtLanguage_ = CurrentLanguage::languageCode();
    // Takes the old field and toggle with it, so field_ and addLogs_ must both be assigned again
    // below. The deletion is immediate: build() must not run from a handler of one of these
    // widgets. A toggle press only changes the state, which does not lead here unless the language
    // has changed too.
    delete content_;
    const AppLocalizations& t = AppLocalizations::of();
    // The text controller belongs to the cubit, not to the field, so a handle already typed
    // survives a rebuild in another language.
    field_ = new TextFieldApp({.label = t.telegram_label(),
                               .hint = QStringLiteral("@example"),
                               .controller = &speedtest_->telegramController(),
                               .clock = &clock_,
                               .onSubmitted = [this](const QString&) { send(); },
                               .focusId = kTelegramFieldId,
                               .inputAction = TextInputAction::send});
    // The toggle gets a guarded copy, which turns null when the cubit is destroyed; a later press
    // then does nothing.
    QPointer<SpeedtestCubit> speedtest = speedtest_;
    addLogs_ = new AddLogsToggle({.focusId = QStringLiteral("settings_speedtest_logs_toggle"),
                                  .onToggle = [speedtest] {
                                      if (speedtest)
                                          speedtest->toggleLogs();
                                  },
                                  .value = speedtest_->state().isAddLogs});
    auto* sendButton = new ButtonMain({.action = [this] { send(); }, .text = t.send(), .focusId = QStringLiteral("settings_speedtest_send")});
    // 8 apart, so the whole form shows in the pane of the window in both languages (the Russian
    // logs line takes four lines). Where the pane is still shorter (the Russian form with the
    // error line under the field) the texts scroll above the send button, which stays whole.
    auto* popup = new CustomPopup({.children = {new TextApp(t.speedtest_note(), TextNumberStyle::body), field_, addLogs_},
                                   .footer = {sendButton},
                                   .title = t.vpn_speed_problems(),
                                   .closeIcon = true,
                                   .scrollable = true,
                                   .crossAxisAlignment = CrossAxisAlignment::stretch,
                                   .spacing = 8,
                                   .closeFocusId = QStringLiteral("settings_speedtest_close"),
                                   .closeNeighbours = {{DPadDirection::down, kTelegramFieldId}},
                                   .onClose = [panes = &panes_] { resetSettingsPane(*panes); }});
    // Its box at the top.
    auto* column = new QWidget;
    // The stretch under the popup takes the spare height, which keeps the box from being centred
    // or pulled tall.
    auto* columnLayout = bareColumn(column);
    columnLayout->addWidget(popup);
    columnLayout->addStretch(1);
    content_ = column;
    layout()->addWidget(content_);
}

void SpeedtestFeedbackPopup::send()
{
    // The check runs first and an invalid handle ends here; the field's message follows
    // isAddressError through the constructor's render callback.
    if (speedtest_ && speedtest_->checkIsTelegramValid())
        speedtest_->openSpeedtestCheck();
}

// ---- test popup -----------------------------------------------------------------------------

SpeedtestCheckPopup::SpeedtestCheckPopup(SpeedtestCubit& speedtest, AdaptiveScreenCubit& panes, QWidget* parent)
    : QWidget(parent), speedtest_(&speedtest), panes_(&panes), layout_(bareColumn(this))
{
    setObjectName(QStringLiteral("speedtest_check_popup"));
    // The loader has to exist before progress can be shown, so the order is: build, listen, then
    // start the run.
    rebuild();
    // Accepts every change, because the handler compares the previous and next progress itself.
    listen(&speedtest, this, [](const SpeedtestState&, const SpeedtestState&) { return true; }, [this, speedtest = &speedtest](const SpeedtestState& next) {
        const SpeedtestState& prev = speedtest->transition().previous;
        // Reacts to the step onto 100 and not to the value: 99 to 100 finishes the test, while a
        // later change that leaves progress at 100 does not bring CONTINUE back after it was
        // pressed.
        if (prev.totalProgress != 100 && next.totalProgress == 100 && !finished_) {
            finished_ = true;
            rebuild();
        } else if (loader_) {
            loader_->setPercentage(next.totalProgress);
        }
    });
    // finished_ is left as it is, so CONTINUE stays when the language changes after the test.
    connect(&CurrentLanguage::instance(), &CurrentLanguage::changed, this, [this] { rebuild(); });
    // Started last, so that the listener is in place for the first progress change.
    runDetached(speedtest.runSpeedtest(), QStringLiteral("speedtest_check_popup runSpeedtest"));
}

void SpeedtestCheckPopup::rebuild()
{
    // CONTINUE comes when the test ends: a focus on the popup goes on to it.
    const std::optional<FocusMark> focus = popup_ ? FocusReturn::markAround(this) : std::nullopt;
    if (popup_) {
        // Deletion waits for the event loop. Until then the old popup is still in the layout, and
        // hiding it keeps it from taking space beside the new one.
        popup_->hide();
        popup_->deleteLater(); // its button may be delivering the press
    }
    const AppLocalizations& t = AppLocalizations::of();
    // The old loader goes with the old popup, so loader_ must point to a new one. It starts from
    // the cubit's current progress, and a rebuild halfway does not fall back to 0.
    loader_ = new CircularProgressLoader({.percentage = speedtest_ ? speedtest_->state().totalProgress : 0, .redPercentage = true});
    ImagePopup::Params p;
    p.title = t.speed_testing();
    p.image = girlWithLoader(loader_);
    p.text = t.wait_for_test();
    if (finished_) {
        p.mainText = t.continue_caps();
        p.mainAction = [this] { pressContinue(); };
    }
    popup_ = new ImagePopup(std::move(p));
    // A fixed height keeps the popup the same size with and without the CONTINUE button.
    popup_->setFixedHeight(544);
    layout_->addWidget(popup_, 0, Qt::AlignVCenter);
    if (focus && isVisible()) {
        // A widget added to a visible parent is not shown at once, and a hidden one cannot take
        // the keyboard focus, so it is shown before the focus is handed back.
        popup_->show();
        FocusReturn::handBack(*focus, popup_);
    }
}

// Sends the report once per finished run, then swaps the popup for the result pane if the sending
// succeeded and the popup is still open.
void SpeedtestCheckPopup::pressContinue()
{
    if (!finished_ || !speedtest_)
        return;
    // Clearing the flag and rebuilding removes the button, and a second press that still gets
    // through stops at the check above.
    finished_ = false;
    rebuild();
    // The popup, the cubit and the panes may each be destroyed while the report is being sent, so
    // guarded pointers are carried across the wait.
    QPointer<SpeedtestCheckPopup> self(this);
    QPointer<SpeedtestCubit> speedtest = speedtest_;
    QPointer<AdaptiveScreenCubit> panes = panes_;
    spawn([this, self, speedtest, panes]() -> QCoro::Task<> {
        if (!speedtest)
            co_return;
        co_await speedtest->sendSpeedtestFeedback();
        // This test must come before any use of this. On an error the page's listener pops the
        // popup itself, and closing here as well could take away another route.
        if (!isPopupShown(self) || !speedtest || speedtest->state().isSpeedtestError)
            co_return;
        // Closing may destroy this popup; the next lines therefore use only the captured panes
        // pointer.
        closeTopPopup(this);
        if (panes)
            setSettingsPane(*panes, SettingsPaneKind::speedtestResultPopup);
    }, QStringLiteral("speedtest_check_popup sendSpeedtestFeedback"));
}

// ---- result ---------------------------------------------------------------------------------

SpeedtestResultBlock::SpeedtestResultBlock(double mbps, QWidget* parent) : QWidget(parent)
{
    auto* label = new TextApp(QString(), TextNumberStyle::body);
    auto* speed = new TextApp(QString(), TextNumberStyle::h3);
    // Sets the texts in the callback, so a language switch changes the labels without rebuilding
    // the row. The speed is captured by value and stays that of the finished test.
    onLanguageChanged(this, [label, speed, mbps] {
        label->setText(AppLocalizations::of().current_speed());
        speed->setText(speedText(mbps));
    });
    // The expanded label takes the free width and pushes the speed to the far end of the row.
    auto* row = new RowApp({.children = {new SvgIconApp({.asset = QStringLiteral("assets/icons/speed.svg"), .size = 24}), expanded(label), speed},
                            .spacing = 12});
    row->setObjectName(QStringLiteral("speedtest_result_row"));
    auto* box = new ContainerApp({.child = row, .padding = PaddingApp::symmetric({.horizontal = 16, .vertical = 12}), .primaryFill = true,
                                  .border = true, .radius = 12});
    bareColumn(this)->addWidget(box);
}

SpeedtestResultPopup::SpeedtestResultPopup(SpeedtestCubit& speedtest, AdaptiveScreenCubit& panes, std::shared_ptr<LinkService> links,
                                           QWidget* parent)
    : QWidget(parent)
{
    // Required for a slow result too, although only the fast one opens a link, so a missing
    // service shows up whatever the speed.
    if (!links)
        throw Exception(QStringLiteral("speedtest_result_popup: no link service given"));
    setObjectName(QStringLiteral("speedtest_result_popup"));
    // Read once: the verdict, the button's action and its icon stay fixed even if the cubit later
    // starts another test.
    const double speed = speedtest.state().downloadSpeed;
    AdaptiveScreenCubit* p = &panes;
    flying_ = isSpeedFlying(speed);
    const AppLocalizations& t = AppLocalizations::of();
    ButtonMain::Params button;
    button.focusId = QStringLiteral("settings_speedtest_result_continue");
    if (flying_) {
        button.text = t.support();
        button.leftIcon = QStringLiteral("assets/icons/telegram.svg");
        // Shares ownership of the link service, so the service stays alive for as long as the
        // button can be pressed.
        button.action = [this, p, links] {
            // Not awaited, so the pane closes at once, whether or not the link has opened.
            runDetached(links->openLink(ApiConstant::telegram()), QStringLiteral("speedtest_result_popup openLink"));
            closeSettingsPaneOrPopup(this, *p);
        };
    } else {
        button.text = t.launch_analysis();
        button.leftIcon = QStringLiteral("assets/icons/network_check.svg");
        button.action = [p] { setSettingsPane(*p, SettingsPaneKind::configCheckPopup); };
    }
    auto* text = new TextApp(QString(), TextNumberStyle::body);
    auto* action = new ButtonMain(std::move(button));
    auto* body = new CustomPopup({.children = {new SpeedtestResultBlock(speed), text, action},
                                  .title = flying_ ? t.speed_flying_title() : t.speed_up_title(),
                                  .closeIcon = true,
                                  .crossAxisAlignment = CrossAxisAlignment::stretch,
                                  .closeFocusId = QStringLiteral("settings_speedtest_result_close"),
                                  .onClose = [p] { resetSettingsPane(*p); }});
    setPopupBody(this, body);
    // Only texts are replaced here; the choice between them reuses flying_, so wording and action
    // cannot drift apart.
    onLanguageChanged(this, [this, title = body->header()->titleText(), text, action] {
        const AppLocalizations& t = AppLocalizations::of();
        title->setText(flying_ ? t.speed_flying_title() : t.speed_up_title());
        text->setText(flying_ ? t.speed_flying_text() : t.speed_up_text());
        action->setText(flying_ ? t.support() : t.launch_analysis());
    });
}
