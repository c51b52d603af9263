// The request pattern of the REST clients and the error mapping, end to end against the fake
// backend through the shared client's interceptors.

#include "core/utils/constant/api_constant.h"
#include "data/datasource/remote/http/logging_interceptor.h"
#include "data/datasource/remote/http/api_url.h"
#include "data/datasource/remote/http/dio_service.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/repositories/language_repository.h"
#include "foundation/core/clock.h"
#include "async_test.h"
#include "fake_backend.h"
#include "log_capture.h"
#include "temp_folders.h"

#include <gtest/gtest.h>

namespace {

// Members are built in this order and destroyed in reverse: the store needs the temp folder, the
// repository needs the store, and dio reads the repository and the capture. The client is
// destroyed first, while the backend and the log it uses still exist.
struct DioFixture : ::testing::Test {
    TempFolders temp;
    LogCapture capture;
    FakeBackend backend;
    std::shared_ptr<PreferenceStore> store = PreferenceStore::open(temp.prefs() + "/preferences.json");
    std::shared_ptr<LanguageRepository> language =
        std::make_shared<LanguageRepository>(std::make_shared<LanguageStorage>(store));
    // The language comes through a callback instead of a fixed code, so a test can save another
    // language after dio is built and the mapping picks it up.
    DioService dio{[this] { return language->languageCode(); }, capture.log};
    HttpClient client;

    void SetUp() override
    {
        // The base address is process-wide state that apiUrl() builds on. TearDown clears it, or
        // the next test would start with the origin of a backend that is gone.
        ApiConstant::setBaseApiUrl(backend.origin());
        client.addInterceptor(std::make_shared<LoggingInterceptor>(capture.log, Clock::current()));
    }
    void TearDown() override { ApiConstant::resetForTests(); }

    // Runs one GET /thing through the pattern; gives the text form of what it threw, or "ok".
    QString outcome(std::optional<int>* status = nullptr)
    {
        try {
            HttpResponse r = runTask(dio.request(client, HttpRequest::get(apiUrl({"thing"})), QStringLiteral("thing_api getThing"),
                                                 [](int s) { return QStringLiteral("Unexpected error: %1").arg(s); }));
            return QStringLiteral("ok ") + r.toString();
        } catch (const DioErrorModel& e) {
            // Written for a DioErrorModel alone; after an answer or another AppError the caller's
            // optional keeps the value it had.
            if (status)
                *status = e.statusCode;
            return QStringLiteral("dio ") + e.detail;
        } catch (const AppError& e) {
            return e.text();
        }
    }
};

} // namespace

TEST_F(DioFixture, MapsEveryKindOfAnswer)
{
    struct Case {
        const char* name;
        std::optional<FakeAnswer> answer; // none: the backend refuses the connection
        QString language;
        QString expected;
        // Compared just for rows that expect "dio ..."; the 0 in the 204 and 200 rows is ignored.
        int status;
    };
    // A translations object wins over detail, and a language it lacks does not fall back: en alone
    // for a ru user gives "Unexpected error" with status 0, although the server sent 400. A null
    // translations does fall back and keeps the 409. A detail that is a number or a list, a JSON
    // list and broken JSON lose the server's status too.
    const std::vector<Case> cases{
        {"no answer", std::nullopt, "en", "dio Network error", 0},
        {"text body", FakeAnswer::text("Bad gateway, try later", 502), "en", "dio Bad gateway, try later", 502},
        {"detail", FakeAnswer::json(R"({"detail":"User not found"})", 404), "en", "dio User not found", 404},
        {"translations in ru", FakeAnswer::json(R"({"detail":"Expired","translations":{"en":"Expired","ru":"Истёк"}})", 400), "ru",
         "dio Истёк", 400},
        {"translations in en", FakeAnswer::json(R"({"detail":"x","translations":{"en":"Expired","ru":"Истёк"}})", 400), "en",
         "dio Expired", 400},
        {"translations lack the language", FakeAnswer::json(R"({"detail":"Expired","translations":{"en":"Expired"}})", 400), "ru",
         "dio Unexpected error", 0},
        {"null translations fall back to detail", FakeAnswer::json(R"({"detail":"Plain","translations":null})", 409), "ru",
         "dio Plain", 409},
        {"detail is a number", FakeAnswer::json(R"({"detail":42})", 422), "en", "dio Unexpected error", 0},
        {"detail is a list", FakeAnswer::json(R"({"detail":[{"msg":"bad"}]})", 422), "en", "dio Unexpected error", 0},
        {"body is a JSON list", FakeAnswer::json(R"(["x"])", 500), "en", "dio Unexpected error", 0},
        {"broken JSON", FakeAnswer::json("{oops", 500), "en", "dio Unexpected error", 0},
        {"another 2xx", FakeAnswer::json("{}", 204), "en", "Exception: Unexpected error: 204", 0},
        {"200", FakeAnswer::json(R"({"a":1})"), "en", R"(ok {"a":1})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.answer) {
            // The refusing row leaves the backend closed, so it must listen again before the next
            // row; on() then replaces the previous row's answer.
            backend.listen();
            backend.on("GET", "/thing", *c.answer);
        } else {
            backend.refuse();
        }
        runTask(language->saveLanguageCode(c.language)); // visible to the mapping before its write ends
        std::optional<int> status;
        EXPECT_EQ(outcome(&status), c.expected);
        if (c.expected.startsWith("dio ")) {
            // An empty optional is not equal to 0, so a row expecting 0 still demands a
            // DioErrorModel that carries 0.
            EXPECT_EQ(status, c.status);
        }
    }
}

TEST_F(DioFixture, LogsTheContextAndTheFailureButNotCredentialAnswers)
{
    // The answer echoes the code back as input, so the secret travels in both directions. Its
    // detail is a list, hence the mapped "Unexpected error" with 0.
    backend.on("POST", "/auth/verify", FakeAnswer::json(R"({"detail":[{"loc":["body","token"],"input":"483920"}]})", 422));
    try {
        runTask(dio.request(client, HttpRequest::post(apiUrl({"auth", "verify"})).withJson(QJsonObject{{"email", "u@mail.example"}, {"token", 483920}}),
                            QStringLiteral("auth_api verifyUserCode error:")));
        ADD_FAILURE();
    } catch (const DioErrorModel& e) {
        EXPECT_EQ(e, DioErrorModel("Unexpected error", 0));
    }
    // The log keeps the real status 422, which the caller's model has replaced with 0.
    EXPECT_TRUE(capture.contains("auth_api verifyUserCode error: HttpError [badResponse]: the server answered with status 422"));
    for (const QString& m : capture.messages()) {
        EXPECT_FALSE(m.contains("483920")) << m.toStdString();
        EXPECT_FALSE(m.contains("u@mail.example")) << m.toStdString();
    }
}

TEST(ApiUrlTest, EncodesEverySegmentAndValue)
{
    ApiConstant::setBaseApiUrl("https://api.example");
    EXPECT_EQ(apiUrl({"subscription", "dev_1"}, {{"platform", "windows"}}).toString(QUrl::FullyEncoded),
              "https://api.example/subscription/dev_1?platform=windows");
    // A slash inside a segment becomes %2F, so "a/../b" stays one segment and cannot climb the
    // path. In a value, & and = become %26 and %3D, so the sni text cannot add a second port
    // parameter.
    EXPECT_EQ(apiUrl({"credentials", "a/../b", "nl 1"}, {{"sni", "x&port=1"}, {"port", "443"}}).toString(QUrl::FullyEncoded),
              "https://api.example/credentials/a%2F..%2Fb/nl%201?sni=x%26port%3D1&port=443");
    EXPECT_EQ(apiUrl({"faq"}, {{"language", "ru"}, {"q", "a+b#c"}}).toString(QUrl::FullyEncoded),
              "https://api.example/faq?language=ru&q=a%2Bb%23c");
    // There is no fixture here to reset the shared address, so the test does it itself.
    ApiConstant::resetForTests();
}

TEST_F(DioFixture, AnAnswerOverTheBoundFailsWithoutItsBody)
{
    // Two brackets and two quotes put the body 4 bytes over the bound while it stays valid JSON,
    // so its size is what makes it fail.
    const QByteArray big = "[\"" + QByteArray(DioService::kMaxAnswerBytes, 'x') + "\"]";
    backend.on("GET", "/thing", FakeAnswer::json(big));
    EXPECT_TRUE(outcome().startsWith("dio ")) << outcome().toStdString();
    EXPECT_TRUE(capture.contains(QStringLiteral("thing_api getThing HttpError [unknown]: the answer is larger than %1 bytes")
                                     .arg(DioService::kMaxAnswerBytes)));
}
