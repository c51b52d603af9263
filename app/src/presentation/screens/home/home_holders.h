#pragma once
// The holders and services the home screen's parts read and call, handed to each part. The
// composition root takes them from the window (windowHolders) and the locator; tests build their
// own and may leave out what a part does not use (a part skips a missing holder).

#include "presentation/common_widgets/pictures/network_picture_widget.h"
#include "presentation/common_widgets/popups/send_logs.h"

#include <QString>

#include <memory>

class AdaptiveScreenCubit;
class AppCubit;
class AuthCubit;
class ChatCubit;
class DeeplinkCubit;
class DiscountTimerCubit;
class IsFirsRunCubit;
class NotificationsCubit;
class PopupCubit;
class RatingCubit;
class DnsCubit;
class LinkService;
class LogHub;
class NetworkErrorCubit;
class NotificationService;
class PopupHost;
class PurchaseCubit;
class ServerCubit;
class ShareService;
class SpeedtestCubit;
class SubaccountCubit;
class SubscriptionInfoCubit;
class UpdateAppCubit;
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
    std::shared_ptr<UpdateAppCubit> update;
    std::shared_ptr<PurchaseCubit> purchase;
    std::shared_ptr<AppCubit> app;
    std::shared_ptr<DeeplinkCubit> deeplink;
    std::shared_ptr<ChatCubit> chat;
    std::shared_ptr<DiscountTimerCubit> discountTimer;
    std::shared_ptr<IsFirsRunCubit> firstRun;
    std::shared_ptr<RatingCubit> rating;
    std::shared_ptr<NotificationsCubit> backendNotifications;
    std::shared_ptr<PopupCubit> promo;
    std::shared_ptr<NotificationService> notifications;
    std::shared_ptr<WindowController> window;
    // Where the home popups open, sharing, and the popups' links.
    std::shared_ptr<PopupHost> popups;
    std::shared_ptr<ShareService> share;
    std::shared_ptr<LinkService> links;

    LogHub* log = nullptr; // lives for the whole run
    SendLogsDeps sendLogs; // the error popups' "Send logs"
    PictureSource pictures; // the notifications' pictures
};

// A speed test or a configuration check runs (it has the tunnel). The home screen holds back its
// connection popups and the "connection lost" notification only meanwhile: the check's progress
// is no sign of it, as it can stay at 100 after the check has ended.
bool isCheckRunning(const HomeHolders& holders);

// Pushes a route on the window's router (nothing before the router's view exists).
void pushHomeRoute(const QString& location);
