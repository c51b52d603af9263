#pragma once
// What the menus need of the connection holder and the server catalogue, each as the few
// operations they use; adapters over the holders live in context_menu_wiring.*, tests hand in
// fakes. onChange(guard, fn) calls fn after every state the holder emits, while guard lives.

#include "presentation/bloc/vpn/vpn_state.h"
#include "presentation/context_menu/context_menu_model.h"

#include <QObject>
#include <qcoro/qcorotask.h>

#include <functional>

class MenuConnection {
public:
    virtual ~MenuConnection() = default;
    virtual VpnStatus status() const = 0;
    [[nodiscard]] virtual QCoro::Task<> connect() = 0;
    [[nodiscard]] virtual QCoro::Task<> disconnect() = 0;
    virtual void onChange(QObject* guard, std::function<void()> fn) = 0;
};

class MenuServerCatalogue {
public:
    virtual ~MenuServerCatalogue() = default;
    virtual MenuServerFacts facts() const = 0;
    [[nodiscard]] virtual QCoro::Task<> selectQuickConnect() = 0;
    [[nodiscard]] virtual QCoro::Task<> selectServer(ServerModel server) = 0;
    virtual void onChange(QObject* guard, std::function<void()> fn) = 0;
};
