#pragma once
// The sign-in road as the sign-in page, its code entry and the slider captcha read it.
// Value equality over every field; copyWith keeps each field that is not given, so
// resendCounter and captchaData never return to absent once set.

#include "data/models/captcha_data_model.h"

#include <QString>

#include <optional>

enum class AuthStatus {
    initial,      // nothing in progress
    invalidEmail, // the e-mail text failed validation
    errorEmail,   // the code request failed
    sendingCode,  // the code request is running
    codeSent,     // a code was e-mailed
    resendCode,   // a code was e-mailed again
    verifying,    // the code is being verified
    invalidCode,  // the code was malformed or rejected
    errorCode,    // the account was not completed after a good code
    verified,     // signed in
};

// Why the sign-in page is open; decides where it goes after success.
enum class AuthScreenMode { base, onboarding, beforePurchase, restore };

struct AuthState {
    static constexpr bool kValueEquality = true;

    AuthStatus status = AuthStatus::initial;
    QString email; // trimmed; the address the last code was sent to
    std::optional<QString> errorMessage; // none while no failure is shown
    std::optional<int> resendCounter; // seconds until a resend is allowed
    AuthScreenMode screenMode = AuthScreenMode::base;
    std::optional<CaptchaDataModel> captchaData; // the last captcha fetched; stays after use
    bool isCaptchaRequiredError = false;         // continue was pressed without a solved captcha
    bool isCaptchaCompleted = false;             // the current captcha was solved

    bool operator==(const AuthState& o) const = default;

    struct Changes {
        std::optional<AuthStatus> status;
        std::optional<QString> email;
        std::optional<QString> errorMessage;
        std::optional<int> resendCounter;
        std::optional<AuthScreenMode> screenMode;
        std::optional<CaptchaDataModel> captchaData;
        std::optional<bool> isCaptchaRequiredError;
        std::optional<bool> isCaptchaCompleted;
    };
    AuthState copyWith(const Changes& c) const
    {
        AuthState n = *this;
        const auto take = [](auto& field, const auto& given) {
            if (given)
                field = *given;
        };
        take(n.status, c.status);
        take(n.email, c.email);
        take(n.errorMessage, c.errorMessage);
        if (c.resendCounter)
            n.resendCounter = c.resendCounter;
        take(n.screenMode, c.screenMode);
        if (c.captchaData)
            n.captchaData = c.captchaData;
        take(n.isCaptchaRequiredError, c.isCaptchaRequiredError);
        take(n.isCaptchaCompleted, c.isCaptchaCompleted);
        return n;
    }
};

// "AuthStatus.<name>"
inline QString authStatusText(AuthStatus status)
{
    static const char* const names[] = {"initial",    "invalidEmail", "errorEmail",  "sendingCode", "codeSent",
                                        "resendCode", "verifying",    "invalidCode", "errorCode",   "verified"};
    return QStringLiteral("AuthStatus.") + QLatin1String(names[static_cast<int>(status)]);
}

// "AuthScreenMode.<name>"
inline QString authScreenModeText(AuthScreenMode mode)
{
    static const char* const names[] = {"base", "onboarding", "beforePurchase", "restore"};
    return QStringLiteral("AuthScreenMode.") + QLatin1String(names[static_cast<int>(mode)]);
}
