#pragma once
// Adapters from the program's services to the connection controller's ports, and the stand-ins
// for the pieces that are not in this build yet. A stand-in logs that its piece is missing and
// never reports a success it did not have.

#include "data/datasource/remote/portal_probe.h"
#include "presentation/bloc/vpn/vpn_ports.h"

#include <functional>
#include <memory>

class ConnectivityChecker;
class JobObjectManagerService;
class ExceptionsRepository;
class FeedBackRepository;
class LogHub;
class ServerRepository;
class SubscriptionRepository;
class VpnRepository;

// The repositories as the controller's ports.
std::shared_ptr<VpnCounters> vpnCountersOf(std::shared_ptr<VpnRepository> repository);
std::shared_ptr<VpnServerSource> vpnServersOf(std::shared_ptr<ServerRepository> repository);
std::shared_ptr<VpnSubscriptionSource> vpnSubscriptionsOf(std::shared_ptr<SubscriptionRepository> repository);
std::shared_ptr<VpnExceptionsSource> vpnExceptionsOf(std::shared_ptr<ExceptionsRepository> repository);
// FeedBackRepository::sendLogs, started and not waited for.
std::shared_ptr<VpnFeedback> vpnFeedbackOf(std::shared_ptr<FeedBackRepository> repository);

// Connection kinds from the connectivity checker ("wifi", "mobile", ...), the portal probe, and
// the tray icon through setTrayIcon (logged while no tray is given).
std::shared_ptr<VpnPlatform> desktopVpnPlatform(LogHub& log, std::shared_ptr<ConnectivityChecker> connectivity, PortalProbe portal,
                                                std::function<void(const QString&)> setTrayIcon = {});

// The job object of JobObjectManagerService.
std::shared_ptr<VpnJobObject> vpnJobObjectOf(std::shared_ptr<JobObjectManagerService> service);
