#pragma once
// The e-mail page of the sign-in form: the title, the e-mail field ("auth_email_field"; Enter
// asks for a code) with its line (the format error, the failure of the code request, else the
// note on .ru addresses), the captcha card, the text on the e-mail as the one key, CONTINUE
// ("auth_continue") and the second button ("auth_cancel": SKIP in onboarding mode, else CANCEL)
// whose road the page is given.
//
// A failure naming the device limit ("created too many accounts", "reached the maximum number
// of devices") closes the navigator's top page (the sign-in page) and opens the device-limit
// popup that makeDeviceLimitPopup builds.

#include "foundation/router/navigator.h"

#include <QWidget>

#include <functional>
#include <memory>

class AuthCubit;
class ButtonMain;
class CaptchaButton;
class Clock;
class ErrorText;
class LogHub;
class PopupHost;
class TextFieldApp;

class EmailEnterScreen : public QWidget {
public:
    // popups: where the captcha and device-limit popups open; clock: the e-mail field's timing.
    EmailEnterScreen(AuthCubit& cubit, LogHub& log, Clock& clock, Navigator navigator, std::shared_ptr<PopupHost> popups,
                     std::function<void()> onAdditional, std::function<QWidget*()> makeDeviceLimitPopup, QWidget* parent = nullptr);

    static bool namesDeviceLimit(const QString& errorMessage);

    TextFieldApp* emailField() const { return field_; }
    ErrorText* errorLine() const { return error_; }
    ErrorText* noteLine() const { return note_; }
    CaptchaButton* captchaButton() const { return captcha_; }
    ButtonMain* continueButton() const { return continue_; }
    ButtonMain* additionalButton() const { return additional_; }

private:
    void render();
    void register_();

    AuthCubit& cubit_;
    TextFieldApp* field_;
    ErrorText* error_;
    ErrorText* note_;
    CaptchaButton* captcha_;
    ButtonMain* continue_;
    ButtonMain* additional_;
};
