/*
 * Checks how the server holder turns the cached and the freshly fetched server lists into one
 * state: sorted list, filtered list, best server and chosen server. The ordering functions are
 * tested first on plain rows. The holder tests then script the fake backend and the cache, run a
 * load or a selection to its end, and compare the state, the recorded emits and what was stored.
 * cacheSubscription itself goes through the backend's answer, so a test calls it before it sets
 * the answer for the fresh pass.
 */
#include "holder_fixture.h"

#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/server/server_order.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"

#include "data/datasource/local/prefs/language_storage.h"
#include "foundation/core/clock.h"

#include <QScopeGuard>

namespace {

ServerModel rankedServer(const QString& name, qint64 speed, bool available = true)
{
    ServerModel s;
    s.name = name;
    s.speed = speed;
    s.isAvailable = available;
    return s;
}

QStringList names(const QList<ServerModel>& servers)
{
    QStringList out;
    for (const ServerModel& s : servers)
        out << s.name;
    return out;
}

// Derives three results from one list: the order by falling speed, the best server as the first
// available in that order, and the full list with the chosen server moved to the front.
TEST(ServerOrder, SpeedOrderBestServerAndFullList)
{
    struct Row {
        const char* name;
        QList<ServerModel> servers;
        std::optional<QString> chosen;
        QStringList order;
        std::optional<QString> best;
        QStringList full;
    };
    // By speed: fast 9, then a and b with 5 each in name order, then slow 1. `fast` is
    // unavailable, so the best server is `a`. Choosing `slow` moves it to the front and leaves the
    // rest in order: slow, fast, a, b.
    const QList<ServerModel> mixed{rankedServer("b", 5), rankedServer("a", 5), rankedServer("fast", 9, false), rankedServer("slow", 1)};
    const std::vector<Row> rows{
        {"speed tie by name, first available is best", mixed, std::nullopt, {"fast", "a", "b", "slow"}, "a", {"fast", "a", "b", "slow"}},
        {"choosing the first changes nothing", mixed, "fast", {"fast", "a", "b", "slow"}, "a", {"fast", "a", "b", "slow"}},
        {"choosing another moves it first", mixed, "slow", {"fast", "a", "b", "slow"}, "a", {"slow", "fast", "a", "b"}},
        {"all unavailable: the fastest", {rankedServer("x", 1, false), rankedServer("y", 2, false)}, "x", {"y", "x"}, "y", {"x", "y"}},
        {"upper case sorts before lower case", {rankedServer("b", 1), rankedServer("B", 1)}, std::nullopt, {"B", "b"}, "B", {"B", "b"}},
        {"empty", {}, "x", {}, std::nullopt, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(names(sortedBySpeed(row.servers)), row.order);
        const std::optional<ServerModel> best = bestServer(row.servers);
        EXPECT_EQ(best ? std::optional(best->name) : std::nullopt, row.best);
        // The chosen server is built with speed 0, so it has to be found in the list by name and
        // not by speed. In the empty row the chosen `x` isn't in the list and isn't added to it.
        const std::optional<ServerModel> chosen = row.chosen ? std::optional(rankedServer(*row.chosen, 0)) : std::nullopt;
        EXPECT_EQ(names(fullSortedList(chosen, row.servers)), row.full);
    }
}

struct ServerCubitTest : HolderFixture {
    ManualClock clock; // the time of a selection
    std::shared_ptr<ServerCubit> cubit;
    QList<ServerState> emitted;

    void SetUp() override
    {
        HolderFixture::SetUp();
        cubit = makeCubit<ServerCubit>(logs.log, clock, repos->servers, repos->subscriptions, repos->language);
        // transition().next is the state being entered at this emit. The holder itself is the
        // context object, so the connection ends with it.
        QObject::connect(cubit.get(), &CubitBase::stateChanged, cubit.get(), [this] { emitted << cubit->transition().next; });
    }
    void TearDown() override
    {
        // The holder goes first, because it works on the repositories of the base fixture.
        cubit.reset();
        HolderFixture::TearDown();
    }

    void cache(const QList<QJsonObject>& servers)
    {
        QList<ServerModel> rows;
        for (const QJsonObject& s : servers)
            rows << ServerModel::fromJson(s);
        runTask(repos->serversDb->saveServers(runTask(repos->deviceInfo->getUserId()), rows));
    }
    // The subscription the filter reads, cached from an answer.
    void cacheSubscription(const SubscriptionAnswerFields& a)
    {
        answerSubscription(a);
        // Running the request is what fills the cache; answerSubscription alone just sets what the
        // backend will say next.
        runTask(repos->subscriptions->getSubscriptionInfo());
    }
    QList<ServerState> loadedStates() const
    {
        QList<ServerState> out;
        for (const ServerState& s : emitted)
            if (s.status == ServerStatus::loaded)
                out << s;
        return out;
    }
};

// The passes differ in Alpha's speed alone, 5 then 6, with names and order unchanged. Server
// models compare equal by name, so a state compared that way would drop the fresh pass and keep
// the old speed.
TEST_F(ServerCubitTest, CachedThenFreshEmitsBothPassesEvenWhenOnlySpeedsDiffer)
{
    cacheSubscription({.servers = {}});
    cache({serverJson("Alpha", 5), serverJson("Beta", 3)});
    answerSubscription({.servers = {serverJson("Alpha", 6), serverJson("Beta", 3)}});

    runTask(cubit->getServers());

    const QList<ServerState> loaded = loadedStates();
    ASSERT_EQ(loaded.size(), 2); // the closing "loaded" equals the fresh pass and is dropped
    EXPECT_EQ(names(loaded[0].servers), (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(loaded[0].servers[0].speed, 5);
    EXPECT_EQ(loaded[1].servers[0].speed, 6);
    EXPECT_EQ(names(loaded[1].filteredServers), (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(cubit->state().selectedServer->name, "Alpha");
    EXPECT_EQ(cubit->state().bestServer->speed, 6);
    EXPECT_TRUE(cubit->state().isQuickConnectSelected);
    EXPECT_EQ(repos->servers->lastSelectedServer()->speed, 6); // the copy the connection uses
}

// Each row changes one field that the server model's own equality ignores and expects the two
// states to differ all the same.
TEST_F(ServerCubitTest, RecordEqualityCoversWhatATileShows)
{
    ServerState a;
    a.servers = {ServerModel::fromJson(serverJson("Alpha", 5, "simple", "de"))};
    struct Row {
        const char* name;
        std::function<void(ServerModel&)> change;
    };
    const std::vector<Row> rows{
        {"speed", [](ServerModel& s) { s.speed = 9; }},
        {"availability", [](ServerModel& s) { s.isAvailable = false; }},
        {"icon", [](ServerModel& s) { s.icon = "other"; }},
        {"translations", [](ServerModel& s) { s.nameTranslations.insert("ru", "Альфа"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ServerState b = a;
        row.change(b.servers[0]);
        EXPECT_FALSE(a == b);
        EXPECT_TRUE(a.servers[0] == b.servers[0]); // the model's own equality is by name
    }
}

// With quick connect off, the stored server is used if the fresh list has it and it is available.
// Otherwise the best available one, here Fast with speed 9, is chosen, put first and stored in
// place of the old one. Quick connect stays off even then.
TEST_F(ServerCubitTest, RememberedServerIsUsedOnlyWhileAvailable)
{
    struct Row {
        const char* name;
        QString remembered;
        QString expected;
    };
    // On a plan without premium, "Premium" is unavailable.
    const std::vector<Row> rows{
        {"available", "Slow", "Slow"},
        {"now unavailable", "Premium", "Fast"},
        {"no longer offered", "Gone", "Fast"},
    };
    cacheSubscription({.planCallback = QStringLiteral("simple30days")});
    answerSubscription({.planCallback = QStringLiteral("simple30days"),
                        .servers = {serverJson("Fast", 9), serverJson("Slow", 1), serverJson("Premium", 5, "premium")}});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        runTask(repos->servers->saveIsQuickConnectSelected(false));
        runTask(repos->servers->saveLastSelectedServer(ServerModel::fromJson(serverJson(row.remembered, 1))));
        runTask(cubit->getServers());
        EXPECT_EQ(cubit->state().selectedServer->name, row.expected);
        EXPECT_EQ(cubit->state().servers.first().name, row.expected);
        EXPECT_FALSE(cubit->state().isQuickConnectSelected);
        EXPECT_EQ(runTask(repos->servers->getLastSelectedServer())->name, row.expected);
    }
}

TEST_F(ServerCubitTest, FreshFailureKeepsTheCachedListsWithStatusError)
{
    // The cached plan lets the cached pass fill the filtered list, which the failed fresh pass
    // then has to leave alone.
    cacheSubscription({});
    cache({serverJson("Alpha", 5)});
    answerSubscription({}, 500);

    runTask(cubit->getServers());

    EXPECT_EQ(cubit->state().status, ServerStatus::error);
    EXPECT_TRUE(cubit->state().errorMessage && !cubit->state().errorMessage->isEmpty());
    EXPECT_EQ(names(cubit->state().servers), QStringList{"Alpha"});
    EXPECT_EQ(names(cubit->state().filteredServers), QStringList{"Alpha"});
    EXPECT_TRUE(errorLines().last().startsWith("server_cubit initializeServers error: "));
}

// No plan cached: the fresh pass asks for the subscription after the server fetch. When only that
// second request fails, the fresh list, its best server and the choice stay, and the error is the
// plan's alone.
TEST_F(ServerCubitTest, AFailedPlanFetchAfterAGoodServerFetchKeepsTheFreshList)
{
    cache({serverJson("Alpha", 5)});
    // The server list and the plan come from the same path, so the counter tells the requests
    // apart: the first gets the list, later ones a 503. Exactly 2 requests also show that the
    // cached pass asks the backend for nothing.
    int asked = 0;
    // Alpha drops from 5 in the cache to 2 and Gamma arrives with 9, so Gamma in first place
    // proves that the fresh list is shown.
    const QByteArray fresh = subscriptionAnswer({.servers = {serverJson("Alpha", 2), serverJson("Gamma", 9)}});
    backend.on("GET", "/subscription/*", [&asked, fresh](const FakeRequest&) {
        return ++asked == 1 ? FakeAnswer::json(fresh) : FakeAnswer::json(R"({"detail":"plan down"})", 503);
    });

    runTask(cubit->getServers());

    ASSERT_EQ(asked, 2);
    EXPECT_EQ(cubit->state().status, ServerStatus::error);
    ASSERT_TRUE(cubit->state().errorMessage);
    EXPECT_TRUE(cubit->state().errorMessage->contains("plan down")) << cubit->state().errorMessage->toStdString();
    EXPECT_EQ(names(cubit->state().servers), (QStringList{"Gamma", "Alpha"}));
    ASSERT_TRUE(cubit->state().bestServer);
    EXPECT_EQ(cubit->state().bestServer->name, "Gamma");
    ASSERT_TRUE(cubit->state().selectedServer);
    EXPECT_EQ(cubit->state().selectedServer->name, "Gamma");
    EXPECT_EQ(repos->servers->lastSelectedServer()->name, "Gamma");
    EXPECT_TRUE(errorLines().last().startsWith("server_cubit initializeServers error: "));
}

// An empty offer leaves the chosen and the best server in memory as they were, but nothing is
// written to storage for them.
TEST_F(ServerCubitTest, EmptyListsKeepTheChoiceAndStoreNothing)
{
    cacheSubscription({});
    answerSubscription({.servers = {serverJson("Alpha", 5)}});
    runTask(cubit->getServers());
    ASSERT_EQ(cubit->state().selectedServer->name, "Alpha");
    cache({}); // the cached pass finds nothing either
    // Removing the stored server lets the last check tell whether the empty load wrote anything.
    runTask(repos->servers->removeLastSelectedServer());
    answerSubscription({.servers = {}});

    runTask(cubit->getServers());

    EXPECT_EQ(cubit->state().status, ServerStatus::loaded);
    EXPECT_TRUE(cubit->state().servers.isEmpty());
    EXPECT_EQ(cubit->state().selectedServer->name, "Alpha");
    EXPECT_EQ(cubit->state().bestServer->name, "Alpha");
    // A new storage object on the same store reads what is stored, apart from the copy that
    // repos->servers keeps.
    EXPECT_EQ(runTask(SelectedServerStorage(logs.log, store).getLastSelectedServer()), std::nullopt);
}

TEST_F(ServerCubitTest, PlanChipAndSearchFilterByLocalisedLowerCasedTrimmedText)
{
    runTask(repos->language->saveCurrentLanguage("ru"));
    cacheSubscription({});
    answerSubscription({.servers = {serverJson("Finland", 5, "premium", "de", {{"ru", "Финляндия"}}),
                                    serverJson("Finnish", 4, "simple"), serverJson("Germany", 3, "premium")}});
    runTask(cubit->getServers());

    struct Row {
        const char* name;
        PlanCallbackType chip;
        QString text;
        QStringList expected;
        QString query;
    };
    // The simple chip lets all three servers through, the premium chip just the premium ones. With
    // ru as the language Finland is matched by its translation: "  ФиН " becomes "фин", which
    // "финляндия" contains. Finnish has no translation, so "FINN" becomes "finn" and is matched
    // against the plain name.
    const std::vector<Row> rows{
        {"all", PlanCallbackType::simple, "", {"Finland", "Finnish", "Germany"}, ""},
        {"premium chip", PlanCallbackType::premium, "", {"Finland", "Germany"}, ""},
        {"localised name, trimmed and lower-cased", PlanCallbackType::simple, "  ФиН ", {"Finland"}, "фин"},
        {"plain name where no translation", PlanCallbackType::simple, "FINN", {"Finnish"}, "finn"},
        {"chip and text", PlanCallbackType::premium, "ger", {"Germany"}, "ger"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cubit->searchText().setText(row.text);
        cubit->selectPlanType(row.chip);
        ASSERT_TRUE(waitUntil([&] { return names(cubit->state().filteredServers) == row.expected; }));
        EXPECT_EQ(cubit->state().queryText, row.query);
    }

    int unfocus = 0;
    QObject::connect(cubit.get(), &ServerCubit::searchUnfocusRequested, [&] { ++unfocus; });
    // The last row leaves the premium chip and "ger" behind. All three servers come back once the
    // chip is changed and the search text is cleared.
    cubit->selectPlanType(PlanCallbackType::simple);
    cubit->resetSearch();
    ASSERT_TRUE(waitUntil([&] { return cubit->state().filteredServers.size() == 3; }));
    EXPECT_EQ(unfocus, 1);
    EXPECT_TRUE(cubit->searchText().text().isEmpty());
}

TEST_F(ServerCubitTest, ACachedSubscriptionWithoutAPlanLetsTheFreshLoadDecide)
{
    struct Row {
        const char* name;
        bool cachedSubscription;
        std::optional<QString> freshPlan;
        QStringList filtered;
    };
    const std::vector<Row> rows{
        {"no cached subscription, the fresh one has a plan", false, QStringLiteral("simple30days"), {"Alpha"}},
        {"cached without a plan, the fresh one has one", true, QStringLiteral("simple30days"), {"Alpha"}},
        {"still no plan: the empty list, loaded", true, std::nullopt, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own folder, store and repositories, so a plan cached by one row can't
        // reach the next.
        TempFolders folders;
        const auto prefs = PreferenceStore::open(folders.file("prefs.json"));
        // Locals are destroyed in reverse order: the holder and the repositories first, then this
        // flush runs, while the store and its folder still exist.
        const auto flush = qScopeGuard([&] { runTask(prefs->flush()); });
        HolderRepositories fresh(logs.log, folders.program(), prefs, client, dio);
        if (row.cachedSubscription) {
            answerSubscription({.planCallback = std::nullopt});
            runTask(fresh.subscriptions->getSubscriptionInfo());
        }
        runTask(fresh.serversDb->saveServers(runTask(fresh.deviceInfo->getUserId()), {ServerModel::fromJson(serverJson("Alpha", 5))}));
        auto holder = makeCubit<ServerCubit>(logs.log, clock, fresh.servers, fresh.subscriptions, fresh.language);
        QList<ServerState> loaded;
        QObject::connect(holder.get(), &CubitBase::stateChanged, holder.get(), [&] {
            if (holder->transition().next.status == ServerStatus::loaded)
                loaded << holder->transition().next;
        });
        answerSubscription({.planCallback = row.freshPlan, .servers = {serverJson("Alpha", 5)}});

        runTask(holder->getServers());

        // In the last row neither pass finds a plan. The holder still ends as loaded with Alpha in
        // `servers`, and just the filtered list is empty, so a missing plan is no error.
        ASSERT_FALSE(loaded.isEmpty());
        EXPECT_TRUE(loaded.first().filteredServers.isEmpty()); // the cached pass: no plan known
        EXPECT_EQ(holder->state().status, ServerStatus::loaded);
        EXPECT_EQ(names(holder->state().servers), QStringList{"Alpha"});
        EXPECT_EQ(names(holder->state().filteredServers), row.filtered);
    }
}

TEST_F(ServerCubitTest, QuickConnectWithoutABestServerChangesNothingStored)
{
    runTask(repos->servers->saveIsQuickConnectSelected(false));
    runTask(repos->servers->saveLastSelectedServer(ServerModel::fromJson(serverJson("Alpha", 5))));

    // No servers were loaded, so the holder has no best server. The call has to fail without
    // touching the stored quick-connect flag or the stored server.
    runTask(cubit->selectQuickConnect());

    EXPECT_EQ(cubit->state().status, ServerStatus::error);
    EXPECT_FALSE(runTask(repos->servers->getIsQuickConnectSelected()));
    EXPECT_EQ(runTask(SelectedServerStorage(logs.log, store).getLastSelectedServer())->name, "Alpha");
    EXPECT_TRUE(errorLines().last().startsWith("server_cubit selectQuickConnect error: "));
}

TEST_F(ServerCubitTest, SelectionsAndTheOneShotPopupRequest)
{
    // The clock is set globally and points at a fixture member, so the guard below takes it out
    // again on every way out of the test, a failed ASSERT included.
    Clock::set(&clock);
    const auto restore = qScopeGuard([] { Clock::set(nullptr); });
    cacheSubscription({});
    answerSubscription({.servers = {serverJson("Fast", 9), serverJson("Slow", 1), serverJson("whitelist-ch", 2)}});
    runTask(cubit->getServers());
    EXPECT_EQ(names(cubit->state().servers), (QStringList{"Fast", "whitelist-ch", "Slow"}));
    const ServerModel slow = cubit->state().servers.at(2);

    cubit->setUnavailableServerForPopup(slow);
    EXPECT_EQ(cubit->state().unavailableServerForPopup->name, "Slow");
    runTask(cubit->selectServer(slow));
    EXPECT_FALSE(cubit->state().unavailableServerForPopup); // any other change clears it
    EXPECT_EQ(names(cubit->state().servers).first(), "Slow");
    EXPECT_FALSE(cubit->state().isQuickConnectSelected);

    const int before = emitted.size();
    // The 5 ms give lastUpdated a new value. Equal states are dropped, so this time stamp is what
    // makes choosing the same server again a new state.
    clock.advanceMs(5);
    runTask(cubit->selectServer(slow));
    EXPECT_EQ(emitted.size(), before + 1); // the same server again is a new state
    EXPECT_EQ(cubit->state().lastUpdated, clock.nowMs());
    EXPECT_FALSE(runTask(repos->servers->getIsQuickConnectSelected()));

    // No server is given; the second argument sends the choice to whitelist-ch, although Fast is
    // quicker and Slow was selected before.
    runTask(cubit->selectServer(std::nullopt, true));
    EXPECT_EQ(cubit->state().selectedServer->name, "whitelist-ch");

    runTask(cubit->selectQuickConnect());
    EXPECT_EQ(cubit->state().selectedServer->name, "Fast");
    EXPECT_TRUE(cubit->state().isQuickConnectSelected);
    EXPECT_EQ(names(cubit->state().servers).first(), "Fast");
    EXPECT_TRUE(runTask(repos->servers->getIsQuickConnectSelected()));
    EXPECT_EQ(repos->servers->lastSelectedServer()->name, "Fast");

    // With neither a server nor the second argument there is nothing to select, so the holder ends
    // in the error state.
    runTask(cubit->selectServer());
    EXPECT_EQ(cubit->state().status, ServerStatus::error);
    EXPECT_EQ(cubit->state().errorMessage, QStringLiteral("Exception: ") + ServerCubit::kNoServerSelected);
}

} // namespace
