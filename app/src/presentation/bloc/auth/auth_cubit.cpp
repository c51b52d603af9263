/*
 * Runs the sign-in flow: a valid e-mail and a solved captcha lead to a code request, the code
 * boxes lead to verification, and a verified account id is stored before the subscription is
 * fetched. Progress and failures go out as AuthState changes, while the typed text lives in the
 * controllers. The cubit may be closed or deleted while a request is suspended, so the coroutines
 * hold a QPointer to it and their own shared_ptr to the repository, and test the pointer before
 * touching members again. Two flags keep registration and verification from overlapping with
 * themselves.
 */
#include "presentation/bloc/auth/auth_cubit.h"

#include "core/utils/input/validation_service.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/subscription_repository.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/logging/log_hub.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"

#include <QPointer>
#include <QScopeGuard>

namespace {
// Content of an empty code box. submitVerification() relies on it: a gap between digits stays
// visible as a space in the joined text.
const QString kBlank = QStringLiteral(" ");
}

AuthCubit::AuthCubit(LogHub& log, Clock& clock, std::shared_ptr<AuthRepository> auth,
                     std::shared_ptr<SubscriptionRepository> subscriptions)
    : Cubit(AuthState{}), log_(log), clock_(clock), auth_(std::move(auth)), subscriptions_(std::move(subscriptions)),
      email_(new TextEditingController({}, this)), codes_(makeCodeControllers())
{
}

AuthCubit::~AuthCubit() = default;

// Also runs from the constructor's initializer list, so it may use only the constants and `this`
// as parent, not members declared after codes_.
QList<TextEditingController*> AuthCubit::makeCodeControllers()
{
    QList<TextEditingController*> list;
    for (int i = 0; i < kCodeLength; ++i)
        list << new TextEditingController(kBlank, this);
    return list;
}

void AuthCubit::logError(const QString& operation, const QString& text)
{
    log_.error(QStringLiteral("auth_cubit ") + operation + QStringLiteral(" error: ") + text);
}

// Tests the trimmed text, so surrounding spaces do not fail an address. On failure the state is
// emitted first and the field emptied after it; registerUser() then stops without a request.
bool AuthCubit::checkIsEmailValid()
{
    const bool valid = ValidationService::isEmailValid(email_->text().trimmed());
    if (!valid) {
        emit(state().copyWith({.status = AuthStatus::invalidEmail, .errorMessage = QStringLiteral("Invalid email format")}));
        email_->clear();
    }
    return valid;
}

QCoro::Task<> AuthCubit::registerUser()
{
    // Enter and a click in the same moment must not send two requests.
    if (registering_)
        co_return;
    registering_ = true;
    QPointer<AuthCubit> self(this);
    // The guard lives in the coroutine frame, so the flag drops on every exit: early return,
    // success or failure. It goes through `self` because the cubit may be gone by then.
    const auto done = qScopeGuard([self] {
        if (self)
            self->registering_ = false;
    });
    const auto auth = auth_;

    // copyWith() reads an absent optional as "keep the old value", so it cannot remove an error
    // message. Clearing one needs update() on the state itself.
    update([](AuthState& s) {
        s.status = AuthStatus::initial;
        s.errorMessage.reset();
        s.isCaptchaRequiredError = false;
    });
    if (!checkIsEmailValid())
        co_return;
    // Both are needed: the captcha data stays in the state after use, so its presence alone does
    // not show that the puzzle was solved for this request.
    if (!state().captchaData || !state().isCaptchaCompleted) {
        emit(state().copyWith({.isCaptchaRequiredError = true}));
        co_return;
    }
    emit(state().copyWith({.status = AuthStatus::sendingCode}));
    QString failure;
    try {
        co_await auth->registerUser(email_->text().trimmed(), state().captchaData->captchaId);
        if (!self || isClosed())
            co_return;
        // A solved captcha counts for one registration request. The flag drops here and on failure
        // alike, so the next registerUser() needs a new solution.
        emit(state().copyWith({.status = AuthStatus::codeSent, .email = email_->text().trimmed(), .isCaptchaCompleted = false}));
        startResendTimer();
        resetCodeControllers();
        co_return;
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self || isClosed())
        co_return;
    logError(QStringLiteral("registerUser"), failure);
    emit(state().copyWith({.status = AuthStatus::errorEmail, .errorMessage = failure, .isCaptchaCompleted = false}));
    resetInputs();
}

// Sets the counter to 60 before the timer starts, and ends a running timer first; two timers would
// count down at double speed.
void AuthCubit::startResendTimer()
{
    emit(state().copyWith({.resendCounter = kResendSeconds}));
    cancelResendTimer();
    resendTimer_ = clock_.every(timings().signInResendTick, this, [this] { onResendTick(); });
}

void AuthCubit::onResendTick()
{
    // The counter is tested before it is lowered: from 60, sixty ticks bring it to 0 and the tick
    // after that ends the timer. Resending is already allowed at 0, one tick before the timer
    // stops.
    if (state().resendCounter.value_or(0) < 1)
        cancelResendTimer();
    else
        emit(state().copyWith({.resendCounter = *state().resendCounter - 1}));
}

void AuthCubit::cancelResendTimer()
{
    endTimer(resendTimer_);
}

QCoro::Task<> AuthCubit::resendCode()
{
    // A counter that was never set counts as 0 and does not block. At 1 or more the call returns
    // without a request or a state change.
    if (state().resendCounter.value_or(0) >= 1)
        co_return;
    QPointer<AuthCubit> self(this);
    const auto auth = auth_;
    QString failure;
    try {
        if (!state().captchaData) {
            log_.error(QStringLiteral("auth_cubit resendCode капча отсутствует"));
        } else {
            // Uses the address kept in the state, not the e-mail field, which the user may have
            // edited or a reset may have emptied since the first request.
            co_await auth->registerUser(state().email, state().captchaData->captchaId);
            if (!self || isClosed())
                co_return;
            emit(state().copyWith({.status = AuthStatus::resendCode}));
            startResendTimer();
            co_return;
        }
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self || isClosed())
        co_return;
    logError(QStringLiteral("resendCode"), failure);
    emit(state().copyWith({.status = AuthStatus::errorEmail, .errorMessage = failure}));
}

QCoro::Task<> AuthCubit::submitVerification()
{
    // The guard is taken before the pause: two calls inside it must not both verify, or a
    // rejected second use of the code would delete the account id the first one stored.
    if (submitting_ || state().status == AuthStatus::verifying)
        co_return;
    // Stays set until verify() has finished, because this coroutine awaits it and the guard below
    // is destroyed only when the frame ends.
    submitting_ = true;
    QPointer<AuthCubit> self(this);
    const auto done = qScopeGuard([self] {
        if (self)
            self->submitting_ = false;
    });
    co_await clock_.sleep(timings().signInCodePause);
    if (!self || isClosed())
        co_return;
    emit(state().copyWith({.status = AuthStatus::verifying}));

    QString code;
    for (const TextEditingController* box : codes_)
        code += box->text();
    // Trimming drops blanks at the ends, the space test finds those inside. "12345 " shrinks to
    // five characters and fails on length; "12 456" keeps six and fails on the space. Letters pass
    // this check and are left for the backend to reject.
    code = code.trimmed();
    if (code.size() != kCodeLength || code.contains(QLatin1Char(' '))) {
        emit(state().copyWith({.status = AuthStatus::invalidCode, .errorMessage = QStringLiteral("Please enter a valid 6-digit code")}));
        resetInputs();
        co_return;
    }
    co_await verify(code);
}

// Works in two stages with different failures. A rejected code goes to handleVerificationError()
// and ends as invalidCode; a failure to store the id or fetch the subscription ends as errorCode
// after the id is deleted again.
QCoro::Task<> AuthCubit::verify(QString code)
{
    QPointer<AuthCubit> self(this);
    const auto auth = auth_;
    const auto subscriptions = subscriptions_;
    QString accountId;
    // Holds the exception past the handler, since C++ does not allow co_await inside a catch block
    // and the error handling has to await a deletion.
    std::exception_ptr rejected;
    try {
        accountId = co_await auth->verifyUserCode(state().email, code);
        if (accountId.isEmpty()) {
            if (self)
                resetInputs();
            // An empty account id is turned into an exception, so it takes the same path as a code
            // the backend refuses.
            throw Exception(QStringLiteral("Invalid verification code"));
        }
    } catch (...) {
        rejected = std::current_exception();
    }
    if (!self || isClosed())
        co_return;
    if (rejected) {
        co_await handleVerificationError(rejected);
        co_return;
    }
    log_.addSecret(accountId);
    log_.debug(QStringLiteral("submitVerification accountId = ") + accountId);

    QString failure;
    try {
        // The id is stored before the subscription is fetched, and verified is emitted only when
        // both have succeeded.
        co_await auth->saveAccountId(accountId);
        co_await subscriptions->getSubscriptionInfo();
        if (!self || isClosed())
            co_return;
        emit(state().copyWith({.status = AuthStatus::verified}));
        co_return;
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self || isClosed())
        co_return;
    logError(QStringLiteral("_completeVerification"), failure);
    // Undoes the stored id, so a sign-in that failed halfway does not leave an account behind. If
    // the deletion fails too, that is logged and the state and signal still follow.
    try {
        co_await auth->delAccountId();
    } catch (...) {
        if (self)
            logError(QStringLiteral("_completeVerification"), errorText(std::current_exception()));
    }
    if (!self || isClosed())
        co_return;
    emit(state().copyWith({.status = AuthStatus::errorCode}));
    Q_EMIT accountIdDeleted();
}

// Takes the exception_ptr by value, so the coroutine frame keeps the exception alive across the
// wait. The user sees the error and empty inputs before the deletion has finished.
QCoro::Task<> AuthCubit::handleVerificationError(std::exception_ptr error)
{
    QPointer<AuthCubit> self(this);
    const auto auth = auth_;
    const QString text = errorText(error);
    logError(QStringLiteral("_handleVerificationError"), text);
    emit(state().copyWith({.status = AuthStatus::invalidCode, .errorMessage = text}));
    resetInputs();
    // A rejected code leaves the device without an account; the deletion is awaited so the
    // subscription reloaded after it is the one of the device alone.
    try {
        co_await auth->delAccountId();
    } catch (...) {
        if (self)
            logError(QStringLiteral("_handleVerificationError"), errorText(std::current_exception()));
    }
    if (self && !isClosed())
        Q_EMIT accountIdDeleted();
}

void AuthCubit::updateCodeDigit(const QString& text, int index)
{
    if (index < 0 || index >= kCodeLength) {
        logError(QStringLiteral("updateCodeDigit"), QStringLiteral("RangeError: index %1 is not in 0..%2").arg(index).arg(kCodeLength - 1));
        return;
    }
    // An erased digit becomes a single blank, never an empty string, so the box still adds one
    // character to the joined code.
    codes_.at(index)->setText(text.isEmpty() ? kBlank : text);
}

// Fills from the first box on. With four digits the last two boxes keep their content; with seven,
// six are written and the seventh is logged and dropped.
void AuthCubit::handlePasteCode(const QStringList& digits)
{
    for (int i = 0; i < digits.size(); ++i) {
        if (i >= kCodeLength) {
            logError(QStringLiteral("handlePasteCode"), QStringLiteral("RangeError: index %1 is not in 0..%2").arg(i).arg(kCodeLength - 1));
            return;
        }
        codes_.at(i)->setText(digits.at(i));
    }
}

void AuthCubit::resetCodeControllers()
{
    const QList<TextEditingController*> old = codes_;
    for (TextEditingController* box : old)
        box->clear();
    codes_ = makeCodeControllers();
    // deleteLater() postpones the deletion to the event loop, so widgets still holding the old
    // controllers can switch on the signal below before those are destroyed.
    for (TextEditingController* box : old)
        box->deleteLater();
    Q_EMIT codeControllersReplaced();
}

void AuthCubit::resetInputs()
{
    email_->clear();
    resetCodeControllers();
}

// Returns to a fresh sign-in but keeps the captcha data, the screen mode and the last address.
void AuthCubit::resetState()
{
    cancelResendTimer();
    resetInputs();
    update([](AuthState& s) {
        s.status = AuthStatus::initial;
        s.errorMessage.reset();
        s.isCaptchaCompleted = false;
    });
}

QCoro::Task<> AuthCubit::getCaptchaData()
{
    QPointer<AuthCubit> self(this);
    const auto auth = auth_;
    // Dropped before the request, because a solution for the old captcha says nothing about the
    // new one. If the request fails, the old captcha data stays and the error is only logged.
    emit(state().copyWith({.isCaptchaCompleted = false}));
    try {
        CaptchaDataModel captcha = co_await auth->getCaptchaData();
        if (self && !isClosed())
            emit(state().copyWith({.captchaData = std::move(captcha)}));
    } catch (...) {
        if (self)
            logError(QStringLiteral("getCaptchaData"), errorText(std::current_exception()));
    }
}

QCoro::Task<> AuthCubit::sendCaptchaPuzzlePartPosition(double x)
{
    // Without a fetched captcha there is no id to send the position for, so the call does nothing.
    if (!state().captchaData)
        co_return;
    QPointer<AuthCubit> self(this);
    const auto auth = auth_;
    update([](AuthState& s) { s.errorMessage.reset(); });
    QString failure;
    try {
        co_await auth->sendCaptchaPuzzlePartPosition(state().captchaData->captchaId, x);
        if (self && !isClosed())
            emit(state().copyWith({.isCaptchaRequiredError = false, .isCaptchaCompleted = true}));
        co_return;
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self || isClosed())
        co_return;
    emit(state().copyWith({.errorMessage = failure}));
    // An expired captcha cannot be solved any more, so a new one is requested without waiting for
    // it here. getCaptchaData() leaves errorMessage alone, so the text just emitted stays visible.
    if (failure.contains(QStringLiteral("expired")))
        spawn([this] { return getCaptchaData(); }, QStringLiteral("auth_cubit getCaptchaData"));
    logError(QStringLiteral("sendCaptchaPuzzlePartPosition"), failure);
}

void AuthCubit::setAuthScreenMode(AuthScreenMode mode) { emit(state().copyWith({.screenMode = mode})); }

// Success changes no state here; a failure emits only the message and keeps the status.
QCoro::Task<> AuthCubit::exitAccount()
{
    QPointer<AuthCubit> self(this);
    const auto auth = auth_;
    QString failure;
    try {
        co_await auth->delAccountId();
        co_return;
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self || isClosed())
        co_return;
    logError(QStringLiteral("exitAccount"), failure);
    emit(state().copyWith({.errorMessage = failure}));
}

void AuthCubit::close()
{
    // The timer ends before the base closes, since onResendTick() emits without asking whether the
    // cubit is closed.
    cancelResendTimer();
    CubitBase::close();
}
