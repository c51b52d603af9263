#pragma once
// The app-wide holders on real repositories: the fake backend answers the subscription, traffic
// and device routes a test scripts, the tables live in a temp program folder and the storages
// on a temp preference file.

#include "holder_repositories.h"
#include "repository_fixture.h"

#include "data/models/server_model.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

// One server of a subscription answer; the icon names a flag of the assets (de, nl, fr).
inline QJsonObject serverJson(const QString& name, qint64 speed, const QString& type = QStringLiteral("simple"),
                              const QString& flag = QStringLiteral("de"), const QJsonObject& translations = {})
{
    QJsonObject o{{"name", name}, {"location", name.toLower()}, {"ip", "10.0.0.1"}, {"distance", 1}, {"speed", speed},
                  {"server_type", type}, {"icon", "https://cdn.example/flags/" + flag + ".svg"}, {"is_available", true}};
    if (!translations.isEmpty())
        o.insert("name_translations", translations);
    return o;
}

// The plan's name in both languages as the backend names the plan of that callback
// ("premium30days": Premium / Премиум).
inline QJsonObject planNameJson(const QString& callback)
{
    if (callback.startsWith(QLatin1String("legend")))
        return {{"en", "Legend"}, {"ru", "Легенда"}};
    if (callback.startsWith(QLatin1String("premium")))
        return {{"en", "Premium"}, {"ru", "Премиум"}};
    return {{"en", "Base"}, {"ru", "Базовый"}};
}

// Whether the catalogue holds the server of that name and marks it available.
inline bool isListedAvailable(const QList<ServerModel>& catalogue, const QString& name)
{
    return std::any_of(catalogue.begin(), catalogue.end(), [&](const ServerModel& s) { return s.name == name && s.isAvailable; });
}

struct SubscriptionAnswerFields {
    QString status = QStringLiteral("active");
    qint64 expDate = 1'800'000'000;
    qint64 serverTime = 1'799'000'000;
    std::optional<QString> planCallback = QStringLiteral("premium30days");
    qint64 period = 30;
    QJsonArray servers;
    bool acceptedTos = false;
    bool discount = false;
    std::optional<qint64> rollTime;
};

inline QByteArray subscriptionAnswer(const SubscriptionAnswerFields& a)
{
    QJsonObject o{{"id", 7},           {"status", a.status},         {"exp_date", a.expDate},
                  {"server_time", a.serverTime}, {"applied_promocode", false}, {"servers", a.servers},
                  {"accepted_tos", a.acceptedTos}, {"discounted_price_available", a.discount}};
    if (a.planCallback)
        o.insert("plan", QJsonObject{{"name", planNameJson(*a.planCallback)}, {"callback", *a.planCallback},
                                     {"period", a.period}, {"price", 499}});
    if (a.rollTime)
        o.insert("quests", QJsonObject{{"roll_time", *a.rollTime}, {"roll_available", true}});
    return QJsonDocument(o).toJson();
}

struct HolderFixture : RepositoryFixture {
    std::unique_ptr<HolderRepositories> repos;

    void SetUp() override
    {
        RepositoryFixture::SetUp();
        repos = std::make_unique<HolderRepositories>(logs.log, program, store, client, dio);
    }
    void TearDown() override
    {
        endStartedWork();
        repos.reset();
        RepositoryFixture::TearDown();
    }

    // The subscription route of the current user id (the device id unless an account is stored).
    QString subscriptionPath() const { return QStringLiteral("/subscription/") + runTask(repos->deviceInfo->getUserId()); }
    void answerSubscription(const SubscriptionAnswerFields& a, int status = 200)
    {
        backend.on("GET", "/subscription/*", FakeAnswer::json(subscriptionAnswer(a), status));
    }
};
