/*
 * Drives the sign-in cubit through the whole road: fetch a captcha, solve it, send the email, type
 * the code, verify it and load the subscription. The backend is scripted, and the tests read the
 * outcome from the cubit's state, the recorded requests, the stored account id and the log. Order
 * matters throughout: an answer is scripted before the task that needs it, and a captcha has to be
 * solved before an email is sent. Timings are shared, so the fixture shortens them at the start
 * and resets them at the end.
 */
#include "holder_fixture.h"

#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"

#include "foundation/core/clock.h"
#include "foundation/core/timings.h"

#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

// One short string serves for both pictures, since these tests follow the captcha's id and never
// draw it.
QByteArray captchaJson(const QString& id)
{
    return QJsonDocument(QJsonObject{{"captcha_id", id}, {"background", "aGVsbG8="}, {"piece", "aGVsbG8="}, {"piece_y", 40}})
        .toJson();
}

// A body that is not a JSON object gives an empty one, so a missing field reads as an empty string
// or 0 and fails the comparison.
QJsonObject bodyOf(const FakeRequest& request) { return QJsonDocument::fromJson(request.body).object(); }

struct AuthCubitTest : HolderFixture {
    std::shared_ptr<AuthCubit> cubit;

    void SetUp() override
    {
        HolderFixture::SetUp();
        // Without the pause before verification each submit finishes sooner. The test about two
        // submits sets its own pause, because it needs that gap.
        timings().signInCodePause = 0ms;
        cubit = makeCubit<AuthCubit>(logs.log, Clock::current(), repos->auth, repos->subscriptions);
        // By default each step succeeds. A test scripts the same path again to make one step fail.
        backend.on("POST", "/auth", FakeAnswer::json("{}"));
        backend.on("POST", "/captcha/verify", FakeAnswer::json("{}"));
        answerSubscription(SubscriptionAnswerFields{});
    }
    void TearDown() override
    {
        // The cubit goes first, while the repositories and log it was made from are still there.
        // Resetting the timings keeps a changed pause or tick from reaching the next test.
        cubit.reset();
        Timings::reset();
        HolderFixture::TearDown();
    }
    void fetchCaptcha(const QString& id = QStringLiteral("cap-1"))
    {
        backend.on("POST", "/captcha/generate", FakeAnswer::json(captchaJson(id)));
        runTask(cubit->getCaptchaData());
    }
    // The position does not matter here: the scripted check accepts anything.
    void solveCaptcha()
    {
        fetchCaptcha();
        runTask(cubit->sendCaptchaPuzzlePartPosition(125));
    }
    // Takes the cubit to the point where a code can be typed. The captcha comes first because
    // registerUser() sends nothing without a solved one.
    void sendCode(const QString& email = QStringLiteral("a@b.co"))
    {
        solveCaptcha();
        cubit->emailController().setText(email);
        runTask(cubit->registerUser());
        ASSERT_EQ(cubit->state().status, AuthStatus::codeSent);
    }
    // Puts one character in each box by its index. A space stands for a box left blank.
    void typeCode(const QString& code)
    {
        for (int i = 0; i < code.size(); ++i)
            cubit->updateCodeDigit(code.mid(i, 1), i);
    }
    // Reads the id back from storage and not from the cubit, so it shows what would outlast the
    // cubit. No stored id gives nullopt.
    std::optional<QString> storedAccountId() const { return runTask(repos->deviceInfo->getAccountId()); }
    QStringList allLogText() const { return logs.messages() + logs.console; }
};

TEST_F(AuthCubitTest, EmailAndCaptchaTable)
{
    struct Row {
        const char* name;
        QString typed;
        // Three stages, because a captcha that was fetched but not solved has to be refused just
        // like a missing one.
        enum { none, fetched, solved } captcha;
        int sendStatus;
        AuthStatus status;
        QString sentEmail; // empty: nothing sent
        bool captchaRequired;
        QString fieldAfter;
    };
    // The last column shows when the typed text survives. An invalid address or a failed send
    // clears the field, while a missing captcha keeps it so the user need not type it again. In
    // the first row the spaces are trimmed from what is sent, but the field stays as typed.
    const Row rows[] = {
        {"trimmed", " a@b.co ", Row::solved, 200, AuthStatus::codeSent, "a@b.co", false, " a@b.co "},
        {"no dot in the domain", "a@b", Row::solved, 200, AuthStatus::invalidEmail, "", false, ""},
        {"empty", "", Row::solved, 200, AuthStatus::invalidEmail, "", false, ""},
        {"no captcha", "a@b.co", Row::none, 200, AuthStatus::initial, "", true, "a@b.co"},
        {"unsolved captcha", "a@b.co", Row::fetched, 200, AuthStatus::initial, "", true, "a@b.co"},
        {"failed send", "a@b.co", Row::solved, 500, AuthStatus::errorEmail, "a@b.co", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new cubit for each row, so that a captcha solved in one row cannot let the next one
        // through.
        cubit = makeCubit<AuthCubit>(logs.log, Clock::current(), repos->auth, repos->subscriptions);
        if (row.captcha != Row::none)
            fetchCaptcha();
        if (row.captcha == Row::solved)
            runTask(cubit->sendCaptchaPuzzlePartPosition(125));
        // The same body serves both outcomes: with status 200 the detail has no effect, and with
        // 500 it has to turn up in the error message.
        backend.on("POST", "/auth", FakeAnswer::json(R"({"detail":"mail down"})", row.sendStatus));
        // Drops the requests of earlier rows, which would otherwise be counted in this row's
        // total.
        backend.clearRequests();
        cubit->emailController().setText(row.typed);
        runTask(cubit->registerUser());

        // Compares the names of the statuses, so a failure prints words and not numbers.
        EXPECT_EQ(authStatusText(cubit->state().status), authStatusText(row.status));
        EXPECT_EQ(cubit->state().isCaptchaRequiredError, row.captchaRequired);
        EXPECT_EQ(cubit->emailController().text(), row.fieldAfter);
        const QList<FakeRequest> sent = backend.requestsTo("/auth");
        ASSERT_EQ(sent.size(), row.sentEmail.isEmpty() ? 0 : 1);
        if (!sent.isEmpty()) {
            EXPECT_EQ(bodyOf(sent.first()).value("email").toString(), row.sentEmail);
            EXPECT_EQ(bodyOf(sent.first()).value("captcha_id").toString(), "cap-1");
            EXPECT_EQ(bodyOf(sent.first()).value("device_id").toString(), repos->deviceId());
            // A captcha is good for one send. The flag is cleared even when the send fails with
            // 500, as the last row shows.
            EXPECT_FALSE(cubit->state().isCaptchaCompleted);
        }
        if (row.status == AuthStatus::invalidEmail)
            EXPECT_EQ(cubit->state().errorMessage, "Invalid email format");
        if (row.status == AuthStatus::codeSent) {
            EXPECT_EQ(cubit->state().email, row.sentEmail);
            EXPECT_EQ(cubit->state().resendCounter, 60);
        }
        if (row.status == AuthStatus::errorEmail) {
            EXPECT_TRUE(cubit->state().errorMessage.value_or(QString()).contains("mail down"));
            EXPECT_TRUE(errorLines().last().startsWith("auth_cubit registerUser error: "));
        }
    }
}

TEST_F(AuthCubitTest, EnterAndClickTogetherSendOneRequest)
{
    solveCaptcha();
    cubit->emailController().setText("a@b.co");
    backend.clearRequests();
    // A QCoro task starts running when it is called, so the first call is already under way when
    // the second begins. The second has to notice that and send nothing.
    auto first = cubit->registerUser();
    auto second = cubit->registerUser();
    runTask(std::move(first));
    runTask(std::move(second));
    EXPECT_EQ(backend.requestsTo("/auth").size(), 1);
    EXPECT_EQ(cubit->state().status, AuthStatus::codeSent);
}

TEST_F(AuthCubitTest, ResendCountdown)
{
    sendCode();
    cubit->emailController().setText("other@b.co"); // a resend goes to the address the code went to
    // Ticks are made by hand, so the test does not wait for real seconds: 60 - 3 = 57.
    for (int i = 0; i < 3; ++i)
        cubit->onResendTick();
    EXPECT_EQ(cubit->state().resendCounter, 57);
    backend.clearRequests();
    // While the count is above 0 a resend is refused without a request.
    runTask(cubit->resendCode());
    EXPECT_TRUE(backend.requestsTo("/auth").isEmpty());

    while (cubit->state().resendCounter > 0)
        cubit->onResendTick();
    // Reaching 0 does not stop the timer by itself; it is still running here and stops on the
    // following tick.
    EXPECT_TRUE(cubit->isResendTimerRunning());
    cubit->onResendTick(); // the tick after 0 ends the countdown
    EXPECT_FALSE(cubit->isResendTimerRunning());

    runTask(cubit->resendCode());
    const QList<FakeRequest> sent = backend.requestsTo("/auth");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(bodyOf(sent.first()).value("email").toString(), "a@b.co");
    // The resend carries the id of the captcha already solved for the first send, so the user does
    // not have to solve another.
    EXPECT_EQ(bodyOf(sent.first()).value("captcha_id").toString(), "cap-1");
    EXPECT_EQ(cubit->state().status, AuthStatus::resendCode);
    EXPECT_EQ(cubit->state().resendCounter, 60);

    // The timer itself counts down; a reset stops it and keeps the value.
    cubit->onResendTick();
    cubit->resetState();
    EXPECT_FALSE(cubit->isResendTimerRunning());
    EXPECT_EQ(cubit->state().resendCounter, 59);
    EXPECT_EQ(cubit->state().status, AuthStatus::initial);

    // From here on the timer ticks each millisecond, so the wait at the end takes a moment and not
    // a minute.
    timings().signInResendTick = 1ms;
    backend.on("POST", "/auth", FakeAnswer::json(R"({"detail":"busy"})", 500));
    cubit->onResendTick();
    // The reset left the count at 59, and a resend is refused until it reaches 0, so it is run
    // down by hand first.
    while (cubit->state().resendCounter > 0)
        cubit->onResendTick();
    runTask(cubit->resendCode());
    EXPECT_EQ(cubit->state().status, AuthStatus::errorEmail);
    EXPECT_TRUE(errorLines().last().startsWith("auth_cubit resendCode error: "));

    backend.on("POST", "/auth", FakeAnswer::json("{}"));
    runTask(cubit->resendCode());
    // Nothing calls onResendTick() this time: the event loop inside the wait lets the timer run
    // down and stop on its own.
    ASSERT_TRUE(waitUntil([&] { return !cubit->isResendTimerRunning(); }));
    EXPECT_EQ(cubit->state().resendCounter, 0);
}

TEST_F(AuthCubitTest, CodeTable)
{
    struct Row {
        const char* name;
        QString boxes; // '_' is an empty box
        QByteArray verifyAnswer;
        int subscriptionStatus;
        AuthStatus status;
        QString message;            // empty: not checked
        // The id stored beforehand is "acc-old", so three outcomes can be told apart: replaced by
        // the new id, left alone, or deleted (nullopt).
        std::optional<QString> stored; // the account id stored afterwards
        bool verifyRequest;
        bool accountDropped;
    };
    // A blank box is caught before any request, so the old account stays. Once the code has been
    // sent, an empty id or a failing subscription leaves no account stored at all, and the drop is
    // signalled. A good code alone is therefore not enough to sign in.
    const Row rows[] = {
        {"good code", "123456", R"({"account_id":"acc-new"})", 200, AuthStatus::verified, "", "acc-new", true, false},
        {"blank last box", "12345_", "", 200, AuthStatus::invalidCode, "Please enter a valid 6-digit code", "acc-old", false, false},
        {"blank middle box", "12_456", "", 200, AuthStatus::invalidCode, "Please enter a valid 6-digit code", "acc-old", false, false},
        {"empty answer", "123456", R"({"account_id":""})", 200, AuthStatus::invalidCode, "Exception: Invalid verification code",
         std::nullopt, true, true},
        {"good code, subscription fails", "123456", R"({"account_id":"acc-new"})", 500, AuthStatus::errorCode, "", std::nullopt,
         true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        runTask(repos->deviceInfo->saveAccountId("acc-old"));
        cubit = makeCubit<AuthCubit>(logs.log, Clock::current(), repos->auth, repos->subscriptions);
        sendCode();
        // The spy is attached after sendCode(), so it counts only what the verification signals.
        QSignalSpy dropped(cubit.get(), &AuthCubit::accountIdDeleted);
        backend.on("POST", "/auth/verify", FakeAnswer::json(row.verifyAnswer));
        answerSubscription(SubscriptionAnswerFields{}, row.subscriptionStatus);
        // replace() changes the string in place and the row is const, so it works on a copy:
        // "12_456" becomes "12 456", with the third box blank.
        QString boxes = row.boxes;
        typeCode(boxes.replace('_', ' '));
        // Fills the field again so that finding it empty after an invalid code shows it was
        // cleared by the submit.
        cubit->emailController().setText("a@b.co");
        backend.clearRequests();

        runTask(cubit->submitVerification());
        EXPECT_EQ(authStatusText(cubit->state().status), authStatusText(row.status));
        if (!row.message.isEmpty())
            EXPECT_EQ(cubit->state().errorMessage, row.message);
        EXPECT_EQ(storedAccountId(), row.stored);
        const QList<FakeRequest> verify = backend.requestsTo("/auth/verify");
        ASSERT_EQ(verify.size(), row.verifyRequest ? 1 : 0);
        if (row.verifyRequest) {
            // toInteger() gives 0 for a JSON string, so this also checks that the code is sent as
            // a number.
            EXPECT_EQ(bodyOf(verify.first()).value("token").toInteger(), 123456);
            EXPECT_EQ(bodyOf(verify.first()).value("email").toString(), "a@b.co");
        }
        if (row.status == AuthStatus::verified) {
            EXPECT_EQ(backend.requestsTo("/subscription/acc-new").size(), 1);
        } else if (row.status == AuthStatus::invalidCode) {
            // A cleared box holds a single space, not an empty string.
            for (int i = 0; i < AuthCubit::kCodeLength; ++i)
                EXPECT_EQ(cubit->codeController(i).text(), " ");
            EXPECT_TRUE(cubit->emailController().text().isEmpty());
        }
        EXPECT_EQ(dropped.size(), row.accountDropped ? 1 : 0);
    }
}

TEST_F(AuthCubitTest, TwoSubmitsInsideThePauseVerifyOnce)
{
    // The pause holds the first submit back before its request, which leaves a gap for the second
    // to fall into. Without a guard both would verify the same code.
    timings().signInCodePause = 20ms;
    sendCode();
    backend.on("POST", "/auth/verify", FakeAnswer::json(R"({"account_id":"acc-new"})"));
    typeCode("123456");
    auto first = cubit->submitVerification();
    auto second = cubit->submitVerification();
    runTask(std::move(first));
    runTask(std::move(second));
    EXPECT_EQ(backend.requestsTo("/auth/verify").size(), 1);
    EXPECT_EQ(cubit->state().status, AuthStatus::verified);
    EXPECT_EQ(storedAccountId(), "acc-new");
}

TEST_F(AuthCubitTest, TheLogHoldsNoCodeAndNoClearAccountId)
{
    // The code and the account id used below are unusual enough not to turn up in a log line by
    // chance.
    sendCode();
    backend.on("POST", "/auth/verify", FakeAnswer::json(R"({"account_id":"acc-secret-77"})"));
    typeCode("918273");
    runTask(cubit->submitVerification());
    ASSERT_EQ(cubit->state().status, AuthStatus::verified);
    // Without this flag an empty log would pass the loop below. It proves that the line about the
    // account id was written, just without the clear id.
    bool sawIdLine = false;
    for (const QString& line : allLogText()) {
        EXPECT_FALSE(line.contains("918273")) << line.toStdString();
        EXPECT_FALSE(line.contains("acc-secret-77")) << line.toStdString();
        // Even the shortened device id must stay out of the log.
        EXPECT_FALSE(line.contains(repos->shortDeviceId())) << line.toStdString();
        sawIdLine = sawIdLine || line.contains("submitVerification accountId = ");
    }
    EXPECT_TRUE(sawIdLine);
}

TEST_F(AuthCubitTest, CaptchaCheckFailures)
{
    struct Row {
        const char* name;
        QByteArray detail;
        QString captchaAfter;
    };
    const Row rows[] = {
        {"expired: fetched again", R"({"detail":"Captcha expired"})", "cap-2"},
        {"wrong position: kept", R"({"detail":"Incorrect position"})", "cap-1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cubit = makeCubit<AuthCubit>(logs.log, Clock::current(), repos->auth, repos->subscriptions);
        fetchCaptcha("cap-1");
        // The second id is scripted only after the first captcha has been fetched, so seeing
        // "cap-2" proves that a new fetch took place.
        backend.on("POST", "/captcha/generate", FakeAnswer::json(captchaJson("cap-2")));
        backend.on("POST", "/captcha/verify", FakeAnswer::json(row.detail, 400));
        backend.clearRequests();
        // The cubit sends a whole number: 124.5 is rounded up to 125.
        runTask(cubit->sendCaptchaPuzzlePartPosition(124.5));
        EXPECT_EQ(bodyOf(backend.requestsTo("/captcha/verify").first()).value("x_position").toInt(), 125);
        EXPECT_FALSE(cubit->state().isCaptchaCompleted);
        EXPECT_FALSE(cubit->state().errorMessage.value_or(QString()).isEmpty());
        EXPECT_TRUE(errorLines().last().startsWith("auth_cubit sendCaptchaPuzzlePartPosition error: "));
        // The new fetch after an expired captcha may end later than the task that started it, so
        // its result is waited for. A wrong position must cause no fetch, because the user tries
        // again on the same picture.
        if (row.captchaAfter == "cap-2")
            ASSERT_TRUE(waitUntil([&] { return cubit->state().captchaData->captchaId == "cap-2"; }));
        else
            EXPECT_TRUE(backend.requestsTo("/captcha/generate").isEmpty());
        EXPECT_EQ(cubit->state().captchaData->captchaId, row.captchaAfter);
    }
}

TEST_F(AuthCubitTest, PasteFillsSixBoxesAndExitDeletesTheAccount)
{
    // Seven characters for six boxes: the first six are kept, and the extra one leaves exactly one
    // error line without spoiling the rest.
    cubit->handlePasteCode({"1", "2", "3", "4", "5", "6", "7"});
    QString code;
    for (int i = 0; i < AuthCubit::kCodeLength; ++i)
        code += cubit->codeController(i).text();
    EXPECT_EQ(code, "123456");
    EXPECT_EQ(errorLines().size(), 1);
    EXPECT_TRUE(errorLines().last().startsWith("auth_cubit handlePasteCode error: "));

    // Resetting swaps the controllers themselves and says so with one signal for the whole set, so
    // anything holding an old controller has to fetch the new ones.
    QSignalSpy replaced(cubit.get(), &AuthCubit::codeControllersReplaced);
    cubit->resetCodeControllers();
    EXPECT_EQ(replaced.size(), 1);
    EXPECT_EQ(cubit->codeController(0).text(), " ");

    cubit->setAuthScreenMode(AuthScreenMode::restore);
    EXPECT_EQ(authScreenModeText(cubit->state().screenMode), "AuthScreenMode.restore");
    // An id is stored first, so that nullopt after the exit means it was deleted and not that
    // there was none.
    runTask(repos->deviceInfo->saveAccountId("acc-1"));
    runTask(cubit->exitAccount());
    EXPECT_EQ(storedAccountId(), std::nullopt);
}

} // namespace
