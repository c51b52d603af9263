#pragma once
// The holders and services the home screen's parts read and call, handed to each part. The
// program takes them from the window (windowHolders) and the locator; tests build their own and
// may leave out what a part does not use (a part skips a missing holder).

#include <QString>

#include <functional>
#include <memory>

class AdaptiveScreenCubit;
class AuthCubit;
class DnsCubit;
class NetworkErrorCubit;
class NotificationService;
class ServerCubit;
class SpeedtestCubit;
class SubaccountCubit;
class SubscriptionInfoCubit;
class VpnCubit;
class WindowController;

struct HomeHolders {
    std::shared_ptr<VpnCubit> vpn;
    std::shared_ptr<ServerCubit> servers;
    std::shared_ptr<NetworkErrorCubit> networkError;
    std::shared_ptr<SubscriptionInfoCubit> subscription;
    std::shared_ptr<SubaccountCubit> subaccount;
    std::shared_ptr<SpeedtestCubit> speedtest;
    std::shared_ptr<DnsCubit> dns;
    std::shared_ptr<AdaptiveScreenCubit> panes;
    std::shared_ptr<AuthCubit> auth;
    std::shared_ptr<NotificationService> notifications;
    std::shared_ptr<WindowController> window;
    // The application update: the banner's "Download" (the update holder's three steps, then
    // its popup). The parts take whether an update is offered through setShouldUpdate().
    std::function<void()> downloadUpdate;

    // The window's holders, else the locator's instances.
    static HomeHolders fromWindow();
};

// Pushes a route on the window's router (nothing before the router's view exists).
void pushHomeRoute(const QString& location);
