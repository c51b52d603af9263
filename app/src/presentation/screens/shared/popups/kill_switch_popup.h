#pragma once
// KillSwitchPopup: traffic is blocked by the kill switch. "Connection interrupted!" and
// "Protection is active." as a two-line title with the close icon, the explanation, and
// "Reconnect" (accent, "kill_switch_reconnect"), which starts a connect on the connection holder
// given without waiting for it and closes the popup at once; without that holder (may be null)
// the press is logged to the log given (may be null).
//
// PermissionRequiredPopup: a missing system permission: the title with the close icon, the text,
// "Please go to settings and turn on notifications now." and "Settings" (accent, no focus id),
// which closes the popup unless it is embedded in a page, then asks the permission service to
// open the application's system settings through the permission port given.

#include <QString>
#include <QWidget>

#include <memory>

class LogHub;
class PermissionPort;
class VpnCubit;

class KillSwitchPopup : public QWidget {
public:
    KillSwitchPopup(std::shared_ptr<VpnCubit> vpn, LogHub* log, QWidget* parent = nullptr);
};

class PermissionRequiredPopup : public QWidget {
public:
    PermissionRequiredPopup(const QString& title, const QString& text, bool embedded, std::shared_ptr<PermissionPort> permissions,
                            QWidget* parent = nullptr);
};
