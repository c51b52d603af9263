#pragma once
// The REST clients against the fake backend: a shared client without interceptors, DioService
// on a language repository, and the API domain pointed at the fake.

#include "async_test.h"
#include "fake_backend.h"
#include "log_capture.h"

#include "core/utils/constant/api_constant.h"
#include "data/datasource/remote/http/dio_service.h"
#include "data/repositories/language_repository.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/timings.h"
#include "foundation/http/http_client.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

struct RemoteFixture : ::testing::Test {
    LogCapture capture;
    FakeBackend backend;
    std::shared_ptr<LanguageRepository> language = std::make_shared<LanguageRepository>();
    std::shared_ptr<DioService> dio = std::make_shared<DioService>([this] { return language->languageCode(); }, capture.log);
    std::shared_ptr<HttpClient> client = std::make_shared<HttpClient>();

    void SetUp() override { ApiConstant::setBaseApiUrl(backend.origin()); }
    void TearDown() override
    {
        ApiConstant::resetForTests();
        Timings::reset();
    }
};

// What a call ended with: "ok", "dio <status> <detail>", or the failure's text.
template <typename T>
QString outcomeOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
        return QStringLiteral("ok");
    } catch (const DioErrorModel& e) {
        return QStringLiteral("dio %1 %2").arg(e.statusCode).arg(e.detail);
    } catch (const AppError& e) {
        return e.text();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

inline QJsonValue jsonOf(const QByteArray& body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isObject())
        return doc.object();
    if (doc.isArray())
        return doc.array();
    return QJsonValue(QJsonValue::Undefined);
}

// One endpoint: how to call it, what the fake must see, and what a 2xx other than 200 raises.
struct EndpointCase {
    const char* name;
    std::function<QCoro::Task<>()> call;
    QString method;
    QString route;  // the decoded path the fake routes on
    QString target; // path and encoded query exactly as sent
    QByteArray okBody;
    QByteArray contentType = "application/json";
    std::optional<QByteArray> requestBody; // JSON compared as values; raw otherwise
    QList<QPair<QString, QByteArray>> headers;
    QString otherStatusText; // the text of the failure for status 201
};

// For each case: 200 gives the exact request and success, 201 the plain error, 500 the mapped
// DioErrorModel with the server's detail.
inline void checkEndpoints(FakeBackend& backend, const std::vector<EndpointCase>& cases)
{
    for (const EndpointCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int status : {200, 201, 500}) {
            SCOPED_TRACE(status);
            backend.clearRequests();
            FakeAnswer answer;
            answer.status = status;
            answer.contentType = status == 500 ? QByteArray("application/json") : c.contentType;
            answer.body = status == 500 ? QByteArray(R"({"detail":"boom"})") : c.okBody;
            backend.on(c.method, c.route, answer);
            const QString outcome = outcomeOf(c.call());
            ASSERT_EQ(backend.requests().size(), 1);
            const FakeRequest& r = backend.requests().first();
            if (status == 200) {
                EXPECT_EQ(outcome, QStringLiteral("ok"));
                EXPECT_EQ(r.method, c.method);
                EXPECT_EQ(r.target, c.target);
                if (c.requestBody) {
                    const QJsonValue expected = jsonOf(*c.requestBody);
                    if (expected.isUndefined())
                        EXPECT_EQ(r.body, *c.requestBody);
                    else
                        EXPECT_EQ(jsonOf(r.body), expected) << r.body.toStdString();
                } else {
                    EXPECT_TRUE(r.body.isEmpty()) << r.body.toStdString();
                }
                for (const auto& [name, value] : c.headers)
                    EXPECT_EQ(r.headers.value(name), value) << name.toStdString();
            } else if (status == 201) {
                EXPECT_EQ(outcome, c.otherStatusText);
            } else {
                EXPECT_EQ(outcome, QStringLiteral("dio 500 boom"));
            }
        }
    }
}
