// The tunnel side: the kill-on-close job object and the connection holder.

#include "di/locator_areas.h"

#include "core/config/tray/system_tray.h"
#include "core/utils/platform/connectivity_checker.h"
#include "data/datasource/local/prefs/dns_storage.h"
#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "data/datasource/remote/portal_probe.h"
#include "data/repositories/exceptions_repository.h"
#include "data/repositories/feed_back_repository.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/subscription_repository.h"
#include "data/repositories/vpn_repository.h"
#include "data/tunnel/host_resolver.h"
#include "engine/engine.h"
#include "foundation/core/app_error.h"
#include "foundation/locator/service_locator.h"
#include "foundation/logging/log_hub.h"
#include "foundation/process/system_tools.h"
#include "presentation/bloc/network_error/network_error_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/vpn/v2ray_desktop_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/bloc/vpn/vpn_wiring.h"
#include "presentation/screens/settings/widgets/developer_debug_buttons.h"
#include "v2ray_desktop/job_object_manager_service.h"
#include "presentation/common_widgets/popups/snack_bar.h"
#include "presentation/window_holders.h"

// Registers the job-object service as a ready instance, but the connection holder only as a
// factory that runs when VpnCubit is first asked for. The repositories, cubits and storages named
// inside must therefore be registered by that first request, not by the time this function runs.
// The factory gathers them into VpnDependencies, builds the desktop ports and moves both into
// V2rayDesktopCubit::create().
void locator::registerTunnel(LogHub& log)
{
    // Creating it creates the kill-on-close job object for the cores of this run.
    sl.registerSingleton<JobObjectManagerService>(std::make_shared<JobObjectManagerService>(log));
    // The connection holder, on the shared catalogue, subscription and network-error holders.
    // Creating it starts the prefetch of every server configuration.
    sl.registerLazySingleton<VpnCubit>([] {
        // The lambda captures nothing, so it takes the log from logger() when it runs instead of
        // keeping the reference given to registerTunnel().
        LogHub& hub = logger();
        VpnDependencies deps;
        deps.servers = vpnServersOf(sl.get<ServerRepository>());
        deps.subscriptions = vpnSubscriptionsOf(sl.get<SubscriptionRepository>());
        deps.counters = vpnCountersOf(sl.get<VpnRepository>());
        deps.exceptions = vpnExceptionsOf(sl.get<ExceptionsRepository>());
        deps.feedback = vpnFeedbackOf(sl.get<FeedBackRepository>());
        deps.serverCubit = sl.get<ServerCubit>();
        deps.subscriptionInfoCubit = sl.get<SubscriptionInfoCubit>();
        deps.networkErrorCubit = sl.get<NetworkErrorCubit>();
        deps.dnsStorage = sl.get<DnsStorage>();
        deps.killSwitchStorage = sl.get<KillSwitchStorage>();
        deps.platform = desktopVpnPlatform(hub, sl.get<ConnectivityChecker>(), PortalProbe(httpClientFactory(HttpClientRole::portalProbe)),
                                           [tray = sl.get<SystemTray>()](const QString& asset) { tray->setIcon(asset); });
        // The one instance registered above; a second service would bring a second job object.
        deps.jobObject = vpnJobObjectOf(sl.get<JobObjectManagerService>());
        deps.resolver = std::make_shared<SystemHostResolver>(appClock());
        deps.programFolder = programFolder();
        // Passed as a lookup rather than a pointer, so this holder can be built before a window
        // has set its holders.
        deps.developerUi = std::make_shared<DeveloperNotices>([] { return findHolder<SnackBarHost>(); });
        // Reads deps.programFolder, so it must follow that assignment and come before deps is
        // moved into create().
        V2rayDesktop::Ports ports = V2rayDesktop::desktopPorts(*sl.get<SystemTools>(), deps.programFolder);
        return V2rayDesktopCubit::create(hub, appClock(), std::move(deps), std::move(ports), [](std::function<void()> fn) {
            // Looked up on each call, not kept from creation. Without an engine the call throws,
            // so the caller learns that fn was not queued.
            Engine* engine = Engine::instance();
            if (!engine)
                throw Exception(QStringLiteral("no engine"));
            engine->addNextFrameCallback(std::move(fn));
        });
    });
}
