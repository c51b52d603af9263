// The split-tunnelling holder against the fake backend, the real application tables and the
// inspector channel answered by a scripted handler.

#include "presentation/bloc/exceptions/exceptions_cubit.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"

#include "data/repositories/exceptions_repository.h"
#include "data/tunnel/tunnel_config_rewrite.h"
#include "engine/engine.h"
#include "windows_app_inspector/windows_app_inspector.h"

#include "exceptions_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <vector>

namespace {

// Runs one cubit against a scripted backend, real tables and a scripted inspector, then compares
// the cubit's state with the repository's combined list, the stored rows and the requests
// received. The fixture prepares the answers but loads nothing, so the tests call loadData before
// they read lists or add entries. Adding goes by the kind selected at that moment, so
// changeOutboundType comes before the add it should affect. Registering a path again in a test
// replaces the fixture's answer for it, and a handler may change the cubit in the middle of a
// request.
struct ExceptionsCubitTest : ExceptionsFixture {
    QStringList combined() const
    {
        QStringList out;
        for (const auto& e : repository->exceptionList()) {
            // An application replaces this whole prefix, while a domain only appends its kind to
            // it. Services show no kind, which gives "domain direct a.com" but plain "service
            // youtube".
            QString kind = dynamic_cast<const ServiceExceptionModel*>(e.get()) ? QStringLiteral("service") : QStringLiteral("domain");
            if (const auto* a = dynamic_cast<const AppExceptionModel*>(e.get()))
                kind = QStringLiteral("app ") + exceptionOutboundTypeName(a->outbound());
            else if (const auto* d = dynamic_cast<const DomainExceptionModel*>(e.get()))
                kind += QStringLiteral(" ") + exceptionOutboundTypeName(d->outbound());
            out << kind + QStringLiteral(" ") + e->name();
        }
        return out;
    }
    // Reads the database table rather than the cubit's state, so a test can tell what was written
    // from what is merely shown.
    QStringList stored(ExceptionOutboundType kind) { return names(runTask(repository->getSavedApps(kind))); }
    ExceptionsCubit& c() { return *cubit; }
};

TEST_F(ExceptionsCubitTest, LoadedListsAvailabilityAndSearch)
{
    // Saved before loading so that the load finds it. Both spellings differ in case from the
    // running firefox.exe, and the kind differs from the selected direct; Firefox must still drop
    // out of the applications on offer.
    runTask(appsDb->saveAppException(app("FireFox.exe", "FIREFOX", ExceptionOutboundType::proxy), ExceptionOutboundType::proxy));
    runTask(c().loadData());

    // The inspector answers Zed, Firefox, chrome. The expected order is by character code, where
    // capitals come first: F is 70, Z is 90, c is 99.
    EXPECT_EQ(names(c().state().runningProcessList), (QStringList{"Firefox", "Zed", "chrome"}));
    EXPECT_EQ(names(c().state().proxyAppList), QStringList{"FIREFOX"});
    EXPECT_EQ(names(c().getAvailableServices()), (QStringList{"Netflix", "Spotify"})); // "youtube" is listed already
    EXPECT_EQ(names(c().getAvailableRunningApps()), (QStringList{"Zed", "chrome"}));
    EXPECT_TRUE(c().hasAvailableItemsToAdd());
    EXPECT_EQ(combined(), (QStringList{"domain direct a.com", "service youtube", "app proxy FIREFOX"}));

    struct Row {
        const char* search;
        QStringList services;
        QStringList apps;
    };
    // The search text is trimmed and its case ignored: "  NET " becomes "net" and finds Netflix.
    // "e" occurs in Netflix, Zed and chrome but not in Spotify.
    const std::vector<Row> rows{
        {"", {"Netflix", "Spotify"}, {"Zed", "chrome"}},
        {"  NET ", {"Netflix"}, {}},
        {"e", {"Netflix"}, {"Zed", "chrome"}},
        {"fire", {}, {}}, // listed under the other kind: not offered
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.search);
        c().searchController().setText(QString::fromUtf8(row.search));
        EXPECT_EQ(names(c().getFilteredServices()), row.services);
        EXPECT_EQ(names(c().getFilteredApps()), row.apps);
    }

    // Ticking and unticking leaves the ticks as they were; executables match in any case.
    const ServiceExceptionModel netflix = c().getAvailableServices()[0];
    // The second argument says whether the item is ticked now: false adds it, true removes it. The
    // last search, "fire", is still set here, but getAvailableServices ignores it, so its first
    // entry is Netflix.
    c().toggleServiceIsSelected(netflix, false);
    c().toggleServiceIsSelected(app("zed.exe", "Zed"), false);
    EXPECT_EQ(names(c().state().addedServices), QStringList{"Netflix"});
    c().toggleServiceIsSelected(netflix, true);
    c().toggleServiceIsSelected(app("ZED.EXE", "Zed"), true);
    EXPECT_TRUE(c().state().addedServices.isEmpty());
    EXPECT_TRUE(c().state().addedApps.isEmpty());
}

TEST_F(ExceptionsCubitTest, TheCombinedListRoutesAnAppAddedUnderProxyThroughTheProxy)
{
    backend.on("POST", "/app/routing/domains/dev", FakeAnswer::json(R"({"id":8})"));
    backend.on("DELETE", "/app/routing/domains/dev/1", FakeAnswer::json("{}"));
    runTask(c().loadData());
    c().changeOutboundType(ExceptionOutboundType::proxy);
    // The inspector's map has only exe, name and icon, so the proxy kind checked below has to come
    // from the selection made before addApps.
    c().toggleServiceIsSelected(c().state().runningProcessList[1], false); // Zed, as the inspector gives it
    runTask(c().addApps());
    // The model says direct while proxy is selected, and the selection wins: the combined list
    // below holds "domain proxy b.com". An empty result means the add succeeded.
    EXPECT_EQ(runTask(c().addDomain(DomainExceptionModel(0, "b.com", ExceptionOutboundType::direct))), std::nullopt);
    c().changeOutboundType(ExceptionOutboundType::direct);
    runTask(c().deleteItem(c().state().directDomainList[0]));

    EXPECT_EQ(combined(), (QStringList{"domain proxy b.com", "service youtube", "app proxy Zed"}));
    EXPECT_EQ(c().state().proxyAppList[0].outbound(), ExceptionOutboundType::proxy);
    EXPECT_EQ(stored(ExceptionOutboundType::proxy), QStringList{"Zed"});
    EXPECT_EQ(backend.requestsTo("/app/routing/domains/dev/1").size(), 1);

    // The connection controller's rewrite of that list.
    TunnelConfig config = decodeTunnelConfig(QStringLiteral(
        R"({"log":{},"route":{"rules":[]},"outbounds":[{"tag":"direct"},{"tag":"proxy-3"}]})"));
    ConfigRewrite rewrite;
    // Only applications become rules here: the list also holds b.com and youtube, yet the expected
    // route has a single rule.
    rewrite.appRules = appRoutingRules(repository->exceptionList());
    applyConfigRewrite(config, rewrite);
    // The kind proxy is written as the tag found in this configuration, proxy-3. The comparison is
    // on dumped text, so the order of the keys counts as well.
    EXPECT_EQ(QString::fromStdString(config["route"]["rules"].dump()),
              QStringLiteral(R"([{"process_name":["zed.exe","zed"],"outbound":"proxy-3"}])"));
}

// The backend's ids are 64-bit: a delete names the entry the backend listed, never a cut id
// (2^32 + 1 cut to 32 bits is another entry's id, 1).
TEST_F(ExceptionsCubitTest, ADeleteSendsTheWholeIdBack)
{
    struct Row {
        const char* name;
        qint64 id;
    };
    // The first id exceeds the signed 32-bit maximum of 2,147,483,647 and would turn into
    // -1,294,967,296 if cut. The second would stay positive and look like a valid id.
    for (const Row& row : {Row{"past 2^31", 3'000'000'000}, Row{"past 2^32", 4'294'967'297}}) {
        SCOPED_TRACE(row.name);
        const QString id = QString::number(row.id);
        backend.on("GET", "/app/routing/services/dev/direct",
                   FakeAnswer::json(QStringLiteral(R"([{"service":"youtube","id":%1}])").arg(id).toUtf8()));
        backend.on("GET", "/app/routing/domains/dev/direct",
                   FakeAnswer::json(QStringLiteral(R"([{"domain":"a.com","id":%1,"outbound":"direct"}])").arg(id).toUtf8()));
        backend.on("DELETE", "/app/routing/services/dev/" + id, FakeAnswer::json("{}"));
        backend.on("DELETE", "/app/routing/domains/dev/" + id, FakeAnswer::json("{}"));
        // Without this the second row would also collect the deletes sent by the first.
        backend.clearRequests();
        runTask(c().loadData());
        // An assertion that stops the test, because the deletes below index element 0 of both
        // lists.
        ASSERT_EQ(c().state().directServiceList.size(), 1);
        ASSERT_EQ(c().state().directDomainList.size(), 1);
        runTask(c().deleteItem(c().state().directServiceList[0]));
        runTask(c().deleteItem(c().state().directDomainList[0]));

        QStringList deletes;
        for (const FakeRequest& r : backend.requests())
            if (r.method == "DELETE")
                deletes << r.path;
        EXPECT_EQ(deletes, (QStringList{"/app/routing/services/dev/" + id, "/app/routing/domains/dev/" + id}));
        // The GET answers still list both entries, so a reload would bring them back. Empty lists
        // mean the cubit removed them from its own state.
        EXPECT_TRUE(c().state().directServiceList.isEmpty());
        EXPECT_TRUE(c().state().directDomainList.isEmpty());
    }
}

TEST_F(ExceptionsCubitTest, AnAnswerIsFiledUnderTheKindSelectedWhenTheRequestStarted)
{
    runTask(c().loadData());
    // The returned handler runs once the request has reached the backend and before the answer
    // goes out, which is where the switch has to happen. It keeps its own copy of body because the
    // outer call has returned by then.
    const auto switchingTo = [this](const QByteArray& body) {
        return [this, body](const FakeRequest&) {
            c().changeOutboundType(ExceptionOutboundType::proxy); // while the request is on its way
            return FakeAnswer::json(body);
        };
    };
    backend.on("POST", "/app/routing/domains/dev", switchingTo(R"({"id":42})"));
    backend.on("POST", "/app/routing/services/dev", switchingTo(R"({"service_ids":{"Netflix":77}})"));

    runTask(c().addDomain(DomainExceptionModel(0, "c.com", ExceptionOutboundType::direct)));
    EXPECT_EQ(names(c().state().directDomainList), (QStringList{"a.com", "c.com"}));
    // The model was passed in with id 0, so 42 can only come from the answer. A later delete needs
    // that id.
    EXPECT_EQ(c().state().directDomainList[1].id(), 42);
    EXPECT_EQ(c().state().directDomainList[1].outbound(), ExceptionOutboundType::direct);
    EXPECT_TRUE(c().state().proxyDomainList.isEmpty());
    EXPECT_EQ(QJsonDocument::fromJson(backend.requestsTo("/app/routing/domains/dev").last().body).object().value("outbound"), "direct");

    // The domain handler left proxy selected. Going back to direct makes the service request start
    // under direct before its own handler switches again.
    c().changeOutboundType(ExceptionOutboundType::direct);
    c().toggleServiceIsSelected(c().getAvailableServices()[0], false);
    runTask(c().addServices());
    EXPECT_EQ(names(c().state().directServiceList), (QStringList{"youtube", "Netflix"}));
    EXPECT_EQ(c().state().directServiceList[1].id(), 77);
    EXPECT_TRUE(c().state().proxyServiceList.isEmpty());
    EXPECT_TRUE(c().state().addedServices.isEmpty());
}

TEST_F(ExceptionsCubitTest, AFailureHalfWayThroughAnAddLeavesStateAndTableAgreeing)
{
    runTask(c().loadData());
    // The trigger makes SQLite abort the insert of this one executable, and only in the direct
    // table, so a test can choose at which application addApps fails.
    sql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON app_exceptions_direct WHEN NEW.exe = 'firefox.exe' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    for (const AppExceptionModel& running : c().state().runningProcessList)
        c().toggleServiceIsSelected(running, false); // Firefox, Zed, chrome

    // Firefox is ticked first and refused, so nothing is stored and the three ticks stay for
    // another try.
    runTask(c().addApps());
    EXPECT_TRUE(c().state().isError);
    EXPECT_TRUE(logs.contains("exceptions_cubit addApps "));
    EXPECT_TRUE(stored(ExceptionOutboundType::direct).isEmpty());
    EXPECT_EQ(names(c().state().addedApps), (QStringList{"Firefox", "Zed", "chrome"}));

    sql(QStringLiteral("DROP TRIGGER refuse"));
    sql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON app_exceptions_direct WHEN NEW.exe = 'zed.exe' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // Firefox is written, Zed is refused and chrome is not reached. Firefox moves from the ticks
    // to the list although the call failed, so the next try does not insert it again.
    runTask(c().addApps());
    EXPECT_EQ(names(c().state().directAppList), QStringList{"Firefox"});
    EXPECT_EQ(names(c().state().addedApps), (QStringList{"Zed", "chrome"}));

    sql(QStringLiteral("DROP TRIGGER refuse"));
    // Only Zed and chrome are still ticked, so each application ends up listed and stored once.
    // The success also clears the error left by the earlier tries.
    runTask(c().addApps());
    EXPECT_FALSE(c().state().isError);
    EXPECT_EQ(names(c().state().directAppList), (QStringList{"Firefox", "Zed", "chrome"}));
    EXPECT_EQ(stored(ExceptionOutboundType::direct), (QStringList{"Firefox", "Zed", "chrome"}));
    EXPECT_TRUE(c().state().addedApps.isEmpty());
}

TEST_F(ExceptionsCubitTest, FailuresSetTheErrorAndKeepWhatIsTrue)
{
    runTask(c().loadData());

    // Nothing ticked: no request, no error.
    runTask(c().addServices());
    runTask(c().addApps());
    EXPECT_FALSE(c().state().isError);
    EXPECT_TRUE(backend.requestsTo("/app/routing/services/dev").isEmpty());

    struct Row {
        const char* name;
        std::function<QCoro::Task<>()> action;
        const char* logged;
    };
    backend.on("POST", "/app/routing/services/dev", FakeAnswer::json("{}", 500));
    backend.on("DELETE", "/app/routing/domains/dev/direct/clear", FakeAnswer::json("{}", 500));
    backend.on("DELETE", "/app/routing/domains/dev/1", FakeAnswer::json("{}", 500));
    // A tick is needed for the first row below; without one addServices returns before sending a
    // request.
    c().toggleServiceIsSelected(c().getAvailableServices()[0], false);
    pickFail = QStringLiteral("no access");
    // The actions are lambdas, so each task starts, and reads the lists, only when its row runs.
    // The last one is a coroutine that reaches this through its lambda object, which must outlive
    // the task; rows keeps it alive.
    const std::vector<Row> rows{
        {"service add", [this] { return c().addServices(); }, "exceptions_cubit addService "},
        {"delete all domains", [this] { return c().deleteAllDomains(); }, "exceptions_cubit deleteAllDomains "},
        {"delete one domain", [this] { return c().deleteItem(c().state().directDomainList[0]); }, "exceptions_cubit _deleteDomain "},
        {"picked file", [this]() -> QCoro::Task<> { co_await c().addPickedApp(); }, "exceptions_cubit addPickedApp "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared for each row so that the expected log line cannot come from an earlier one.
        logs.log.clearHistory();
        runTask(row.action());
        EXPECT_TRUE(c().state().isError);
        EXPECT_TRUE(logs.contains(QString::fromUtf8(row.logged)));
    }
    EXPECT_EQ(names(c().state().addedServices), QStringList{"Netflix"}); // the ticks stay
    EXPECT_EQ(names(c().state().directDomainList), QStringList{"a.com"});

    // The backend's services are cleared but the local clear fails: the services are shown gone.
    backend.on("DELETE", "/app/routing/services/dev/direct/clear", FakeAnswer::json("{}"));
    runTask(appsDb->saveAppException(app("zed.exe", "Zed"), ExceptionOutboundType::direct));
    runTask(c().loadData());
    // SQLite now refuses writes but still answers reads, so the backend's clear succeeds and the
    // local one fails. It must be switched off again before the next save.
    sql(QStringLiteral("PRAGMA query_only = ON"));
    runTask(c().deleteAllServicesAndApps());
    sql(QStringLiteral("PRAGMA query_only = OFF"));
    EXPECT_TRUE(c().state().isError);
    EXPECT_TRUE(c().state().directServiceList.isEmpty());
    EXPECT_EQ(names(c().state().directAppList), QStringList{"Zed"});

    // The backend cannot be reached: the applications still load, the rest stays as it was.
    runTask(appsDb->saveAppException(app("chrome.exe", "chrome"), ExceptionOutboundType::direct));
    backend.refuse();
    runTask(c().loadData());
    // chrome was saved straight to the table, behind the cubit's back, so seeing it proves that
    // the load read the table despite the refused backend.
    EXPECT_EQ(names(c().state().directAppList), (QStringList{"Zed", "chrome"}));
    EXPECT_EQ(names(c().state().directDomainList), QStringList{"a.com"});
    EXPECT_EQ(c().state().runningProcessList.size(), 3);
    // Services and domains each log their own failure, so the first one does not keep the second
    // from being tried.
    EXPECT_TRUE(logs.contains("exceptions_cubit _getServers error: "));
    EXPECT_TRUE(logs.contains("exceptions_cubit _getDomains error: "));
}

TEST_F(ExceptionsCubitTest, APickedAppCanBeListedTwiceAndOneDeleteRemovesBoth)
{
    runTask(c().loadData());
    // picked is still an empty QVariant here, which counts as a cancel: the result is false, and
    // neither the list nor the error flag changes.
    EXPECT_FALSE(runTask(c().addPickedApp())); // the picker was cancelled
    EXPECT_TRUE(c().state().directAppList.isEmpty());
    EXPECT_FALSE(c().state().isError);

    picked = process("tool.exe", "Tool");
    EXPECT_TRUE(runTask(c().addPickedApp()));
    // Adding the same executable again is accepted and reported as a success, so the list may hold
    // equal entries.
    EXPECT_TRUE(runTask(c().addPickedApp()));
    EXPECT_EQ(names(c().state().directAppList), (QStringList{"Tool", "Tool"}));
    runTask(c().deleteItem(c().state().directAppList[0]));
    EXPECT_TRUE(c().state().directAppList.isEmpty());
    EXPECT_TRUE(stored(ExceptionOutboundType::direct).isEmpty());
    // The combined list is checked too because the routing rules are built from it; a leftover
    // entry there would still be routed.
    EXPECT_FALSE(combined().contains("app direct Tool"));
}

} // namespace
