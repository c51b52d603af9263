// The application update on real parts: the version check and the installer download against
// the fake backend, the stored versions in a temp preference file, the hand-over through the
// recording stand-in installed as cmd; only the installer check (Windows-only) is a fake.

#include "core/utils/platform/installer_verifier.h"
#include "data/datasource/local/prefs/app_version_storage.h"
#include "data/datasource/local/prefs/popup_storage.h"
#include "data/datasource/remote/app_api.h"
#include "data/datasource/remote/ip_api.h"
#include "data/repositories/app_version_repository.h"
#include "data/datasource/local/prefs/is_first_run_storage.h"
#include "data/datasource/local/prefs/vpn_storage.h"
#include "data/repositories/device_info_repository.h"
#include "data/repositories/first_run_repository.h"
#include "data/repositories/popup_repository.h"
#include "data/repositories/vpn_repository.h"
#include "foundation/core/clock.h"
#include "foundation/process/system_tools.h"
#include "presentation/bloc/update_app/update_app_sources.h"
#include "presentation/bloc/update_app/update_windows_app_cubit.h"
#include "presentation/bloc/rating/rating_cubit.h"

#include "repository_fixture.h"
#include "tunnel_fixture.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>

namespace {

// Plays the installer check: it notes the path and the bytes it was shown before it decides, so a
// refused installer is recorded too. As with the real interface, a refusal is an exception and a
// normal return means accepted.
struct FakeVerifier : InstallerVerifier {
    bool accept = true;
    QStringList checked;
    QByteArray seen; // the installer as it was at the check
    void verify(const QString& installer) override
    {
        checked << installer;
        QFile f(installer);
        // The bytes are read at the moment of the check, so a test can tell a finished download
        // from a partial one. A file that cannot be opened leaves this empty.
        seen = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        if (!accept)
            throw Exception(QStringLiteral("installer refused"));
    }
};

// Sends the body in pieces 30 ms apart, so that the download reports progress between them instead
// of arriving in one go.
FakeAnswer streamed(QList<QByteArray> parts)
{
    FakeAnswer a;
    a.contentType = "application/octet-stream";
    a.parts = std::move(parts);
    a.partDelayMs = 30;
    return a;
}

QByteArray versionAnswer(const QString& latest, const QString& link)
{
    return QJsonDocument(QJsonObject{{"latest_version", latest}, {"link", link}, {"comment", "notes"}}).toJson();
}

// Two backends take part: the inherited one answers the version check, and secure, over TLS,
// serves the installer. make() builds a cubit on the fixture's storages, offered() takes it as far
// as a known newer version, and the tests go on from there with initUpdate(). The storages outlive
// each cubit, so a second make() acts like a later start of the program that finds the earlier
// values.
struct UpdateFixture : RepositoryFixture {
    TunnelFolders folders;
    FakeBackend secure{{.tls = FakeTls::trusted}};
    ManualClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0))}; // the stored update date's
    std::shared_ptr<AppVersionStorage> versions = std::make_shared<AppVersionStorage>(clock, store);
    std::shared_ptr<PopupStorage> popups = std::make_shared<PopupStorage>(store);
    std::shared_ptr<FakeVerifier> verifier = std::make_shared<FakeVerifier>();
    QList<int> exits;
    // 10000 bytes together. The first piece brings the progress to 40 %, the second to 70 % and
    // the third to 100 % when the announced length is the true one.
    QList<QByteArray> parts{QByteArray(4000, 'a'), QByteArray(3000, 'b'), QByteArray(3000, 'c')};

    void SetUp() override
    {
        RepositoryFixture::SetUp();
        // The running version is the developer test version, 1.8.0.
        runTask(versions->saveTestAppVersion());
        // The recording tool goes into the tools folder under the name cmd, because the cubit gets
        // its SystemTools from that folder; the hand-over then starts the recorder instead of a
        // command processor.
        QFile::link(TunnelFolders::recordingToolBinary(), QDir(folders.tools()).filePath(QStringLiteral("cmd")));
    }

    // An empty programFolder means the fixture's own. Making the cubit is already a step under
    // test: it clears the leftovers of an earlier update out of the program folder, so files a
    // test wants found at the start have to be written before this call.
    std::shared_ptr<UpdateAppCubit> make(QString programFolder = {})
    {
        auto api = std::make_shared<AppApi>(client, dio, std::make_shared<DownloadClient>(), httpClientFactory(HttpClientRole::speedtest));
        auto deviceInfoRepository = std::make_shared<DeviceInfoRepository>(logs.log, std::make_shared<IpApi>(client, dio),
                                                                           deviceInfo, versions);
        UpdateWindowsAppCubit::Platform platform;
        platform.programFolder = programFolder.isEmpty() ? folders.program() : programFolder;
        platform.tools = std::make_shared<SystemTools>(folders.tools());
        platform.verifier = verifier;
        // The exit is only noted, since a real one would end the test program. An empty list
        // therefore means that the program would have stayed open.
        platform.exit = [this](int status) { exits << status; };
        platform.openLink = [](QString) -> QCoro::Task<> { co_return; };
        return createUpdateAppCubit(logs.log, updateAppSourcesOf(std::make_shared<AppVersionRepository>(logs.log, api, versions), deviceInfoRepository, popups), std::move(platform));
    }

    // A checked holder offered 1.8.1 at secure's /setup.exe.
    std::shared_ptr<UpdateAppCubit> offered(FakeAnswer installer, QString programFolder = {})
    {
        // The link points at the other server, so a request to secure can only be for the
        // installer. Tests use this to show that a refusal came before any download.
        backend.on("GET", "/app/check-updates", FakeAnswer::json(versionAnswer("1.8.1", secure.origin() + "/setup.exe")));
        secure.on("GET", "/setup.exe", std::move(installer));
        auto cubit = make(programFolder);
        runTask(cubit->checkAppVersion());
        // Not an ASSERT, because the fatal checks of GoogleTest return without a value and cannot
        // be used in a function that returns one.
        EXPECT_TRUE(cubit->state().shouldUpdate);
        return cubit;
    }

    // Holds for a cubit made with the default program folder; one given to make() moves the update
    // folder along with it.
    QString installerPath() const
    {
        return QDir(folders.program()).filePath(QStringLiteral("zantovpn_update/zantovpn_update_installer.exe"));
    }
};

// The result is seen from the first version: 1 when the other is newer, -1 when it is older, 0
// when they are equal. The parts are compared as numbers from the left, and a missing part counts
// as zero.
TEST(UpdateVersions, CompareTable)
{
    struct Row {
        const char* current;
        const char* other;
        int result;
    };
    // 1.10.0 is newer than 1.8.0 because 10 is more than 8, although as text "10" sorts before
    // "8". 2 against 1.99.99 is settled by the first part alone, and 1.8 equals 1.8.0 in both
    // directions.
    for (const Row& r : {Row{"1.8.0", "1.8.1", 1}, Row{"1.8.0", "1.8", 0}, Row{"1.8", "1.8.0", 0}, Row{"1.8.0", "1.7.9", -1},
                         Row{"1.8.0", "1.10.0", 1}, Row{"1.10.0", "1.9.9", -1}, Row{"2", "1.99.99", -1}}) {
        SCOPED_TRACE(std::string(r.current) + " vs " + r.other);
        EXPECT_EQ(UpdateAppCubit::compareVersions(r.current, r.other), r.result);
    }
    // Whatever is not plain numbers between single dots is refused with an exception, not read as
    // far as it goes. The first argument is valid throughout, so the exception comes from the
    // second.
    for (const char* bad : {"1.x", "1.8.0-beta", "1.8.0+5", "", "1..2", " 1.8"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(UpdateAppCubit::compareVersions("1.8.0", bad), Exception);
    }
}

// Asks for an update only when the latest version compares as newer. A version that cannot be
// compared and a failed request both end in no update plus a logged error, never in an exception
// out of checkAppVersion().
TEST_F(UpdateFixture, ShouldUpdateOnlyForANewerLatestVersion)
{
    struct Row {
        const char* latest;
        int status;
        bool shouldUpdate;
    };
    for (const Row& r : {Row{"1.8.1", 200, true}, Row{"1.8.0", 200, false}, Row{"1.8", 200, false}, Row{"1.7.9", 200, false},
                         Row{"1.9.0-beta", 200, false}, Row{"1.9.0", 500, false}}) {
        SCOPED_TRACE(r.latest);
        backend.on("GET", "/app/check-updates", FakeAnswer::json(versionAnswer(r.latest, "https://dl.example/setup.exe"), r.status));
        auto cubit = make();
        runTask(cubit->checkAppVersion());
        EXPECT_EQ(cubit->state().appVersion, QStringLiteral("1.8.0"));
        EXPECT_EQ(cubit->state().shouldUpdate, r.shouldUpdate);
        // The error line is expected exactly for the rows that fail: the version with a dash,
        // which the comparison refuses, and the answer with status 500. An equal or older version
        // is an ordinary result and logs none.
        EXPECT_EQ(logs.contains(QStringLiteral("update_app_cubit checkHasNewAppVersion error: ")),
                  QString(r.latest).contains('-') || r.status != 200);
        // Without this the error of the beta row would still be in the history and would satisfy
        // the check of the status 500 row after it.
        logs.log.clearHistory();
    }
    EXPECT_EQ(backend.requestsTo("/app/check-updates").first().query.queryItemValue("platform"), QStringLiteral("windows"));
}

// Compares the stored version with the running 1.8.0. Only an older stored one counts as an
// update: then the new version and a date are stored and the after-update mark is taken back to
// false. A newer stored version, 1.9.0, is left as it is.
TEST_F(UpdateFixture, HasUpdatedTable)
{
    backend.on("GET", "/app/check-updates", FakeAnswer::json(versionAnswer("1.8.0", "https://dl.example/setup.exe")));
    struct Row {
        std::optional<QString> stored;
        bool hasUpdated;
        std::optional<QString> storedAfter;
        bool afterUpdatePopupShown; // the mark, set true before the check
        bool dateStored;
    };
    const std::vector<Row> rows = {
        {QStringLiteral("1.7.0"), true, QStringLiteral("1.8.0"), false, true},
        {QStringLiteral("1.8.0"), false, QStringLiteral("1.8.0"), true, false},
        {QStringLiteral("1.9.0"), false, QStringLiteral("1.9.0"), true, false},
        // Nothing stored: the running version is stored, so the next update is recognised, but
        // without a date: a fresh installation is no update.
        {std::nullopt, false, QStringLiteral("1.8.0"), true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stored.value_or("none").toStdString());
        // All rows share one store, so what the row before wrote has to go: the first row leaves
        // 1.8.0 and a date behind, which would make the last row anything but a fresh
        // installation.
        runTask(store->remove(QStringLiteral("last_shown_version")));
        runTask(store->remove(QStringLiteral("update_date")));
        if (r.stored)
            runTask(versions->savePreviousAppVersion(*r.stored));
        // Set to true beforehand so that a reset can be seen; if it started out false, an update
        // and no update would look the same.
        runTask(popups->saveAfterAppUpdatePopupShown(true));
        auto cubit = make();
        runTask(cubit->checkAppVersion());
        EXPECT_EQ(cubit->state().hasUpdated, r.hasUpdated);
        // Polled, so that the writes need not be finished when checkAppVersion() returns. In rows
        // where the value stays as it was this passes at once, and the state check above carries
        // the weight.
        ASSERT_TRUE(waitUntil([&] { return runTask(versions->getPreviousAppVersion()) == r.storedAfter; }));
        ASSERT_TRUE(waitUntil([&] { return runTask(versions->getUpdateAppDate()).has_value() == r.dateStored; }));
        EXPECT_EQ(runTask(popups->getAfterAppUpdatePopupShown()), r.afterUpdatePopupShown);
    }
}

// What the version check stores decides the rating prompt: a fresh installation gets the
// new-user prompt (5 days, 3 connects) and no after-update prompt; a real version change gets the
// after-update prompt a day later, whatever the connect count.
TEST_F(UpdateFixture, OnlyARealVersionChangeBringsTheAfterUpdatePrompt)
{
    constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
    Clock::set(&clock);
    // A failed ASSERT returns from the test in the middle, so the process-wide clock is put back
    // by a guard; a line at the end would be skipped and later tests would keep a pointer to a
    // destroyed clock.
    const auto restore = qScopeGuard([] { Clock::set(nullptr); });
    backend.on("GET", "/app/check-updates", FakeAnswer::json(versionAnswer("1.8.0", "https://dl.example/setup.exe")));
    auto popupRepository = std::make_shared<PopupRepository>(logs.log, popups);
    struct Row {
        const char* name;
        std::optional<QString> stored;
        bool afterUpdatePromptOnDay1;
    };
    for (const Row& r : {Row{"fresh install", std::nullopt, false}, Row{"update from 1.7.0", QStringLiteral("1.7.0"), true}}) {
        SCOPED_TRACE(r.name);
        // Empties the whole store, not just the version keys, because the rating keeps its
        // first-use date and its marks there as well. The test version saved in SetUp goes with it
        // and has to be saved again before the check.
        for (const QString& key : store->keys())
            runTask(store->remove(key));
        runTask(versions->saveTestAppVersion());
        if (r.stored)
            runTask(versions->savePreviousAppVersion(*r.stored));
        // The repository gets no API, since the rating needs only the stored versions here. It
        // shares the storage object with the update cubit, which is how the result of the version
        // check reaches it.
        auto rating = makeCubit<RatingCubit>(
            logs.log, clock, RatingCubit::Repositories{.appVersion = std::make_shared<AppVersionRepository>(logs.log, nullptr, versions),
                                                .popups = popupRepository,
                                                .firstRun = std::make_shared<FirstRunRepository>(std::make_shared<IsFirstRunStorage>(store)),
                                                .vpn = std::make_shared<VpnRepository>(std::make_shared<VpnStorage>(clock, store)),
                                                .chat = nullptr},
            [](QString) -> QCoro::Task<> { co_return; });
        // The start-up: the version check, then the rating's first decision (the first-use date).
        runTask(make()->checkAppVersion());
        ASSERT_TRUE(waitUntil([&] { return runTask(versions->getPreviousAppVersion()) == QStringLiteral("1.8.0"); }));
        ASSERT_TRUE(waitUntil([&] { return runTask(versions->getUpdateAppDate()).has_value() == r.afterUpdatePromptOnDay1; }));
        runTask(rating->checkAndShowPopup());
        // On the first day neither row gets a prompt, not even the one that has just been updated.
        EXPECT_FALSE(rating->state().shouldShowPopup);

        // The clock is not turned back between the rows. That does no harm, because the store was
        // emptied and both the update date and the first-use date are taken anew from the current
        // time.
        clock.advanceMs(kDayMs);
        // Three connects satisfy the new-user prompt's count already, so in the fresh row it is
        // only the missing days that hold it back.
        runTask(store->setInt(QStringLiteral("vpn_connect_count"), 3));
        runTask(rating->checkAndShowPopup());
        EXPECT_EQ(rating->state().shouldShowPopup, r.afterUpdatePromptOnDay1);
        EXPECT_EQ(runTask(popupRepository->getAfterAppUpdatePopupShown()), r.afterUpdatePromptOnDay1);
        // Takes back the decision of day 1, so that the prompt seen on day 5 comes from a new one.
        rating->resetState();

        // Day 5: the new-user prompt, for both.
        clock.advanceMs(4 * kDayMs);
        runTask(rating->checkAndShowPopup());
        EXPECT_TRUE(rating->state().shouldShowPopup);
        EXPECT_TRUE(runTask(popupRepository->isNewUserPopupShown()));
        // Still the value of day 1: showing the new-user prompt does not touch the after-update
        // mark.
        EXPECT_EQ(runTask(popupRepository->getAfterAppUpdatePopupShown()), r.afterUpdatePromptOnDay1);
    }
}

// Follows a successful update from end to end: the download with its progress, the check of the
// finished file, the script written beside it, the start of cmd and the exit. The order matters,
// since the file must be whole before it is checked and accepted before anything is run.
TEST_F(UpdateFixture, DownloadThenCheckThenHandOver)
{
    auto cubit = offered(streamed(parts));
    folders.setToolAnswer(QStringLiteral("cmd"), {}, 0);
    QList<int> percentages;
    // Connected before initUpdate() so that the first loading state, at 0 %, is caught. States
    // outside the loading view are left out, as their percentage says nothing about this download.
    QObject::connect(cubit.get(), &CubitBase::stateChanged, [&] {
        if (cubit->transition().next.isLoadingUpdateFile)
            percentages << cubit->transition().next.downloadPercentage;
    });
    runTask(cubit->initUpdate());

    // Equal neighbours pass, because a state can be sent again without progress; only a step back
    // fails.
    EXPECT_TRUE(std::is_sorted(percentages.begin(), percentages.end()));
    ASSERT_FALSE(percentages.isEmpty());
    EXPECT_EQ(percentages.first(), 0);
    EXPECT_EQ(percentages.last(), 100);
    // The installer was whole when it was checked, and checked where it was downloaded.
    EXPECT_EQ(verifier->checked, QStringList{installerPath()});
    EXPECT_EQ(verifier->seen, parts.join());
    EXPECT_EQ(exits, QList<int>{0});
    // On success the loading flag stays on, as the program is about to end; only the failures
    // tested below turn it off again.
    EXPECT_TRUE(cubit->state().isLoadingUpdateFile);
    EXPECT_TRUE(cubit->state().isPopupShown);

    const QList<QJsonObject> runs = folders.commands();
    ASSERT_EQ(runs.size(), 1);
    const QString script = QDir(folders.program()).filePath(QStringLiteral("zantovpn_update/app_updater.bat"));
    EXPECT_EQ(runs[0]["tool"].toString(), QStringLiteral("cmd"));
    const QString updateFolder = QDir::toNativeSeparators(QDir(folders.program()).filePath(QStringLiteral("zantovpn_update")));
    const QString systemCmd = QDir::toNativeSeparators(folders.tools()) + QStringLiteral("\\cmd.exe");
    const QJsonArray args = runs[0]["args"].toArray();
    // The same /d means two things here. For cmd it switches off AutoRun, while for start, at
    // index 4, it names the folder to start in. The empty argument at index 3 is the window title,
    // which start would otherwise take from the first quoted argument.
    EXPECT_EQ(args, (QJsonArray{"/d", "/c", "start", "", "/d", updateFolder, systemCmd, "/d", "/c", ".\\app_updater.bat"}));
    // Every command processor of the hand-over, the one started and the one start runs the
    // script in, skips the AutoRun command of the user's registry: /d comes before its /c.
    QList<qsizetype> processors{-1};
    // The -1 put in beforehand stands for the cmd that was started itself: it is not among its own
    // arguments, and its first one is at -1 + 1 = 0. The one found here is at index 6, so its /d
    // has to be at 7.
    for (qsizetype i = 0; i < args.size(); ++i)
        if (args[i].toString().endsWith(QStringLiteral("\\cmd.exe"), Qt::CaseInsensitive))
            processors << i;
    EXPECT_EQ(processors.size(), 2);
    for (const qsizetype at : processors)
        EXPECT_EQ(args.at(at + 1).toString(), QStringLiteral("/d")) << "the command processor at " << at;
    // The paths reach the script as its environment, never as its text.
    const QJsonObject env = runs[0]["env"].toObject();
    EXPECT_EQ(env["ZANTO_UPDATE_INSTALLER"].toString(), QDir::toNativeSeparators(installerPath()));
    EXPECT_EQ(env["ZANTO_UPDATE_DIR"].toString(), QDir::toNativeSeparators(folders.program()));
    EXPECT_EQ(env["ZANTO_UPDATE_HOST"].toString(),
              QDir::toNativeSeparators(QDir(folders.program()).filePath(QStringLiteral("zanto_vpn_desktop.exe"))));
    // chcp and PowerShell come from the system tools' folder, named to the script the same way.
    EXPECT_EQ(env["ZANTO_UPDATE_SYSTEM"].toString(), QDir::toNativeSeparators(folders.tools()));
    // The command processor start runs the script with, and PowerShell's module path, are the
    // system's, whatever this process's environment says.
    EXPECT_EQ(env["ComSpec"].toString(), QDir::toNativeSeparators(folders.tools()) + QStringLiteral("\\cmd.exe"));
    EXPECT_EQ(env["PSModulePath"].toString(), QDir::toNativeSeparators(folders.tools()) + QStringLiteral("\\WindowsPowerShell\\v1.0\\Modules"));
    // cmd starts in the fixed working folder, not in the one the program was started from.
    EXPECT_EQ(runs[0]["cwd"].toString(), SystemTools::workingFolder());
    QFile written(script);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    // The file on disk is the fixed text byte for byte, so nothing about this installation is
    // written into it.
    EXPECT_EQ(text, UpdateWindowsAppCubit::scriptText());
    EXPECT_FALSE(text.contains(folders.program().toUtf8()));
    EXPECT_TRUE(text.startsWith("@echo off\r\n\"%ZANTO_UPDATE_SYSTEM%\\chcp.com\" 65001 >nul\r\n"));
    // Every PowerShell is the system's, by its full path, without profile scripts.
    EXPECT_EQ(text.count("powershell"), 2);
    // The count above finds every lower-case "powershell", this one only those with the full path
    // and -NoProfile. Equal counts mean that none is called another way. The folder name
    // WindowsPowerShell is not counted, because the search minds the case.
    EXPECT_EQ(text.count("\"%ZANTO_UPDATE_SYSTEM%\\WindowsPowerShell\\v1.0\\powershell.exe\" -NoProfile "), 2);
    // The folder is this user's only.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    // The owner's bits are masked out, since they do not matter here; every bit for the group and
    // for others has to be off.
    EXPECT_EQ(QFileInfo(QDir(folders.program()).filePath(QStringLiteral("zantovpn_update"))).permissions() & others, 0);
}

// Two failures after a complete download. A refusal comes before the hand-over, so cmd is not run
// at all; a cmd that ends with 1 was run once. Either way the error view replaces the loading view
// and the program stays open.
TEST_F(UpdateFixture, ARefusedInstallerOrAFailedCmdShowsTheErrorAndEndsNothing)
{
    struct Row {
        const char* name;
        bool accept;
        int cmdExit;
        int runs;
    };
    for (const Row& r : {Row{"refused installer", false, 0, 0}, Row{"cmd fails", true, 1, 1}}) {
        SCOPED_TRACE(r.name);
        // Starts each row with an empty record, so that the number of runs is this row's own.
        QFile::remove(QDir(folders.tools()).filePath(QStringLiteral("commands.jsonl")));
        verifier->accept = r.accept;
        folders.setToolAnswer(QStringLiteral("cmd"), {}, r.cmdExit);
        auto cubit = offered(streamed(parts));
        runTask(cubit->initUpdate());
        EXPECT_TRUE(cubit->state().isError);
        EXPECT_FALSE(cubit->state().isLoadingUpdateFile);
        EXPECT_EQ(folders.commands().size(), r.runs);
        EXPECT_TRUE(exits.isEmpty());
    }
}

TEST_F(UpdateFixture, FailedDownloadsShowTheErrorAndTheBannerBringsThePromptBack)
{
    FakeAnswer noLength = streamed(parts);
    noLength.announcedLength = -1;
    FakeAnswer dropped = streamed(parts);
    // The pieces carry 10000 of these 25000 bytes, so the progress stops well short of the end and
    // the file on disk is incomplete.
    dropped.announcedLength = 25000; // 40 %, then the connection drops
    dropped.dropAfterParts = true;
    for (const FakeAnswer& answer : {noLength, dropped}) {
        auto cubit = offered(answer);
        runTask(cubit->initUpdate());
        EXPECT_TRUE(cubit->state().isError);
        EXPECT_FALSE(cubit->state().isLoadingUpdateFile);
        EXPECT_LT(cubit->state().downloadPercentage, 100);
        // A download that did not finish stops right there: the incomplete file is neither checked
        // nor handed to cmd.
        EXPECT_TRUE(verifier->checked.isEmpty());
        EXPECT_TRUE(folders.commands().isEmpty());
        // "CANCEL", then the banner: the prompt, not the loading view.
        cubit->markErrorAsShown();
        cubit->togglePopupAsShown(false);
        cubit->togglePopupIsShowing();
        // Both flags have to be off for the prompt to show; a loading flag left over from the
        // failed attempt would bring back the loading view instead.
        EXPECT_FALSE(cubit->state().isError);
        EXPECT_FALSE(cubit->state().isLoadingUpdateFile);
    }
}

TEST_F(UpdateFixture, PathsTheScriptCannotCarryAreRefusedBeforeAnyDownload)
{
    // Each name carries a character with a meaning in a batch file: the quote ends a quoted value,
    // the percent signs expand a variable, and the line break ends the command. The folder is
    // really created, so a refusal is due to its name.
    for (const char* name : {"pro\"gram", "pro%PATH%gram", "pro\ngram"}) {
        SCOPED_TRACE(name);
        const QString folder = QDir(folders.work()).filePath(QString::fromUtf8(name));
        QDir().mkpath(folder);
        auto cubit = offered(streamed(parts), folder);
        runTask(cubit->initUpdate());
        EXPECT_TRUE(cubit->state().isError);
        // offered() sends its own request to the other backend, so an empty list here shows that
        // initUpdate() refused the path before it asked for the installer.
        EXPECT_TRUE(secure.requests().isEmpty());
    }
    // Blanks, apostrophes, ampersands and Cyrillic are plain values to the script.
    for (const char* path : {R"(C:\Program Files\Zanto VPN)", R"(C:\O'Brien & Co\Занто)"})
        EXPECT_TRUE(UpdateWindowsAppCubit::isSafeScriptPath(QString::fromUtf8(path)));
}

// An installer alone is left in place; only when the script lies beside it are both files and
// their folder removed. No method is called on the cubits, because making one is what runs the
// clean-up.
TEST_F(UpdateFixture, CleanUpAtStartDeletesOnlyACompleteLeftover)
{
    const QString folder = QDir(folders.program()).filePath(QStringLiteral("zantovpn_update"));
    const QString installer = installerPath();
    const QString script = QDir(folder).filePath(QStringLiteral("app_updater.bat"));
    QDir().mkpath(folder);
    folders.writeProgramFile(QStringLiteral("zantovpn_update/zantovpn_update_installer.exe"), "exe");
    make();
    EXPECT_TRUE(QFile::exists(installer));

    folders.writeProgramFile(QStringLiteral("zantovpn_update/app_updater.bat"), "bat");
    make();
    EXPECT_FALSE(QFile::exists(installer));
    EXPECT_FALSE(QFile::exists(script));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// No version check has run, so the cubit has no link. initUpdate() then returns without a loading
// state, an error or an update folder.
TEST_F(UpdateFixture, NoLinkMeansUpdateDoesNothing)
{
    auto cubit = make();
    runTask(cubit->initUpdate());
    EXPECT_FALSE(cubit->state().isLoadingUpdateFile);
    EXPECT_FALSE(cubit->state().isError);
    EXPECT_FALSE(QFileInfo::exists(QDir(folders.program()).filePath(QStringLiteral("zantovpn_update"))));
}

} // namespace
