#pragma once
// V2rayDesktopCubit: the connection holder on the tunnel engine V2rayDesktop (created at first
// use and wired to its four callbacks), with the configuration rewrite, the job object and the
// tray icon.
//
// A restart (connect while connected) stops the old core with the reconnect flag set, so that the
// old core's end is not taken for a disconnect; the flag swallows one "none" report and is cleared
// by the engine's next status report.

#include "presentation/bloc/vpn/vpn_cubit.h"

#include "v2ray_desktop/v2ray_desktop.h"

#include <functional>
#include <memory>

class V2rayDesktopCubit : public VpnCubit {
    Q_OBJECT
public:
    // afterFirstFrame registers a callback for after the window's first frame (it may throw).
    using AfterFirstFrame = std::function<void(std::function<void()>)>;

    V2rayDesktopCubit(LogHub& log, Clock& clock, VpnDependencies deps, V2rayDesktop::Ports enginePorts, AfterFirstFrame afterFirstFrame);
    ~V2rayDesktopCubit() override;

    // VpnCubit.create: starts fetching and caching every server configuration without waiting,
    // then builds the holder.
    static std::shared_ptr<VpnCubit> create(LogHub& log, Clock& clock, VpnDependencies deps, V2rayDesktop::Ports enginePorts,
                                            AfterFirstFrame afterFirstFrame);

    [[nodiscard]] QCoro::Task<> initialize() override;
    [[nodiscard]] QCoro::Task<> connect(bool isSwitchToWhiteList = false) override;
    [[nodiscard]] QCoro::Task<> disconnect(bool isReconnect = false) override;
    [[nodiscard]] QCoro::Task<> setServerConfig(ServerModel server, std::optional<ConfigModel> config = std::nullopt) override;
    [[nodiscard]] QCoro::Task<> checkConfig(ConfigModel config) override;
    [[nodiscard]] QCoro::Task<> imitateConnectionError() override;

    V2rayDesktop& engine();
    bool isReconnecting() const { return reconnect_; }

    static inline const QString kConnectedIcon = QStringLiteral("assets/app_icon/app_icon_connected.ico");
    static inline const QString kDisconnectedIcon = QStringLiteral("assets/app_icon/app_icon_disconnected.ico");

private:
    void onStatus(std::optional<qint64> pid);
    void onError(const QString& text);
    using VpnCubit::onError; // the holder's error handling stays in reach beside the engine's
    void onKillSwitch(bool blocked);

    void _setStatus(bool connected, std::optional<QString> error = std::nullopt);
    void _onConnected();
    void _onDisconnected(std::optional<QString> error);
    [[nodiscard]] QCoro::Task<> _checkConnectionStatusDelayed(bool isSwitchToWhiteList);

    V2rayDesktop::Ports enginePorts_;
    AfterFirstFrame afterFirstFrame_;
    std::unique_ptr<V2rayDesktop> v2rayDesktop_;
    bool reconnect_ = false;
    // disconnect() was asked since the last connected report: the end that follows is the user's.
    bool userStop_ = false;
};
