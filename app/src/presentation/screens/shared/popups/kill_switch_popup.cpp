/*
 * Two small dialogs whose one button starts something and does not wait for its end. The first
 * starts a VPN connect through reconnect() and closes; the second closes unless embedded, then
 * asks for the system settings. Their actions hold shared pointers to the services they use, and
 * the texts are read once, at construction.
 */
#include "presentation/screens/shared/popups/kill_switch_popup.h"

#include "core/config/texts/app_localizations.h"
#include "core/utils/platform/permissions_service.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
// With a holder the connect runs detached; without one the press leaves an error line, or nothing
// when the log is null too. The popup closes in each of the three cases, so the user is not held
// in it by a missing holder.
void reconnect(const QWidget* target, VpnCubit* vpn, LogHub* log)
{
    if (vpn)
        runDetached(vpn->connect(), QStringLiteral("kill_switch_popup reconnect"));
    else if (log)
        log->error(QStringLiteral("kill_switch_popup reconnect error: the window has no connection holder"));
    closeTopPopup(target);
}
} // namespace

KillSwitchPopup::KillSwitchPopup(std::shared_ptr<VpnCubit> vpn, LogHub* log, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("kill_switch_popup"));
    const AppLocalizations& t = AppLocalizations::of();
    // The action shares ownership of `vpn`, while the log is held by a QPointer that turns null if
    // the log is destroyed first; reconnect() then meets the same null as when none was given.
    setPopupBody(this, new CustomPopup({.children = {new TextApp(t.kill_switch_description(), TextNumberStyle::title),
                                             new ButtonMain({.action = [this, vpn, log = QPointer<LogHub>(log)] { reconnect(this, vpn.get(), log); },
                                                             .text = t.reconnect(),
                                                             .focusId = QStringLiteral("kill_switch_reconnect")})},
                                .title = t.connection_interrupted() + QLatin1Char('\n') + t.protection_is_active(),
                                .closeIcon = true,
                                .crossAxisAlignment = CrossAxisAlignment::stretch}));
}

PermissionRequiredPopup::PermissionRequiredPopup(const QString& title, const QString& text, bool embedded,
                                                 std::shared_ptr<PermissionPort> permissions, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("permission_required_popup"));
    const AppLocalizations& t = AppLocalizations::of();
    // An embedded popup is part of a page, so there is no dialog of its own to close and it stays
    // while the settings open.
    auto openSettings = [this, embedded, permissions = std::move(permissions)] {
        if (!embedded)
            closeTopPopup(this);
        runDetached(PermissionsService::openAppSettings(permissions), QStringLiteral("permission_required_popup openAppSettings"));
    };
    // Embedded, the width is left unset; as a dialog it takes the wide dialog width.
    setPopupBody(this, new CustomPopup({.children = {new TextApp(text, TextNumberStyle::title),
                                             new TextApp(t.turn_on_notifications(), TextNumberStyle::title),
                                             new ButtonMain({.action = openSettings, .text = t.settings()})},
                                .title = title,
                                .closeIcon = true,
                                .crossAxisAlignment = CrossAxisAlignment::stretch,
                                .width = embedded ? std::nullopt : std::optional<int>(CustomPopup::kWideDialogWidth)}));
}
