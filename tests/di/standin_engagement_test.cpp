// The stand-in backend's notifications and rating answers as the client's holders meet them:
// the notification holder on the real repository against the demo data set, and the operator's
// answer to a rating.

#include "data/datasource/remote/app_api.h"
#include "data/datasource/remote/notifications_api.h"
#include "data/repositories/notifications_repository.h"
#include "presentation/bloc/notification/notifications_cubit.h"

#include "repository_fixture.h"
#include "standin_engagement.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

struct StandinEngagementTest : RepositoryFixture {};

// Keeps the list's order, so the comparisons below check the order of the notifications as well as
// which ones came.
QList<qint64> ids(const QList<NotificationModel>& list)
{
    QList<qint64> out;
    for (const NotificationModel& n : list)
        out << n.id;
    return out;
}

TEST_F(StandinEngagementTest, DemoNotificationsEndAndAReadOneDoesNotComeAgain)
{
    QFile data(QStringLiteral(ZANTO_DEMO_DATA));
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    addStandinNotifications(backend, QJsonDocument::fromJson(data.readAll()).object());
    // The id is stored before the holder first asks, because it becomes part of the request path:
    // marking 101 goes to /notifications/demo-device/101.
    runTask(deviceInfo->saveDeviceId(QStringLiteral("demo-device")));
    auto cubit = makeCubit<NotificationsCubit>(
        logs.log, std::make_shared<NotificationsRepository>(logs.log, std::make_shared<NotificationsApi>(client, dio), deviceInfo));
    // One moment serves both reads, so a difference between the two answers comes from the marking
    // and not from the clock.
    const qint64 now = QDateTime::currentSecsSinceEpoch();

    EXPECT_EQ(ids(runTask(cubit->getNotifications(now))), (QList<qint64>{101, 103}));

    runTask(cubit->markNotificationAsRead(101));
    // The second read must not overtake the marking: wait until the backend has received the
    // request for 101, then ask again.
    ASSERT_TRUE(waitUntil([&] { return !backend.requestsTo(QStringLiteral("/notifications/demo-device/101")).isEmpty(); }));
    EXPECT_EQ(ids(runTask(cubit->getNotifications(now))), (QList<qint64>{103}));
}

TEST_F(StandinEngagementTest, TheFaqAnswersInTheAskedLanguage)
{
    QFile data(QStringLiteral(ZANTO_DEMO_DATA));
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    const QJsonObject demo = QJsonDocument::fromJson(data.readAll()).object();
    addStandinFaq(backend, demo);
    AppApi api(client, dio, std::make_shared<DownloadClient>(), httpClientFactory(HttpClientRole::speedtest));
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("ru")}) {
        SCOPED_TRACE(language.toStdString());
        const QJsonArray expected = demo.value("faq").toObject().value(language).toArray();
        const QList<FAQModel> entries = runTask(api.getFAQList(language));
        ASSERT_EQ(entries.size(), expected.size());
        // A language absent from the demo data gives an empty array, and 0 entries would equal 0
        // expected; this check stops that from passing and guards the first() calls below.
        ASSERT_FALSE(entries.isEmpty());
        EXPECT_EQ(entries.first().question, expected.first().toObject().value("question").toString());
    }
}

TEST_F(StandinEngagementTest, TheOperatorAnswersRatingsOnly)
{
    EXPECT_TRUE(standinRatingReply(QStringLiteral("Оценка: 3\nslow at night"))->contains(QStringLiteral("3 of 5")));
    // A rating of 0 is still a rating and gets an answer; only a message without a rating gives
    // nullopt.
    EXPECT_TRUE(standinRatingReply(QStringLiteral("Оценка: 0\nToo expensive")).has_value());
    EXPECT_EQ(standinRatingReply(QStringLiteral("The connection drops")), std::nullopt);
}

} // namespace
