// The health-check race and its fallback chain against loopback mirrors.

#include "http_mirror_fixture.h"

#include <QFile>
#include <QJsonArray>

using RaceTest = MirrorFixture;

TEST_F(RaceTest, FirstMirrorToAnswerWinsAndSlowOrDeadOnesDoNotHoldTheRace)
{
    // Silent and slow mirrors would hold a race that waited for every probe past the test's cap.
    timings().domainRaceTimeout = 600s;
    timings().healthCheckProbeTimeout = 600s;
    const int slow = 600'000; // far behind the winner and the end of the test
    mirror(0).on("GET", "/healthcheck", FakeAnswer::json("{}").delayed(slow));
    mirror(1).on("GET", "/healthcheck", FakeAnswer::text("any body counts"));
    mirror(2).on("GET", "/healthcheck", FakeAnswer::json("{}").delayed(slow));
    mirror(3).on("GET", "/healthcheck", FakeAnswer::json(R"({"detail":"down"})", 500));
    mirror(4).on("GET", "/healthcheck", FakeAnswer::json("{}", 404));
    mirror(5).refuse();
    mirror(6).on("GET", "/healthcheck", FakeAnswer::hanging());
    for (int i = 7; i < 11; ++i)
        mirror(i).on("GET", "/healthcheck", FakeAnswer::json("{}").delayed(slow));

    runTask(service->checkAndSaveBestDomain(), kCapMs);
    EXPECT_EQ(service->currentDomain(), mirror(1).origin());
    EXPECT_EQ(ApiConstant::baseApiUrl(), mirror(1).origin());
    EXPECT_EQ(lastWorking(), mirror(1).origin());
    EXPECT_TRUE(capture.contains("api_domain_service лучший домен = " + mirror(1).origin()));
    EXPECT_TRUE(capture.contains("api_domain_service проверка заняла "));
    EXPECT_EQ(sheetDownloads(), 0);
    // Every mirror that accepts connections was asked.
    EXPECT_TRUE(waitUntil([&] { return mirrorsAsked() == 10; }, kCapMs));

    // Every race makes its own connections, so the next race connects again.
    const int before = mirror(1).connectionCount();
    runTask(service->checkAndSaveBestDomain(), kCapMs);
    EXPECT_GT(mirror(1).connectionCount(), before);

    // The slow and silent probes of both races ended with their race, as slower ones, not as
    // unavailable domains.
    EXPECT_TRUE(waitUntil([] { return HttpClient::transfersRunning() == 0; }, kCapMs));
    for (int i : {0, 2, 6, 7, 8, 9, 10})
        EXPECT_FALSE(capture.contains("api_domain_service недоступный домен = " + mirror(i).origin())) << i;
}

// A probe still running when its race ends is cancelled then: it records nothing into a later
// race, and a mirror whose answer never ends is hung up on.
TEST_F(RaceTest, TheProbesStillRunningWhenTheRaceEndsAreCancelled)
{
    timings().healthCheckProbeTimeout = 600s;
    FakeAnswer endless = FakeAnswer::text(QByteArray(100, 'x'));
    endless.chunkedWithoutLength = true;
    // Mirror 0 wins once mirror 3 has begun to stream.
    mirror(0).on("GET", "/healthcheck", FakeAnswer::json("{}").delayed(300));
    mirror(1).on("GET", "/healthcheck", FakeAnswer::json("{}").delayed(1'000));
    mirror(2).on("GET", "/healthcheck", FakeAnswer::json("{}").delayed(2'500));
    mirror(3).on("GET", "/healthcheck", endless);

    runTask(service->checkAndSaveBestDomain(QStringList{mirror(0).origin(), mirror(1).origin(), mirror(3).origin()}), kCapMs);
    EXPECT_EQ(service->currentDomain(), mirror(0).origin());
    EXPECT_TRUE(waitUntil([] { return HttpClient::transfersRunning() == 0; }, kCapMs));

    // Mirror 1 would have answered in this race, with a smaller time than mirror 2's.
    runTask(service->checkAndSaveBestDomain(QStringList{mirror(2).origin()}), kCapMs);
    EXPECT_EQ(service->currentDomain(), mirror(2).origin());
    EXPECT_EQ(mirror(1).requestsTo("/healthcheck").size(), 1);
}

// A health check's answer is short; a mirror that answers more loses.
TEST_F(RaceTest, AHealthAnswerPastItsBoundFailsItsProbe)
{
    mirror(0).on("GET", "/healthcheck", FakeAnswer::json("\"" + QByteArray(kMaxProbeAnswerBytes, 'x') + "\""));
    mirror(1).on("GET", "/healthcheck", FakeAnswer::json("{}").delayed(300));
    runTask(service->checkAndSaveBestDomain(QStringList{mirror(0).origin(), mirror(1).origin()}), kCapMs);
    EXPECT_EQ(service->currentDomain(), mirror(1).origin());
    EXPECT_TRUE(capture.contains("api_domain_service недоступный домен = " + mirror(0).origin()));
}

TEST(DomainRulesTest, ChoosingAndFallbackAndSheetLines)
{
    DomainTimes times;
    times.record("a", 30.0);
    times.record("b", 20.0);
    times.record("c", 20.0); // equal time, recorded later: wins
    EXPECT_EQ(bestDomain(times), std::optional<QString>("c"));
    times.record("a", 5.0); // a domain that records again keeps its place
    EXPECT_EQ(times.entries().first().first, "a");
    EXPECT_EQ(bestDomain(times), std::optional<QString>("a"));
    EXPECT_EQ(bestDomain(DomainTimes()), std::nullopt);

    const QStringList defaults{"https://m1", "https://m2", "https://last"};
    EXPECT_EQ(fallbackDomain(QString("https://m2"), defaults), "https://m2");
    EXPECT_EQ(fallbackDomain(QString("https://from-sheet"), defaults), "https://last");
    EXPECT_EQ(fallbackDomain(std::nullopt, defaults), "https://last");

    EXPECT_EQ(sheetLines("https://a\r\n\r\nhttps://b\n"), (QStringList{"https://a", "", "https://b", ""}));

    // Each origin once, at most `max`, the rest of the list unread.
    const SheetOrigins taken = sheetOrigins({"https://a", "x", "https://A", " https://a ", "", "x", "https://b", "https://c", "y", "https://d"}, 3);
    EXPECT_EQ(taken.origins, (QStringList{"https://a", "https://b", "https://c"}));
    EXPECT_EQ(taken.rejected, (QStringList{"x", ""}));
    EXPECT_EQ(taken.rejectedCount, 3);
    const SheetOrigins noisy = sheetOrigins(QStringList(10, "bad") + QStringList{"worse", "worst", "https://a"}, 2);
    EXPECT_EQ(noisy.origins, QStringList{"https://a"});
    EXPECT_EQ(noisy.rejected, (QStringList{"bad", "worse"}));
    EXPECT_EQ(noisy.rejectedCount, 12);

    struct Line {
        const char* text;
        const char* origin; // nullptr: dropped
    };
    for (const Line& l : {Line{"https://api.example", "https://api.example"}, Line{"  https://api.example:8443 ", "https://api.example:8443"},
                          Line{"https://API.Example", "https://api.example"}, Line{"http://api.example", nullptr},
                          Line{"https://api.example/", nullptr}, Line{"https://api.example/v1", nullptr},
                          Line{"https://api.example?x=1", nullptr}, Line{"https://api.example#f", nullptr},
                          Line{"https://user@api.example", nullptr}, Line{"", nullptr}, Line{"api.example", nullptr},
                          Line{"ftp://api.example", nullptr}, Line{"https://", nullptr}}) {
        SCOPED_TRACE(l.text);
        const std::optional<QString> got = sheetOrigin(l.text);
        if (l.origin) {
            EXPECT_EQ(got, std::optional<QString>(l.origin));
        } else {
            EXPECT_EQ(got, std::nullopt);
        }
    }
}

// All default mirrors are dead: the cached spreadsheet list, then the download, then the
// fallback domain, each stage once per run.
TEST_F(RaceTest, FallbackChainTriesEachStageOncePerRun)
{
    refuseAllMirrors();
    FakeBackend cachedLive({.tls = FakeTls::trusted});
    cachedLive.on("GET", "/healthcheck", FakeAnswer::json("{}"));
    FakeBackend sheetLive({.tls = FakeTls::trusted});
    sheetLive.on("GET", "/healthcheck", FakeAnswer::json("{}"));
    runTask(domainStorage->saveCachedSheetDomains({cachedLive.origin(), "http://plain.example"}));
    serveSheet(QByteArray("http://evil.example\r\n\r\n") + sheetLive.origin().toUtf8() + "\r\n" + sheetLive.origin().toUtf8() +
               "/path\r\n");

    // 1st race: the cached list is tried first, without a download.
    runTask(service->checkAndSaveBestDomain(), kCapMs);
    EXPECT_EQ(service->currentDomain(), cachedLive.origin());
    EXPECT_EQ(lastWorking(), cachedLive.origin());
    EXPECT_EQ(sheetDownloads(), 0);
    EXPECT_TRUE(capture.contains("строка пропущена, это не https-домен: \"http://plain.example\""));

    // 2nd race: the cache was tried this run, so the list is downloaded; only https origins count.
    cachedLive.refuse();
    runTask(service->checkAndSaveBestDomain(), kCapMs);
    EXPECT_EQ(sheetDownloads(), 1);
    EXPECT_EQ(service->currentDomain(), sheetLive.origin());
    EXPECT_EQ(cachedList(), std::optional<QStringList>(QStringList{sheetLive.origin()}));
    EXPECT_TRUE(capture.contains("строка пропущена, это не https-домен: \"http://evil.example\""));
    EXPECT_EQ(sheetLive.requestsTo("/path").size(), 0);

    // 3rd race: both spreadsheet stages are spent: straight to the fallback domain.
    sheetLive.refuse();
    runTask(service->checkAndSaveBestDomain(), kCapMs);
    EXPECT_EQ(sheetDownloads(), 1);
    EXPECT_TRUE(capture.contains("api_domain_service нет лучшего домена, берем имеющийся домен = " + mirror(10).origin()));
    EXPECT_EQ(service->currentDomain(), mirror(10).origin());
    EXPECT_TRUE(waitUntil([&] { return lastWorking() == mirror(10).origin(); }));
}

// The cached list is the program's own, in its owner-only folder. One in the user's preference
// file, which every program of the user can write (and where older versions kept it), is never
// raced and is removed.
TEST_F(RaceTest, ACachedListInTheUsersPreferencesFileIsNeverRacedAndIsRemoved)
{
    refuseAllMirrors();
    FakeBackend foreign({.tls = FakeTls::trusted});
    foreign.on("GET", "/healthcheck", FakeAnswer::json("{}"));
    FakeBackend sheetLive({.tls = FakeTls::trusted});
    sheetLive.on("GET", "/healthcheck", FakeAnswer::json("{}"));
    serveSheet(sheetLive.origin().toUtf8());
    const QString prefsFile = store->filePath();
    temp.write(prefsFile, QJsonDocument(QJsonObject{{"cached_google_sheet_domains", QJsonArray{foreign.origin()}}}).toJson());
    store = PreferenceStore::open(prefsFile);
    testDomains = std::make_shared<TestDomainStorage>(store);
    makeService();

    // The default mirrors fail, the program's own cache is empty: the list is downloaded.
    runTask(service->checkAndSaveBestDomain(), kCapMs);
    EXPECT_EQ(service->currentDomain(), sheetLive.origin());
    EXPECT_EQ(sheetDownloads(), 1);
    EXPECT_EQ(cachedList(), std::optional<QStringList>(QStringList{sheetLive.origin()}));
    EXPECT_EQ(posixMode(privateFolderOf(temp.program())), 0700);
    EXPECT_EQ(posixMode(domainStorage->cacheFilePath()), 0600);
    EXPECT_TRUE(waitUntil([&] { return !PreferenceStore::open(prefsFile)->contains("cached_google_sheet_domains"); }, kCapMs));

    // The next run races the list the program cached itself, before any download.
    sheetHost.refuse();
    makeService();
    runTask(service->checkAndSaveBestDomain(), kCapMs);
    EXPECT_EQ(service->currentDomain(), sheetLive.origin());
    EXPECT_EQ(sheetDownloads(), 1);
    EXPECT_TRUE(foreign.requestsTo("/healthcheck").isEmpty());
}

TEST_F(RaceTest, EmptyOrMissingSheetEndsInTheFallbackDomain)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> csv; // none: the sheet host is down
        std::optional<QString> stored; // last_working_domain before the race (index of a mirror, or other text)
        int expectedMirror;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"empty sheet", QByteArray(""), std::nullopt, 10, "ошибка проверки: Пустой список доменов"},
        {"sheet of bad lines only", QByteArray("http://a.example\nnot a url\n"), std::nullopt, 10, "ошибка проверки: Пустой список доменов"},
        {"sheet host down, last working mirror kept", std::nullopt, QString("mirror:2"), 2, "ошибка проверки: Пустой список доменов"},
        {"stored spreadsheet domain is ignored", QByteArray(""), QString("https://from-sheet.example"), 10, "ошибка проверки: Пустой список доменов"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        capture.log.clearHistory();
        refuseAllMirrors();
        QFile::remove(domainStorage->cacheFilePath());
        if (c.stored)
            runTask(store->setString(ApiDomainStorage::kLastWorkingDomain,
                                     c.stored->startsWith("mirror:") ? mirror(c.stored->mid(7).toInt()).origin() : *c.stored));
        else
            runTask(store->remove(ApiDomainStorage::kLastWorkingDomain));
        if (c.csv) {
            sheetHost.listen();
            serveSheet(*c.csv);
        } else {
            sheetHost.refuse();
        }
        makeService();

        runTask(service->checkAndSaveBestDomain(), kCapMs);
        EXPECT_EQ(service->currentDomain(), mirror(c.expectedMirror).origin());
        EXPECT_TRUE(capture.contains(QString("api_domain_service ") + c.reason + ", берем имеющийся домен = " +
                                     mirror(c.expectedMirror).origin()));
        EXPECT_TRUE(waitUntil([&] { return lastWorking() == mirror(c.expectedMirror).origin(); }));
    }
}

TEST_F(RaceTest, SheetDownloadFollowsRedirectsAndHasADeadline)
{
    refuseAllMirrors();
    FakeBackend sheetLive({.tls = FakeTls::trusted});
    sheetLive.on("GET", "/healthcheck", FakeAnswer::json("{}"));
    sheetHost.on("GET", "/spreadsheets/d/" + kSheetId + "/export", FakeAnswer::redirect("/published.csv", 307));
    sheetHost.on("GET", "/published.csv", FakeAnswer::text(sheetLive.origin().toUtf8()));
    runTask(service->checkAndSaveBestDomain(), kCapMs);
    EXPECT_EQ(service->currentDomain(), sheetLive.origin());

    // A sheet host that accepts and never answers ends at the deadline, in the fallback.
    timings().sheetDownloadTimeout = 300ms;
    sheetHost.on("GET", "/spreadsheets/d/" + kSheetId + "/export", FakeAnswer::hanging());
    QFile::remove(domainStorage->cacheFilePath());
    makeService();
    runTask(service->checkAndSaveBestDomain(), kCapMs);
    EXPECT_TRUE(capture.contains("api_domain_service _loadGoogleSheetDomains error: нет ответа за 300ms"));
    EXPECT_EQ(service->currentDomain(), mirror(10).origin());
}

// A huge export (the same origin on every line) stops at the size limit and counts as a failed
// download; nothing of it is probed or cached.
TEST_F(RaceTest, SheetLargerThanTheLimitFailsTheDownload)
{
    refuseAllMirrors();
    FakeBackend listed({.tls = FakeTls::trusted});
    listed.on("GET", "/healthcheck", FakeAnswer::json("{}"));
    QByteArray part;
    while (part.size() < 64 * 1024)
        part += listed.origin().toUtf8() + "\r\n";
    struct Case {
        const char* name;
        qint64 announced; // -1: no Content-Length, the export ends with the connection
    };
    for (const Case& c : {Case{"length announced", 160 * part.size()}, Case{"no length", -1}}) {
        SCOPED_TRACE(c.name);
        capture.log.clearHistory();
        FakeAnswer answer = FakeAnswer::text({});
        answer.parts = QList<QByteArray>(160, part); // 10 MiB
        answer.partDelayMs = 2;
        answer.announcedLength = c.announced;
        serveSheet(answer);
        makeService();

        runTask(service->checkAndSaveBestDomain(), kCapMs);
        EXPECT_TRUE(capture.contains("api_domain_service _loadGoogleSheetDomains error: HttpError [unknown]: the answer is larger than 1048576 bytes"));
        EXPECT_TRUE(capture.contains("api_domain_service ошибка проверки: Пустой список доменов, берем имеющийся домен = " + mirror(10).origin()));
        EXPECT_EQ(service->currentDomain(), mirror(10).origin());
        EXPECT_EQ(listed.requestsTo("/healthcheck").size(), 0);
        EXPECT_EQ(cachedList(), std::nullopt);
    }
}

// A long list is raced on its first 50 distinct origins; each is asked once.
TEST_F(RaceTest, SheetOriginsAreRacedOnceEachAndAtMostFifty)
{
    refuseAllMirrors();
    FakeBackend dead;
    dead.refuse();
    FakeBackend fiftieth({.tls = FakeTls::trusted});
    fiftieth.on("GET", "/healthcheck", FakeAnswer::json("{}"));
    FakeBackend fiftyFirst({.tls = FakeTls::trusted});
    fiftyFirst.on("GET", "/healthcheck", FakeAnswer::json("{}"));

    QByteArray csv;
    QStringList expected;
    for (int i = 0; i < 500; ++i)
        csv += "http://plain.example\n";
    // 49 distinct origins where nothing listens (other loopback addresses), each many times.
    for (int k = 2; k < 51; ++k) {
        const QString origin = QStringLiteral("https://127.0.0.%1:%2").arg(k).arg(dead.port());
        expected << origin;
        for (int i = 0; i < 20; ++i)
            csv += origin.toUtf8() + "\n";
    }
    expected << fiftieth.origin();
    for (int i = 0; i < 100; ++i)
        csv += fiftieth.origin().toUtf8() + "\n";
    csv += fiftyFirst.origin().toUtf8() + "\n";
    serveSheet(csv);

    runTask(service->checkAndSaveBestDomain(), kCapMs);
    EXPECT_EQ(service->currentDomain(), fiftieth.origin());
    EXPECT_EQ(fiftieth.requestsTo("/healthcheck").size(), 1);
    EXPECT_EQ(fiftyFirst.requestsTo("/healthcheck").size(), 0);
    EXPECT_EQ(cachedList(), std::optional<QStringList>(expected));
    EXPECT_EQ(capture.messages().filter("строка пропущена").size(), 1);
    EXPECT_TRUE(capture.contains("api_domain_service _loadGoogleSheetDomains пропущено ещё 499 строк, это не https-домены"));
}

TEST_F(RaceTest, EmptyListThrows)
{
    EXPECT_THROW(runTask(service->checkAndSaveBestDomain(QStringList())), EmptyDomainListError);
}

TEST_F(RaceTest, StartUpChoiceAndSplashCheck)
{
    // No test domain: the fallback, without persisting and without a request.
    runTask(store->setString(ApiDomainStorage::kLastWorkingDomain, mirror(4).origin()));
    runTask(service->setInitDomain());
    EXPECT_EQ(ApiConstant::baseApiUrl(), mirror(4).origin());
    EXPECT_EQ(mirrorsAsked(), 0);

    // No network at the splash: no race, the start-up domain stays.
    online = false;
    runTask(service->startBestDomainCheck());
    EXPECT_EQ(races(), 0);
    EXPECT_TRUE(capture.contains("api_domain_service нет сети"));
    EXPECT_EQ(service->currentDomain(), mirror(4).origin());

    online = true;
    runTask(service->startBestDomainCheck(), kCapMs);
    EXPECT_EQ(races(), 1);
    EXPECT_TRUE(waitUntil([&] { return mirrorsAsked() == 11; }, kCapMs));
}

TEST_F(RaceTest, PinnedTestDomainIsUsedWithoutRaceOrPersisting)
{
    runTask(testDomains->saveTestDomain(dev.origin()));
    runTask(service->setInitDomain());
    EXPECT_TRUE(service->isTestDomainInUse());
    EXPECT_EQ(ApiConstant::baseApiUrl(), dev.origin());
    EXPECT_TRUE(capture.contains("api_domain_service устанавлен тестовый домен: " + dev.origin()));
    runTask(service->startBestDomainCheck());
    EXPECT_EQ(races(), 0);
    EXPECT_EQ(lastWorking(), std::nullopt);

    // A stored value that is not one of the offered domains is not used.
    runTask(testDomains->saveTestDomain(QString("https://elsewhere.example")));
    makeService();
    runTask(service->setInitDomain());
    EXPECT_FALSE(service->isTestDomainInUse());
    EXPECT_EQ(ApiConstant::baseApiUrl(), mirror(10).origin());
}
