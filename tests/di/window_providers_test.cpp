// The window's provider list, built for real on the filled locator: every holder of the root
// element's table is provided, made at the first build or at its first use as the table says, as
// the locator's one instance or a new one of its own, with its first call run once.

#include "zanto_version.h"
#include "di/locator.h"
#include "foundation/core/clock.h"
#include "foundation/http/http_client.h"
#include "di/bloc_providers.h"
#include "di/window_home_holders.h"
#include "core/utils/platform/link_service.h"

#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/app/app_cubit.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/autostart/autostart_cubit.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/clipboard/clipboard_cubit.h"
#include "presentation/bloc/crashreport/crashreport_cubit.h"
#include "presentation/bloc/deeplink/deeplink_cubit.h"
#include "presentation/bloc/device_info/device_info_cubit.h"
#include "presentation/bloc/discount_timer/discount_timer_cubit.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/exceptions/exceptions_cubit.h"
#include "presentation/bloc/faq/faq_cubit.h"
#include "presentation/bloc/first_run/is_firs_run_cubit.h"
#include "presentation/bloc/keyboard/keyboard_cubit.h"
#include "presentation/bloc/kill_switch/kill_switch_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/logging_screen/logging_screen_cubit.h"
#include "presentation/bloc/network_error/network_error_cubit.h"
#include "presentation/bloc/notification/notifications_cubit.h"
#include "presentation/bloc/onboarding/onboarding_cubit.h"
#include "presentation/bloc/popup/popup_cubit.h"
#include "presentation/bloc/promocode/promocode_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/quests/quests_cubit.h"
#include "presentation/bloc/rating/rating_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/story/story_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/test_domain/test_domain_cubit.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "presentation/bloc/update_app/update_app_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/screens/subscription/subscription_screen_desktop.h"
#include "presentation/common_widgets/popups/error_with_logs_popup.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/common_widgets/popups/send_logs.h"
#include "presentation/common_widgets/popups/snack_bar.h"
#include "presentation/screens/settings/settings_screen.h"
#include "presentation/window_holders.h"

#include "core/utils/constant/api_constant.h"
#include "core/utils/platform/app_paths.h"
#include "core/utils/platform/share_service.h"
#include "foundation/locator/service_locator.h"
#include "foundation/prefs/preference_store.h"
#include "foundation/router/popup_host.h"

#include "async_test.h"
#include "fake_backend.h"
#include "fake_popup_host.h"
#include "locator_fixture.h"
#include "log_capture.h"
#include "tunnel_fixture.h"

#include <gtest/gtest.h>

namespace {

struct WindowProviders : LocatorFixture {
    void SetUp() override
    {
        LocatorFixture::SetUp();
        Locator::_di(logs.log, AppPaths(f.program()));
        runTask(Locator::_initDomain(logs.log));
    }
};

enum class Made { atOnce, onFirstUse };
enum class Creation { built, shared };

struct Row {
    const char* type;
    Made made;
    Creation creation;
    std::function<bool(ServiceLocator&)> created;                    // the window holds an instance now
    std::function<std::pair<void*, void*>(ServiceLocator&)> instances; // the window's, the locator's
};

template <typename T>
Row row(const char* type, Made made, Creation creation)
{
    return {type, made, creation, [](ServiceLocator& h) { return h.isCreated<T>(); },
            [](ServiceLocator& h) -> std::pair<void*, void*> { return {h.get<T>().get(), sl.get<T>().get()}; }};
}

TEST_F(WindowProviders, EveryRowOfTheTableIsProvidedAsItSays)
{
    using enum Made;
    using enum Creation;
    const Row rows[] = {
        row<AdaptiveScreenCubit>("AdaptiveScreenCubit", onFirstUse, shared),
        row<AppCubit>("AppCubit", onFirstUse, built),
        row<AuthCubit>("AuthCubit", onFirstUse, built),
        row<AutostartCubit>("AutostartCubit", onFirstUse, built),
        row<CanUsePromocodeCubit>("CanUsePromocodeCubit", onFirstUse, built),
        row<ChatCubit>("ChatCubit", onFirstUse, built),
        row<CrashreportCubit>("CrashreportCubit", onFirstUse, built),
        row<DeeplinkCubit>("DeeplinkCubit", onFirstUse, built),
        row<DeviceInfoCubit>("DeviceInfoCubit", atOnce, built),
        row<DiscountTimerCubit>("DiscountTimerCubit", onFirstUse, built),
        row<DnsCubit>("DnsCubit", atOnce, built),
        row<ExceptionsCubit>("ExceptionsCubit", atOnce, built),
        row<FAQCubit>("FAQCubit", onFirstUse, built),
        row<IsFirsRunCubit>("IsFirsRunCubit", onFirstUse, built),
        row<KeyboardCubit>("KeyboardCubit", onFirstUse, built),
        row<KillSwitchCubit>("KillSwitchCubit", atOnce, built),
        row<LanguageCubit>("LanguageCubit", onFirstUse, built),
        row<LoggingScreenCubit>("LoggingScreenCubit", onFirstUse, built),
        row<NetworkErrorCubit>("NetworkErrorCubit", onFirstUse, shared),
        row<NotificationsCubit>("NotificationsCubit", onFirstUse, built),
        row<OnboardingCubit>("OnboardingCubit", onFirstUse, built),
        row<PopupCubit>("PopupCubit", onFirstUse, built),
        row<PromocodeCubit>("PromocodeCubit", onFirstUse, shared),
        row<QuestsCubit>("QuestsCubit", onFirstUse, built),
        row<RatingCubit>("RatingCubit", onFirstUse, built),
        row<ServerCubit>("ServerCubit", onFirstUse, shared),
        row<ServerSheetCubit>("ServerSheetCubit", onFirstUse, built),
        row<SpeedtestCubit>("SpeedtestCubit", onFirstUse, built),
        row<StoryCubit>("StoryCubit", onFirstUse, built),
        row<SubaccountCubit>("SubaccountCubit", onFirstUse, built),
        row<SubscriptionInfoCubit>("SubscriptionInfoCubit", onFirstUse, shared),
        row<PurchaseCubit>("PurchaseCubit", onFirstUse, built),
        row<TestDomainCubit>("TestDomainCubit", onFirstUse, built),
        row<ThemeCubit>("ThemeCubit", onFirstUse, built),
        row<VpnCubit>("VpnCubit", onFirstUse, shared),
        row<UpdateAppCubit>("UpdateAppCubit", onFirstUse, shared),
    };
    ASSERT_EQ(std::size(rows), 36u); // with the clipboard holder (below) the window's 37

    // Stored choices the first calls read, and a pane the first use of the panes resets.
    runTask(sl.get<KillSwitchStorage>()->saveKillSwitchValue(true));
    sl.get<AdaptiveScreenCubit>()->setSettingsWidget({.kind = QStringLiteral("some pane")});

    auto holders = BlocProviders::getProviderList({QStringLiteral("zanto://app/promocode/GIFT")});
    ServiceLocator& h = *holders;
    h.createEager();
    for (const Row& r : rows)
        EXPECT_EQ(r.created(h), r.made == Made::atOnce) << r.type;
    EXPECT_FALSE(h.isCreated<ClipboardCubit>());

    for (const Row& r : rows) {
        const auto [window, locator] = r.instances(h);
        EXPECT_NE(window, nullptr) << r.type;
        EXPECT_EQ(window == locator, r.creation == Creation::shared) << r.type;
    }
    // The clipboard holder is made by the window itself, with no registration in the locator.
    EXPECT_NE(h.get<ClipboardCubit>(), nullptr);
    EXPECT_FALSE(sl.isRegistered<ClipboardCubit>());
    // The kit's ports are the window's holders.
    EXPECT_EQ(dynamic_cast<ChatCubit*>(h.get<SupportChatPort>().get()), h.get<ChatCubit>().get());
    EXPECT_NE(h.get<DefaultConfigRestorer>(), nullptr);
    // The platform's popup host and sharing are the locator's (a fake stands in for the router).
    sl.replace<PopupHost>(std::make_shared<FakePopupHost>());
    EXPECT_EQ(h.get<PopupHost>(), sl.get<PopupHost>());
    EXPECT_EQ(h.get<ShareService>(), sl.get<ShareService>());

    // The first calls, each seen by what it does.
    EXPECT_FALSE(h.get<AdaptiveScreenCubit>()->state().settingsScreenWidget->kind == QStringLiteral("some pane"));
    EXPECT_TRUE(waitUntil([&] { return h.get<KillSwitchCubit>()->state(); }));                          // initValue
    EXPECT_TRUE(waitUntil([&] { return h.get<DeviceInfoCubit>()->state().countryCode.has_value(); }));  // init
    EXPECT_FALSE(h.get<TestDomainCubit>()->state().domains.isEmpty());                                  // init
    EXPECT_TRUE(waitUntil([&] { return h.get<UpdateAppCubit>()->state().appVersion.has_value(); }));    // checkAppVersion
    // The first calls' requests end while their holders are still there, as at the program's quit.
    HttpClient::endAllTransfers();
}

TEST_F(WindowProviders, TheAboutBlockShowsTheRunningVersionFromTheWindowsDeviceHolder)
{
    auto holders = BlocProviders::getProviderList({});
    setWindowHolders(holders.get(), &logs.log);
    {
        AboutUsBlock about(windowAboutUsDeps(nullptr, {}));
        about.show();
        // The package version, without the build number.
        const QString expected = QStringLiteral("Version ") + QLatin1String(kZantoVersion);
        EXPECT_TRUE(waitUntil([&] { return about.versionText()->text() == expected; })) << about.versionText()->text().toStdString();
    }
    HttpClient::endAllTransfers();
    setWindowHolders(nullptr);
}

TEST_F(WindowProviders, TheErrorPopupsSendAndRestoreThroughTheWindowsHolders)
{
    sl.replace<PopupHost>(std::make_shared<FakePopupHost>());
    auto holders = BlocProviders::getProviderList({});
    ServiceLocator& h = *holders;
    const SendLogsDeps deps = programSendLogs();
    setWindowHolders(holders.get(), &logs.log);
    EXPECT_EQ(deps.chat(), h.get<SupportChatPort>());
    EXPECT_EQ(deps.restorer(), h.get<DefaultConfigRestorer>());
    EXPECT_EQ(deps.popups(), h.get<PopupHost>());
    setWindowHolders(nullptr);
    EXPECT_EQ(deps.chat(), nullptr) << "asked at each send, not when the popup was made";
    HttpClient::endAllTransfers();
}

// The log that reports a missing holder is required with the window's holders.
TEST(WindowHolders, AWindowWithoutTheLogForMissingHoldersIsRefused)
{
    ServiceLocator window(QStringLiteral("the window"));
    EXPECT_THROW(setWindowHolders(&window), Exception);
    EXPECT_EQ(windowHolders(), nullptr);
}

TEST_F(WindowProviders, AControlWhoseHolderTheWindowLacksLogsAnError)
{
    // The settings screen reads the kill switch's holder for its toggle; this window provides only
    // the side panes, the popups and the snack bars the screen cannot do without.
    ServiceLocator window(QStringLiteral("the window"));
    window.replace<AdaptiveScreenCubit>(sl.get<AdaptiveScreenCubit>());
    window.replace<PopupHost>(std::make_shared<FakePopupHost>());
    window.replace<SnackBarHost>(std::make_shared<OverlaySnackBarHost>(Clock::current()));
    setWindowHolders(&window, &logs.log);
    {
        SettingsScreen screen;
    }
    setWindowHolders(nullptr);
    EXPECT_TRUE(logs.contains(QStringLiteral("window_holders findHolder error: the window provides no KillSwitchCubit")));
}

} // namespace
