#pragma once
// KillSwitchPopup: traffic is blocked by the kill switch. "Connection interrupted!" and
// "Protection is active." as a two-line title with the close icon, the explanation, and
// "Reconnect" (accent, "kill_switch_reconnect"), which starts a connect on the window's
// connection holder without waiting for it and closes the popup at once.
//
// PermissionRequiredPopup: a missing system permission: the title with the close icon, the text,
// "Please go to settings and turn on notifications now." and "Settings" (accent, no focus id),
// which closes the popup unless it is embedded in a page, then asks the permission service to
// open the application's system settings.

#include <QString>
#include <QWidget>

class KillSwitchPopup : public QWidget {
public:
    explicit KillSwitchPopup(QWidget* parent = nullptr);
};

class PermissionRequiredPopup : public QWidget {
public:
    PermissionRequiredPopup(const QString& title, const QString& text, bool embedded, QWidget* parent = nullptr);
};
