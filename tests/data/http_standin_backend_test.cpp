// The stand-in backend program serves answers the client's models read, and the demo build
// configuration points the client at it.

#include "core/utils/constant/api_constant.h"
#include "data/models/config_model.h"
#include "data/models/subscription_info_model.h"
#include "data/models/traffic_info_model.h"
#include "foundation/http/http_client.h"
#include "async_test.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

struct StandinProcess {
    QProcess process;
    QString origin;

    StandinProcess()
    {
        process.start(QStringLiteral(ZANTO_STANDIN_BACKEND_BINARY), {QStringLiteral("--port"), QStringLiteral("0")});
        waitUntil([this] { return process.canReadLine() || process.state() == QProcess::NotRunning; });
        const QString line = QString::fromUtf8(process.readLine()).trimmed();
        const QString prefix = QStringLiteral("stand-in backend listening on ");
        if (line.startsWith(prefix))
            origin = line.mid(prefix.size());
    }
    ~StandinProcess()
    {
        process.kill();
        process.waitForFinished();
    }
};

HttpResponse get(HttpClient& client, const QString& url) { return runTask(client.send(HttpRequest::get(QUrl(url)))); }

} // namespace

TEST(StandinBackendTest, ServesTheDemoDataSetInTheShapesTheClientReads)
{
    StandinProcess standin;
    ASSERT_FALSE(standin.origin.isEmpty());
    HttpClient client;
    const QString o = standin.origin;

    EXPECT_EQ(get(client, o + "/healthcheck").statusCode, 200);

    const SubscriptionInfoModel subscription = SubscriptionInfoModel::fromJson(get(client, o + "/subscription/dev_1?platform=windows").jsonObject());
    ASSERT_TRUE(subscription.servers.has_value());
    EXPECT_EQ(subscription.servers->size(), 3);
    EXPECT_GT(subscription.expDate, subscription.serverTime);

    TrafficInfoModel::fromJson(get(client, o + "/used-data/dev_1?wl=0").jsonObject());
    for (const QJsonValue& test : get(client, o + "/connectivity-check/available-tests?version=v2").jsonObject().value("singbox").toArray())
        ConfigModel::fromJson(test.toObject());

    // Configurations: one as text for a server, and the list with one per server's location.
    const HttpResponse config = get(client, o + "/credentials/dev_1/nl-ams?format=singbox-json-v2");
    ASSERT_TRUE(config.isText());
    EXPECT_TRUE(QJsonDocument::fromJson(config.text().toUtf8()).object().contains("outbounds"));
    QStringList tags;
    for (const QJsonValue& c : get(client, o + "/xray-subscription/dev_1?format=singbox-json-v2").jsonArray())
        tags << c.toObject().value("outbounds").toArray().first().toObject().value("tag").toString();
    QStringList locations;
    for (const ServerModel& s : *subscription.servers)
        locations << s.location;
    EXPECT_EQ(tags, locations);

    // It reports each request on its console.
    QByteArray console;
    EXPECT_TRUE(waitUntil([&] {
        console += standin.process.readAllStandardOutput();
        return console.contains("GET /xray-subscription/dev_1");
    })) << console.toStdString();
}

TEST(StandinBackendTest, DemoConfigurationPointsEveryMirrorAtTheStandin)
{
    QFile f(QStringLiteral(ZANTO_DEMO_BUILD_CONFIG));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ApiConstant::resetForTests();
    ApiConstant::initSecrets(f.readAll());
    for (const QString& d : ApiConstant::defaultDomains())
        EXPECT_EQ(d, "http://127.0.0.1:47811");
    EXPECT_FALSE(ApiConstant::secrets().contains("TELEGRAM_BOT_TOKEN"));
    ApiConstant::resetForTests();
}
