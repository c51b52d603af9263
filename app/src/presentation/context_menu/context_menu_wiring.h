#pragma once
// The menus' ports over the program's holders, and the stand-ins for the pieces that are not
// in this build yet. A stand-in logs that its piece is missing and never reports a success it
// did not have.

#include "presentation/context_menu/context_menu_ports.h"
#include "presentation/context_menu/exit_routine.h"

#include <memory>

class LogHub;
class VpnCubit;

// The connection holder as the menus see it; without one (null) the menus show disconnected and
// a connect or disconnect only logs that there is no connection holder.
std::shared_ptr<MenuConnection> menuConnectionOf(std::shared_ptr<VpnCubit> vpn, LogHub& log);

// Until the server catalogue is part of the client: no servers, nothing selected; choosing
// quick connect or a server only logs.
std::shared_ptr<MenuServerCatalogue> unavailableServerCatalogue(LogHub& log);

// The exit routine's clean-up on the tunnel-core connection holder (null: no core, no block).
std::shared_ptr<ExitCleanup> exitCleanupOf(std::shared_ptr<VpnCubit> vpn);
