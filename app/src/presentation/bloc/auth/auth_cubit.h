#pragma once
// AuthCubit: sign-in by e-mail code. One instance per window.
//
//   registerUser()        validates the e-mail field, needs a solved captcha, asks the backend to
//                         e-mail a code, starts the 60 s resend countdown, empties the code boxes
//   resendCode()          only at countdown 0: the same e-mail and captcha id again
//   submitVerification()  after a short pause (a paste fills the boxes meanwhile) verifies the
//                         six boxes, stores the account id and fetches its subscription
//   getCaptchaData() / sendCaptchaPuzzlePartPosition(x)   the slider captcha
//   exitAccount()         deletes the stored account id
//
// The holder owns the e-mail controller and the six code controllers (one character each; a box
// holding a single blank counts as empty). resetCodeControllers() replaces the six, and
// codeControllersReplaced() tells the boxes to take the new ones.
//
// Each of registerUser and submitVerification runs once at a time: a call while one runs does
// nothing. Whenever a failed verification deletes the stored account id, accountIdDeleted() is
// raised so the subscription shown can be reloaded. The code never reaches the log; the account
// id is registered as a secret before it is logged, so the log holds it masked. Failures are
// logged as "auth_cubit <operation> error: <failure>".

#include "presentation/bloc/auth/auth_state.h"

#include "foundation/state/cubit.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <exception>
#include <memory>

class AuthRepository;
class Clock;
class ClockTimer;
class LogHub;
class SubscriptionRepository;
class TextEditingController;

class AuthCubit : public Cubit<AuthState> {
    Q_OBJECT
public:
    static constexpr int kCodeLength = 6;
    static constexpr int kResendSeconds = 60;

    AuthCubit(LogHub& log, Clock& clock, std::shared_ptr<AuthRepository> auth, std::shared_ptr<SubscriptionRepository> subscriptions);
    ~AuthCubit() override;

    TextEditingController& emailController() const { return *email_; }
    // The controller of code box `index` (0..5), as it is now.
    TextEditingController& codeController(int index) const { return *codes_.at(index); }

    [[nodiscard]] QCoro::Task<> registerUser();
    [[nodiscard]] QCoro::Task<> resendCode();
    [[nodiscard]] QCoro::Task<> submitVerification();
    void updateCodeDigit(const QString& text, int index);
    void handlePasteCode(const QStringList& digits);
    void resetState();
    void resetInputs();
    void resetCodeControllers();
    bool checkIsEmailValid();
    [[nodiscard]] QCoro::Task<> getCaptchaData();
    [[nodiscard]] QCoro::Task<> sendCaptchaPuzzlePartPosition(double x);
    void setAuthScreenMode(AuthScreenMode mode);
    [[nodiscard]] QCoro::Task<> exitAccount();
    void close();

    // One step of the resend countdown (the timer's tick).
    void onResendTick();
    bool isResendTimerRunning() const { return resendTimer_ != nullptr; }

Q_SIGNALS:
    void codeControllersReplaced();
    void accountIdDeleted();

private:
    void startResendTimer();
    void cancelResendTimer();
    void logError(const QString& operation, const QString& text);
    QList<TextEditingController*> makeCodeControllers();
    [[nodiscard]] QCoro::Task<> verify(QString code);
    [[nodiscard]] QCoro::Task<> handleVerificationError(std::exception_ptr error);

    LogHub& log_;
    Clock& clock_;
    std::shared_ptr<AuthRepository> auth_;
    std::shared_ptr<SubscriptionRepository> subscriptions_;
    TextEditingController* email_;
    QList<TextEditingController*> codes_;
    ClockTimer* resendTimer_ = nullptr;
    bool registering_ = false;
    bool submitting_ = false;
};
