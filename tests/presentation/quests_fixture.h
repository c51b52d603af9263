#pragma once
// The quests screens on real holders and repositories: the fake backend answers the quests
// routes, the subscription (with its quests information) and the help desk; the router's popup
// host on a shown window; the share-target popup, and the link service on a recording URL
// launcher, among the window's holders; a test clock for every wait of the quests.

#include "fake_launcher.h"
#include "purchase_screens_fixture.h"

#include "core/utils/logging/logger.h"
#include "core/utils/platform/link_service.h"
#include "data/datasource/local/prefs/chat_storage.h"
#include "data/datasource/remote/chat_api.h"
#include "data/datasource/remote/http/http_clients.h"
#include "data/datasource/remote/quests_api.h"
#include "data/repositories/chat_repository.h"
#include "data/repositories/quests_repository.h"
#include "foundation/core/clock.h"
#include "foundation/crash/crash_reporter.h"
#include "presentation/bloc/quests/quests_cubit.h"
#include "presentation/common_widgets/popups/share_source_popup.h"
#include "presentation/screens/quests/wheel_of_fortune.h"

inline QJsonObject questItemJson(const QString& type, const QString& callback, const QString& en, const QString& ru)
{
    return {{"quest_type", type}, {"callback", callback}, {"description_en", en}, {"description_ru", ru}};
}

// Four items: a discount, a free day, nothing, a second discount.
inline QJsonArray questItems(bool withNothing = true)
{
    QJsonArray items{questItemJson("discount", "d10", "Discount 10%", "Скидка 10%"),
                     questItemJson("extension", "e1", "Subscription 1 day", "Подписка 1 день")};
    if (withNothing)
        items.append(questItemJson("nothing", "nothing", "Try tomorrow", "Попробуйте завтра"));
    items.append(questItemJson("discount", "d20", "Discount 20%", "Скидка 20%"));
    return items;
}

inline QByteArray rollAnswer(const QString& status, const QJsonObject& prize)
{
    QJsonObject o{{"prize", prize}};
    if (!status.isEmpty())
        o.insert("status", status);
    return QJsonDocument(o).toJson();
}

struct QuestsInfoFields {
    bool roll = true;
    std::optional<qint64> rollTime;
    int days = 2;
    bool challenges = true;
};

struct QuestsFixture : PurchaseScreensFixture {
    ManualClock clock;
    CrashReporter crash; // never started
    std::shared_ptr<QuestsRepository> questsRepository;
    std::shared_ptr<ChatRepository> chat;
    std::shared_ptr<QuestsCubit> quests;
    std::shared_ptr<ShareService> sharing;
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
    std::shared_ptr<LinkService> links;
    static inline const QString kContacts = QStringLiteral("/public/api/v1/inboxes/inbox0/contacts");

    void SetUp() override
    {
        Clock::set(&clock); // before the holders are made: they take the clock they are handed
        PurchaseScreensFixture::SetUp();
        questsRepository = std::make_shared<QuestsRepository>(std::make_shared<QuestsApi>(client, dio), repos->deviceInfo);
        auto logger = std::make_shared<Logger>(logs.log, program, Logger::Identity{}, &crash);
        chat = std::make_shared<ChatRepository>(logs.log, std::make_shared<ChatApi>(logs.log, clock, std::make_shared<HelpDeskClient>(), backend.origin() + "/", "inbox0"),
                                                std::make_shared<ChatStorage>(store), repos->deviceInfo, logger);
        quests = freshQuests();
        holders.replace<QuestsCubit>(quests);
        links = std::make_shared<LinkService>(launcher, logs.log);
        holders.replace<LinkService>(links);
        sharing = std::make_shared<ShareService>(
            popupHost, [this](const ShareRequest& r) { return new DesktopSelectShareSourcePopup(r, launcher, &logs.log); });
        holders.replace<ShareService>(sharing);
        backend.on("GET", "/payment/plans", FakeAnswer::json("[]"));
        answerHelpDesk();
    }
    void TearDown() override
    {
        // Every wait still pending ends, so no coroutine is left suspended.
        clock.advanceMs(24 * 3600 * 1000);
        settle();
        quests->close();
        PurchaseScreensFixture::TearDown();
        quests.reset();
        Clock::set(nullptr);
    }

    // A new holder on the same repositories, as a new window would make.
    std::shared_ptr<QuestsCubit> freshQuests() { return makeCubit<QuestsCubit>(logs.log, Clock::current(), questsRepository, chat); }

    void answerItems(const QJsonArray& items = questItems())
    {
        backend.on("GET", "/quests/available", FakeAnswer::json(QJsonDocument(items).toJson()));
        runTask(quests->init());
    }
    // The subscription with its quests information, loaded as at the start.
    void loadQuestsInfo(const QuestsInfoFields& f, qint64 serverTime = 1'799'000'000)
    {
        // A reload still on its way would put its copy of the local quests changes back.
        EXPECT_TRUE(waitUntil([&] { return subscription->state().status != SubscriptionInfoStatus::loading; }));
        QJsonObject info{{"roll_available", f.roll}, {"roll_days", f.days}, {"feedback_available", f.challenges},
                         {"share_available", f.challenges}, {"likes_available", f.challenges},
                         {"google_maps_available", f.challenges}, {"yandex_maps_available", f.challenges},
                         {"tg_subscribe_available", f.challenges}};
        if (f.rollTime)
            info.insert("roll_time", *f.rollTime);
        QJsonObject answer = QJsonDocument::fromJson(subscriptionAnswer({.serverTime = serverTime})).object();
        answer.insert("quests", info);
        backend.on("GET", "/subscription/*", FakeAnswer::json(QJsonDocument(answer).toJson()));
        runTask(subscription->initializeActualSubscriptionInfo(true));
    }
    void answerHelpDesk()
    {
        backend.on("POST", kContacts, FakeAnswer::json(R"({"source_id":"src-1","pubsub_token":"tok-1"})"));
        backend.on("POST", kContacts + "/src-1/conversations", FakeAnswer::json(R"({"id":42,"messages":[]})"));
        backend.on("POST", kContacts + "/src-1/conversations/42/messages", FakeAnswer::json("{}"));
    }
    QList<FakeRequest> claims() const
    {
        QList<FakeRequest> out;
        for (const FakeRequest& r : backend.requests())
            if (r.method == "POST" && r.path.startsWith("/quests/claim/"))
                out << r;
        return out;
    }
    WheelHolders wheelHolders() { return {quests, subscription, purchase, discount, popupHost, sharing, &clock}; }
};
