#pragma once
// The menus' ports over the program's holders.

#include "presentation/context_menu/context_menu_ports.h"
#include "presentation/context_menu/exit_routine.h"

#include <memory>

class LogHub;
class ServerCubit;
class VpnCubit;

// The connection holder as the menus see it; without one (null) the menus show disconnected and
// a connect or disconnect only logs that there is no connection holder.
std::shared_ptr<MenuConnection> menuConnectionOf(std::shared_ptr<VpnCubit> vpn, LogHub& log);

// The server catalogue as the menus see it.
std::shared_ptr<MenuServerCatalogue> menuServerCatalogueOf(std::shared_ptr<ServerCubit> servers);

// The exit routine's clean-up on the tunnel-core connection holder (null: no core, no block).
std::shared_ptr<ExitCleanup> exitCleanupOf(std::shared_ptr<VpnCubit> vpn);
