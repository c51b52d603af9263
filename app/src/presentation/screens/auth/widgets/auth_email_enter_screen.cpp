/*
 * Lays out the e-mail page and ties it to the sign-in state held by the cubit. The field edits the
 * cubit's own e-mail controller, so the page keeps no copy of the address. Enter and CONTINUE both
 * go through register_, which starts the request; its outcome comes back only as a state change.
 * render then picks between the error line and the note, while a separate listener looks for a
 * failure that names the device limit and swaps the page for a popup. Language changes rewrite the
 * texts and call render too, because some captions depend on both language and state.
 */
#include "presentation/screens/auth/widgets/auth_email_enter_screen.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/router/popup_host.h"
#include "foundation/core/async.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/text_input/error_text.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/common_widgets/text_input/text_field_app.h"
#include "presentation/screens/auth/widgets/auth_captcha_button.h"

#include <QVBoxLayout>

EmailEnterScreen::EmailEnterScreen(AuthCubit& cubit, LogHub& log, Clock& clock, Navigator navigator, std::shared_ptr<PopupHost> popups,
                                   std::function<void()> onAdditional, std::function<QWidget*()> makeDeviceLimitPopup, QWidget* parent)
    : QWidget(parent), cubit_(cubit)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Spaced so that the page, its two buttons included, fits the window's side pane unscrolled.
    column->setSpacing(6);
    auto* title = new TextApp(QString(), TextNumberStyle::title);
    column->addWidget(title);

    auto* fieldColumn = new QVBoxLayout;
    fieldColumn->setSpacing(4);
    field_ = new TextFieldApp({.label = AppLocalizations::of().email_address(),
                               .hint = QStringLiteral("name@example.com"),
                               .controller = &cubit_.emailController(),
                               .clock = &clock,
                               .onSubmitted =
                                   [this](const QString&) {
                                       register_();
                                       // Refused at once (no valid address, or the captcha not
                                       // solved): the focus stays in the field to fix it.
                                       const AuthState& s = cubit_.state();
                                       // The state is read right after the call, so only a refusal
                                       // already written by then counts; one that arrives later,
                                       // with the answer to the request, does not bring the focus
                                       // back here.
                                       if (s.status == AuthStatus::invalidEmail || s.isCaptchaRequiredError)
                                           field_->keepFocusAfterSubmit();
                                   },
                               .focusId = QStringLiteral("auth_email_field"),
                               .keyboardType = TextInputType::emailAddress,
                               .inputAction = TextInputAction::go});
    field_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    fieldColumn->addWidget(field_);
    // The error and the note share one place under the field: render shows exactly one of the two,
    // so they must be switched together.
    error_ = new ErrorText(QString(), true);
    note_ = new ErrorText(QString(), false);
    fieldColumn->addWidget(error_);
    fieldColumn->addWidget(note_);
    column->addLayout(fieldColumn);

    captcha_ = new CaptchaButton(cubit_, log, popups);
    column->addWidget(captcha_);
    auto* singleKey = new TextApp(QString(), TextNumberStyle::body);
    column->addWidget(singleKey);
    column->addStretch();
    // A button shows a caption only when it is built with one; the language's texts follow below.
    continue_ = new ButtonMain({.action = [this] { register_(); }, .text = AppLocalizations::of().continue_caps(), .verticalMargin = 10,
                                .focusId = QStringLiteral("auth_continue")});
    column->addWidget(continue_);
    additional_ = new ButtonMain({.action = std::move(onAdditional),
                                  .text = AppLocalizations::of().cancel_caps(),
                                  .style = ButtonStyleType::transparent,
                                  .verticalMargin = 6, // a text without a fill: its height is only room to press
                                  .focusId = QStringLiteral("auth_cancel")});
    column->addWidget(additional_);

    onLanguageChanged(this, [this, title, singleKey] {
        const AppLocalizations& t = AppLocalizations::of();
        title->setText(t.register_email_title());
        field_->setLabel(t.email_address());
        note_->setText(t.ru_emails_note());
        singleKey->setText(t.email_single_key());
        continue_->setText(t.continue_caps());
        // The error line and the second button's caption depend on the state as well as the
        // language, so render writes them rather than this handler.
        render();
    });
    watch(&cubit_, this, [this](const AuthState&) { render(); });
    // Fires on the change into a device-limit message, not on each state that carries one. Two
    // states in a row with "created too many accounts" open one popup; once a state without such a
    // message has come between, the next failure opens another.
    listen(
        &cubit_, this,
        [](const AuthState& prev, const AuthState& next) { return !namesDeviceLimit(prev.errorMessage.value_or(QString())) && namesDeviceLimit(next.errorMessage.value_or(QString())); },
        [make = std::move(makeDeviceLimitPopup), popups, navigator](const AuthState&) {
            // The page is closed before the popup opens, so the pop cannot take the new popup
            // instead. make() runs anew for each such failure, and the lambda holds its own copies
            // of popups and navigator, so it uses no member of this page.
            navigator.pop(); // nothing when there is nothing to close
            runDetached(openPopup(popups, make()), QStringLiteral("auth_email_enter_screen openPopup"));
        });
}

// Tells the device limit by fixed English fragments of the message, matched with case. An empty
// string, which the listener passes for a missing message, gives false.
bool EmailEnterScreen::namesDeviceLimit(const QString& errorMessage)
{
    return errorMessage.contains(QLatin1String("created too many accounts")) ||
           errorMessage.contains(QLatin1String("reached the maximum number of devices"));
}

// The task captures the cubit and not the page, since the page may be closed by the device-limit
// listener while the request is still running.
void EmailEnterScreen::register_()
{
    spawn([cubit = &cubit_] { return cubit->registerUser(); }, QStringLiteral("auth_email_enter_screen registerUser"));
}

void EmailEnterScreen::render()
{
    const AuthState& s = cubit_.state();
    const AppLocalizations& t = AppLocalizations::of();
    const bool isError = s.status == AuthStatus::invalidEmail || s.status == AuthStatus::errorEmail;
    // A bad address gets the app's own localized text; any other status takes the message from the
    // state, or an empty string when there is none. The text is set even while the line is hidden,
    // so nothing stale is left in it.
    error_->setText(s.status == AuthStatus::invalidEmail ? t.invalid_email_format() : s.errorMessage.value_or(QString()));
    error_->setVisible(isError);
    note_->setVisible(!isError);
    additional_->setText(s.screenMode == AuthScreenMode::onboarding ? t.skip_caps() : t.cancel_caps());
}
