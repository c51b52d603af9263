// AuthApi and SubaccountApi against the fake backend.

#include "remote_fixture.h"

#include "data/datasource/remote/auth_api.h"
#include "data/datasource/remote/subaccount_api.h"

namespace {

// Both APIs use the client and dio of the base fixture, which exist by then because base members
// are constructed first.
struct AccountFixture : RemoteFixture {
    AuthApi auth{client, dio};
    SubaccountApi subaccounts{client, dio};
};

} // namespace

// Covers the request each call sends and the text of its failure; what the answers decode to is
// the next test's concern.
TEST_F(AccountFixture, EveryEndpointSendsItsRequestAndMapsStatuses)
{
    // A row holds the call, the method, the path, the path with its query, the answer and its
    // content type, the expected body and headers, and the error for an unexpected status such as
    // 201. The lambdas drop the result of their call, so calls with different return types fit one
    // signature. The code "007" must leave as the number 7, without its zeros or quotes.
    checkEndpoints(backend, {
        {"registerUser", [this]() -> QCoro::Task<> { co_await auth.registerUser("a@b.c", "dev1", "PC", "cap1"); },
         "POST", "/auth", "/auth", "{}", "application/json",
         R"({"email":"a@b.c","device_id":"dev1","device_name":"PC","captcha_id":"cap1"})", {},
         "Exception: Auth Unexpected error: 201"},
        {"verifyCode", [this]() -> QCoro::Task<> { co_await auth.verifyCode("a@b.c", "007"); },
         "POST", "/auth/verify", "/auth/verify", R"({"account_id":"acc1"})", "application/json",
         R"({"email":"a@b.c","token":7})", {}, "Exception: Invalid token or validation error"},
        {"getCaptchaData", [this]() -> QCoro::Task<> { co_await auth.getCaptchaData(); },
         "POST", "/captcha/generate", "/captcha/generate", R"({"captcha_id":"c","background":"AAEC","piece":"AQID"})",
         "application/json", {}, {}, "Exception: Captcha generate error"},
        {"sendCaptchaPuzzlePartPosition", [this]() -> QCoro::Task<> { co_await auth.sendCaptchaPuzzlePartPosition("c", 131); },
         "POST", "/captcha/verify", "/captcha/verify", "{}", "application/json", R"({"captcha_id":"c","x_position":131})",
         {}, "Exception: Invalid captcha ID, max attempts exceeded, or incorrect position"},
        {"getSubaccount", [this]() -> QCoro::Task<> { co_await subaccounts.getSubaccount("acc1"); },
         "GET", "/subaccount/acc1", "/subaccount/acc1", "[]", "application/json", {}, {},
         "Exception: Failed to fetch Subaccount: 201"},
        {"deleteSubaccount", [this]() -> QCoro::Task<> { co_await subaccounts.deleteSubaccount("mac1"); },
         "DELETE", "/subaccount/mac1", "/subaccount/mac1", "{}", "application/json", {}, {},
         "Exception: Unexpected error: 201"},
        {"addSubaccount", [this]() -> QCoro::Task<> { co_await subaccounts.addSubaccount("u1", "dev2", "Laptop"); },
         "POST", "/subaccount/add", "/subaccount/add", "{}", "application/json",
         R"({"parent":"u1","sub_account":"dev2","device_name":"Laptop"})", {}, "Exception: Failed to add subaccount: 201"},
        {"checkHasParentSubaccount", [this]() -> QCoro::Task<> { co_await subaccounts.checkHasParentSubaccount("u1"); },
         "GET", "/parent-info/u1", "/parent-info/u1", "{}", "application/json", {}, {}, "Exception: Unexpected error: 201"},
    });
}

TEST_F(AccountFixture, SignInCodeAndAnswers)
{
    // A code that is not a decimal number sends nothing.
    for (const char* code : {"12a", "", "1 2", "0x1F"}) {
        // Names the code in a failure message, since one of these is the empty string.
        SCOPED_TRACE(code);
        EXPECT_THROW(runTask(auth.verifyCode("a@b.c", code)), Exception);
    }
    // Shows that the code is parsed before the request is built. It has to stand before the first
    // call that does reach the backend.
    EXPECT_TRUE(backend.requests().isEmpty());
    // Blanks around the code are dropped and leading zeros do not make it octal: " 0042 " is 42,
    // not 34. A blank inside, as in "1 2" above, is refused.
    EXPECT_EQ(AuthApi::parseCode(QStringLiteral(" 0042 ")), 42);
    EXPECT_EQ(AuthApi::parseCode(QStringLiteral("+5")), 5);

    // Registering the same method and path again replaces the earlier answer, which the rest of
    // this test relies on.
    backend.on("POST", "/auth/verify", FakeAnswer::json(R"({"account_id":"acc-9"})"));
    EXPECT_EQ(runTask(auth.verifyCode("a@b.c", "123456")), QStringLiteral("acc-9"));
    backend.on("POST", "/auth/verify", FakeAnswer::json("{}"));
    // A successful status without account_id is a TypeError from decoding, unlike the Exception
    // for a code that cannot be parsed.
    EXPECT_THROW(runTask(auth.verifyCode("a@b.c", "123456")), TypeError);

    // A wrong code is the server's message in the current language, not the fixed text.
    language->setLanguageCode(QStringLiteral("ru"));
    backend.on("POST", "/auth/verify",
               FakeAnswer::json(R"({"detail":"Invalid","translations":{"en":"Wrong code","ru":"Неверный код"}})", 400));
    // The outcome carries the status and the text chosen from translations by the language set
    // above, not the "detail" value.
    EXPECT_EQ(outcomeOf(auth.verifyCode("a@b.c", "1")), QStringLiteral("dio 400 Неверный код"));

    // Earlier sign-in calls are still recorded. Without clearing them, first() below would return
    // one of those instead of the registration.
    backend.clearRequests();
    backend.on("POST", "/auth", FakeAnswer::json("{}"));
    // Leaves out each optional argument and keeps just the device name.
    runTask(auth.registerUser(std::nullopt, std::nullopt, "PC", std::nullopt));
    const QJsonObject sent = jsonOf(backend.requests().first().body).toObject();
    // Absent values are sent as explicit nulls. The key has to be present, so leaving it out of
    // the body would fail here.
    EXPECT_TRUE(sent.value("email").isNull() && sent.contains("email"));
    EXPECT_TRUE(sent.value("device_id").isNull() && sent.contains("device_id"));
    EXPECT_TRUE(sent.value("captcha_id").isNull() && sent.contains("captcha_id"));

    backend.on("GET", "/parent-info/u1", FakeAnswer::json("{}"));
    // An account without a parent is a normal answer, reported as no value and not as an error.
    EXPECT_EQ(runTask(subaccounts.checkHasParentSubaccount("u1")), std::nullopt);
    backend.on("GET", "/parent-info/u1", FakeAnswer::json(R"({"parent_mac":"acc-1"})"));
    EXPECT_EQ(runTask(subaccounts.checkHasParentSubaccount("u1")), QStringLiteral("acc-1"));

    // The second entry has no "mac" and must still be kept in the list.
    backend.on("GET", "/subaccount/acc1", FakeAnswer::json(R"([{"device_name":"PC","mac":"m1"},{"device_name":"Phone"}])"));
    EXPECT_EQ(runTask(subaccounts.getSubaccount("acc1")).size(), 2);
    backend.on("GET", "/subaccount/acc1", FakeAnswer::json(R"([1])"));
    // An element that is not an object fails the whole call; it is not skipped.
    EXPECT_THROW(runTask(subaccounts.getSubaccount("acc1")), TypeError);
}
