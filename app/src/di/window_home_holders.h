#pragma once
// The home page and its side pane's views as the program makes them: on the window's holders
// (each required), the locator's notifications, window and log, the root navigator and the error
// popups' "Send logs".

#include "presentation/common_widgets/popups/send_logs.h"

class QWidget;
struct ServerPanelDeps;
struct WhiteListPaneDeps;

// The home page, with the one port on the holders for its start-up, listeners and connect button.
QWidget* makeHomeScreen();

// The home side pane's server panel and white-list traffic pane.
ServerPanelDeps windowServerPanelDeps();
WhiteListPaneDeps windowWhiteListPaneDeps();

// "Send logs" as the program's error popups use it: the locator's result popups (the kit's
// stand-ins when it has none) and log.
SendLogsDeps programSendLogs();
