/*
 * Adapts the connection and server holders to the small ports that the menus and the exit routine
 * use. The three adapter classes are hidden here and reached through the factory functions at the
 * end; each shares ownership of its holder. State is read from the holder at every call, so
 * nothing here can go stale. The connection and exit adapters work with a null holder, while the
 * server adapter needs a real one.
 */
#include "presentation/context_menu/context_menu_wiring.h"

#include "foundation/logging/log_hub.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/vpn/v2ray_desktop_cubit.h"

namespace {

class VpnMenuConnection : public MenuConnection {
public:
    VpnMenuConnection(std::shared_ptr<VpnCubit> vpn, LogHub& log) : vpn_(std::move(vpn)), log_(log) {}

    VpnStatus status() const override { return vpn_ ? vpn_->state().status : VpnStatus::disconnected; }
    QCoro::Task<> connect() override
    {
        if (!vpn_)
            co_return missing("connect");
        co_await vpn_->connect();
    }
    QCoro::Task<> disconnect() override
    {
        if (!vpn_)
            co_return missing("disconnect");
        co_await vpn_->disconnect();
    }
    void onChange(QObject* guard, std::function<void()> fn) override
    {
        // Without a holder nothing is registered and fn is never called, which fits a status that
        // then stays disconnected.
        if (vpn_)
            listen(vpn_.get(), guard, [fn = std::move(fn)](const VpnState&) { fn(); });
    }

private:
    void missing(const char* what) const
    {
        log_.error(QStringLiteral("context_menu_app %1 error: this build has no connection holder").arg(QLatin1String(what)));
    }

    std::shared_ptr<VpnCubit> vpn_;
    LogHub& log_;
};

class CubitServerCatalogue : public MenuServerCatalogue {
public:
    explicit CubitServerCatalogue(std::shared_ptr<ServerCubit> servers) : servers_(std::move(servers)) {}

    MenuServerFacts facts() const override
    {
        const ServerState& s = servers_->state();
        // Initialised by position: the order must follow the fields of MenuServerFacts, and
        // swapping the selected and the best server would still compile.
        return {s.servers, s.selectedServer, s.bestServer, s.isQuickConnectSelected};
    }
    QCoro::Task<> selectQuickConnect() override { co_await servers_->selectQuickConnect(); }
    QCoro::Task<> selectServer(ServerModel server) override { co_await servers_->selectServer(std::move(server)); }
    void onChange(QObject* guard, std::function<void()> fn) override
    {
        listen(servers_.get(), guard, [fn = std::move(fn)](const ServerState&) { fn(); });
    }

private:
    std::shared_ptr<ServerCubit> servers_;
};

class VpnExitCleanup : public ExitCleanup {
public:
    explicit VpnExitCleanup(std::shared_ptr<V2rayDesktopCubit> vpn) : vpn_(std::move(vpn)) {}

    bool isTrafficBlocked() const override
    {
        // Either sign is enough: the flag in the holder's state or an armed kill switch in the
        // engine.
        return vpn_ && (vpn_->state().isTrafficBlocked || vpn_->engine().isKillSwitchArmed());
    }
    // Dereferences the holder, so call it only after isTrafficBlocked() has returned true, which
    // it cannot do without one. stopCore() depends on holdsCore() in the same way.
    QCoro::Task<> liftTrafficBlock() override { co_await vpn_->engine().resetKillSwitch(); }
    bool holdsCore() const override { return vpn_ && (vpn_->engine().holdsCore() || vpn_->engine().isRestored()); }
    // The user's stop: a core stopped on the way out never arms the kill switch.
    QCoro::Task<> stopCore() override { co_await vpn_->engine().stopV2Ray(); }

private:
    std::shared_ptr<V2rayDesktopCubit> vpn_;
};

} // namespace

std::shared_ptr<MenuConnection> menuConnectionOf(std::shared_ptr<VpnCubit> vpn, LogHub& log)
{
    return std::make_shared<VpnMenuConnection>(std::move(vpn), log);
}

std::shared_ptr<MenuServerCatalogue> menuServerCatalogueOf(std::shared_ptr<ServerCubit> servers)
{
    return std::make_shared<CubitServerCatalogue>(std::move(servers));
}

std::shared_ptr<ExitCleanup> exitCleanupOf(std::shared_ptr<VpnCubit> vpn)
{
    // A holder of another type casts to null, just like a missing one; both queries then answer
    // false and the exit routine skips both steps.
    return std::make_shared<VpnExitCleanup>(std::dynamic_pointer_cast<V2rayDesktopCubit>(vpn));
}
