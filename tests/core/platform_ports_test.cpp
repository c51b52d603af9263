/*
 * Checks the thin layer between the program and its platform: network state, popups, sharing,
 * folders, links and permissions. Fakes take the place of the platform and give an answer the test
 * sets beforehand; the test then runs the coroutine and looks at its result, at what the fake
 * recorded or at the captured log. The fixture puts the log and the popup host into the global
 * service locator and empties it afterwards, because that locator and the current language outlive
 * a single test.
 */
#include "core/config/texts/current_language.h"
#include "core/utils/constant/api_constant.h"
#include "core/utils/platform/connectivity_checker.h"
#include "core/utils/platform/link_service.h"
#include "core/utils/platform/permissions_service.h"
#include "core/utils/platform/app_paths.h"
#include "core/utils/platform/open_popup.h"
#include "core/utils/platform/screen_size.h"
#include "core/utils/platform/share_service.h"
#include "engine/engine.h"
#include "engine/link_opener.h"
#include "foundation/core/app_error.h"
#include "foundation/locator/service_locator.h"
#include "foundation/router/popup_host.h"

#include "async_test.h"
#include "fake_launcher.h"
#include "fake_popup_host.h"
#include "log_capture.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

class FakeChecker : public ConnectivityChecker {
public:
    QList<ConnectivityResult> answer;
    QCoro::Task<QList<ConnectivityResult>> checkConnectivity() override { co_return answer; }
};

class FakePermissions : public PermissionPort {
public:
    // Starts as a refusal, so a grant has to be set on purpose. The same answer is given whichever
    // permission is asked for.
    PermissionStatus answer = PermissionStatus::denied;
    QCoro::Task<PermissionStatus> request(Permission) override { co_return answer; }
};

struct PlatformFixture : ::testing::Test {
    LogCapture capture;
    // The popup closes as soon as it is opened, so a test that awaits it does not hang, and
    // "closed" is the result it can recognise.
    std::shared_ptr<FakePopupHost> host = std::make_shared<FakePopupHost>(FakePopupHost::Closes::atOnce, QStringLiteral("closed"));
    void SetUp() override
    {
        // The log is a member of the fixture, so the shared pointer gets a deleter that does
        // nothing; a normal one would delete memory it does not own.
        sl.replace<LogHub>(std::shared_ptr<LogHub>(&capture.log, [](LogHub*) {}));
        sl.replace<PopupHost>(host);
    }
    void TearDown() override
    {
        // Drops the locator's pointer to the log before the fixture's members, the log among them,
        // are destroyed.
        sl.reset();
        // The share test switches to Russian; without this the tests after it would run in that
        // language.
        CurrentLanguage::set(QLocale(QStringLiteral("en")));
    }
};

using CR = ConnectivityResult;

} // namespace

TEST(PlatformConnectivity, OnlyInterfacesThatAreUpAndRunningCount)
{
    using NI = QNetworkInterface;
    // Both flags are needed: an interface can be up while no cable or network is connected, which
    // is the "cable unplugged" row.
    const NI::InterfaceFlags live = NI::IsUp | NI::IsRunning;
    struct Row {
        const char* name;
        QList<InterfaceFacts> interfaces;
        QList<CR> kinds;
    };
    // Loopback is left out even when it is live, a virtual interface counts as a VPN, and a kind
    // seen twice is listed once, so Wi-Fi, tunnel, Wi-Fi gives two entries in the order first
    // seen. "none" stands alone and only when nothing else was found.
    const std::vector<Row> rows = {
        {"nothing", {}, {CR::none}},
        {"loopback only", {{NI::Loopback, live | NI::IsLoopBack}}, {CR::none}},
        {"cable unplugged", {{NI::Ethernet, NI::IsUp}}, {CR::none}},
        {"ethernet", {{NI::Loopback, live | NI::IsLoopBack}, {NI::Ethernet, live}}, {CR::ethernet}},
        {"wifi and a tunnel", {{NI::Wifi, live}, {NI::Virtual, live}, {NI::Wifi, live}}, {CR::wifi, CR::vpn}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(connectivityOf(row.interfaces), row.kinds);
    }
}

TEST_F(PlatformFixture, NetworkCheckIsTrueUnlessThePlatformReportsNone)
{
    auto checker = std::make_shared<FakeChecker>();
    checker->answer = {CR::ethernet, CR::vpn};
    EXPECT_TRUE(runTask(checkHasNetworkConnection(checker, &capture.log)));
    EXPECT_TRUE(capture.contains(QStringLiteral(
        "checkHasNetworkConnection connectivityResult - [ConnectivityResult.ethernet, ConnectivityResult.vpn]")));
    // The same checker with a new answer: the platform is asked on each call and the earlier
    // result is not kept.
    checker->answer = {CR::none};
    EXPECT_FALSE(runTask(checkHasNetworkConnection(checker, &capture.log)));
}

TEST_F(PlatformFixture, PopupsGoToTheHostWithTheDialogDefaults)
{
    // Empty options, so this request shows the defaults: padding of 24 on each side and a popup
    // that can be dismissed.
    EXPECT_EQ(runTask(openPopup(host, new QLabel, {})), QVariant(QStringLiteral("closed")));
    runTask(openPopup(host, new QLabel, {.customPadding = QMargins(1, 2, 3, 4), .isDismissible = false, .maxWidth = 400}));
    runTask(openPopup(host, new QLabel, {.isFullScreen = true}));
    ASSERT_EQ(host->requests.size(), 3);
    EXPECT_EQ(host->requests[0].customPadding, QMargins(24, 24, 24, 24));
    EXPECT_TRUE(host->requests[0].isDismissible);
    EXPECT_EQ(host->requests[1].customPadding, QMargins(1, 2, 3, 4));
    EXPECT_FALSE(host->requests[1].isDismissible);
    EXPECT_EQ(host->requests[1].maxWidth, 400);
    EXPECT_TRUE(host->requests[2].isFullScreen);
    // A full-screen popup gets no default padding; the value stays unset, which is different from
    // zero margins.
    EXPECT_EQ(host->requests[2].customPadding, std::nullopt);
}

TEST_F(PlatformFixture, ShareOpensTheSharePopupWithTheTextInTheCurrentLanguage)
{
    // The address is shared by the whole process, so it is remembered here and put back at the
    // end.
    const QString previousWebUrl = ApiConstant::webUrl();
    ApiConstant::setWebUrl(QStringLiteral("https://zanto.example"));
    // Without a function to build the popup, sharing fails before the host is reached; the count
    // of three texts below includes nothing from this call.
    EXPECT_THROW(runTask(ShareService(host, {}).share()), Exception) << "no share popup installed";

    QList<ShareRequest> requests;
    const ShareService sharing(host, [&](const ShareRequest& r) {
        requests << r;
        return new QLabel(r.text);
    });
    runTask(sharing.share({.mailSubject = QStringLiteral("Zanto")}));
    // The language changes while the same service object lives on, so the text must be looked up
    // at each share and not once at construction.
    CurrentLanguage::set(QLocale(QStringLiteral("ru")));
    runTask(sharing.share());
    runTask(sharing.share({.customText = QStringLiteral("mine")}));

    ASSERT_EQ(host->texts.size(), 3);
    EXPECT_TRUE(host->texts[0].startsWith(QStringLiteral("Hello! I want to recommend")));
    EXPECT_TRUE(host->texts[0].endsWith(QStringLiteral("flawlessly!\n\nTry it: https://zanto.example")));
    EXPECT_TRUE(host->texts[1].startsWith(QStringLiteral("Привет!")));
    EXPECT_TRUE(host->texts[1].endsWith(QStringLiteral("\n\nПопробуй: https://zanto.example")));
    // A custom text replaces the whole message; no link is added to it.
    EXPECT_EQ(host->texts[2], QStringLiteral("mine"));
    EXPECT_EQ(requests[0].mailSubject, QStringLiteral("Zanto"));
    EXPECT_TRUE(host->requests[0].isDismissible);
    ApiConstant::setWebUrl(previousWebUrl);
}

TEST_F(PlatformFixture, ProgramFolderPathsAndTheLargeDesktopBoundary)
{
    EXPECT_EQ(runTask(AppPaths::ofRunningProgram().getAppDirectory()), QCoreApplication::applicationDirPath());
    const AppPaths paths(QStringLiteral("/opt/zanto"));
    EXPECT_EQ(runTask(paths.getFileSavingPath(QStringLiteral("app_logs.txt"))), QStringLiteral("/opt/zanto/app_logs.txt"));
    // The boundary itself does not count as large. 1500.5 does, so the width must not be cut to a
    // whole number before the comparison.
    EXPECT_FALSE(isLargeDesktopWidth(1500));
    EXPECT_TRUE(isLargeDesktopWidth(1500.5));
    EXPECT_TRUE(isLargeDesktopWidth(1501));
}

TEST_F(PlatformFixture, LinksOpenOnlyForTheirOwnSchemesAndFailuresAreOnlyLogged)
{
    auto launcher = std::make_shared<FakeLauncher>();
    const LinkService links(launcher, capture.log);
    struct Row {
        const char* url;
        bool launched;
    };
    // The scheme alone decides, whatever its case, as HTTPS shows. The refused rows hold schemes
    // that could start a program, open system settings or run a script, and an empty link that has
    // no scheme at all.
    const std::vector<Row> rows = {
        {"https://zanto.example/faq", true},
        {"http://zanto.example", true},
        {"mailto:support@zanto.example?subject=Hi", true},
        {"tg://resolve?domain=zanto", true},
        {"HTTPS://zanto.example", true},
        {"file:///C:/Windows/System32/cmd.exe", false},
        {"ms-settings:network", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        // Both records pile up over calls, so they are emptied for each row; otherwise an earlier
        // row's launch or error would answer for this one.
        launcher->launched.clear();
        capture.log.clearHistory();
        EXPECT_NO_THROW(runTask(links.openLink(QString::fromLatin1(row.url))));
        EXPECT_EQ(launcher->launched.size(), row.launched ? 1 : 0);
        // A link is either launched or logged as an error, never both and never neither.
        EXPECT_EQ(capture.contains(QStringLiteral("link_service openLink error ")), !row.launched);
    }

    // The scheme is allowed, but the launcher reports that it could not open the link. That is
    // logged just like a refused scheme, and the caller sees no exception.
    launcher->opens = false;
    capture.log.clearHistory();
    EXPECT_NO_THROW(runTask(links.openLink(QStringLiteral("https://zanto.example"))));
    EXPECT_TRUE(capture.contains(QStringLiteral("link_service openLink error ")));

    // The bracket of the IPv6 address is never closed. A text that cannot be parsed is the one
    // failure here that does reach the caller, unlike a refused scheme.
    EXPECT_THROW(runTask(links.openLink(QStringLiteral("http://[::1"))), Exception) << "not a URI";
}

// The desktop launcher hands links to the opener a plugin provides (the host's unelevated one on
// Windows), with its answer.
TEST(DesktopUrlLauncher, UsesTheEnginesLinkOpenerWhenAPluginProvidesOne)
{
    struct RecordingOpener : LinkOpener {
        QList<QUrl> opened;
        bool answer = true;
        bool open(const QUrl& url) override
        {
            opened << url;
            return answer;
        }
    };
    // The launcher below is handed no engine and has to find this one by itself, so the engine
    // must exist before the launch and outlive it.
    Engine engine(EngineProject::forProgramFolder(QStringLiteral("/nonexistent")), nullptr);
    auto opener = std::make_shared<RecordingOpener>();
    engine.provide<LinkOpener>(opener);
    DesktopUrlLauncher launcher;
    const QUrl link(QStringLiteral("https://zanto.example/pay?id=1"));
    EXPECT_TRUE(runTask(launcher.launchUrl(link)));
    // The opener's refusal comes back as the launcher's own result and is not turned into an
    // exception.
    opener->answer = false;
    EXPECT_FALSE(runTask(launcher.launchUrl(link)));
    // The links arrive unchanged, query included. The extra parentheses keep the macro from
    // splitting its argument at the comma inside the braces.
    EXPECT_EQ(opener->opened, (QList<QUrl>{link, link}));
}

TEST_F(PlatformFixture, PermissionsAreGrantedOnlyWhenThePortGrantsThem)
{
    auto port = std::make_shared<FakePermissions>();
    // Takes no port and is true although the fake would refuse: notifications count as allowed
    // without asking the platform.
    EXPECT_TRUE(runTask(PermissionsService::checkIsNotificationsAllowed()));
    // A limited grant is treated as a refusal too; only a full one gives true.
    for (PermissionStatus status : {PermissionStatus::denied, PermissionStatus::limited, PermissionStatus::permanentlyDenied}) {
        port->answer = status;
        EXPECT_FALSE(runTask(PermissionsService::requestPermission(port, Permission::camera)));
    }
    port->answer = PermissionStatus::granted;
    EXPECT_TRUE(runTask(PermissionsService::requestPermission(port, Permission::storage)));
}
