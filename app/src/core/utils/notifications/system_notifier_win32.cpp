// Windows: the tray icon's message balloon. The toast API (Windows.UI.Notifications) has no
// headers in the cross-build's SDK; the balloon shows the same title and text, with the tray's
// own icon in place of the logo file.

#include "core/config/tray/system_tray.h"
#include "core/utils/notifications/notifier.h"
#include "foundation/core/app_error.h"

namespace {
class TrayBalloonNotifier : public Notifier {
public:
    explicit TrayBalloonNotifier(std::shared_ptr<SystemTray> tray) : tray_(std::move(tray)) {}

    QCoro::Task<> initialize(NotifierIdentity) override { co_return; }

    QCoro::Task<> show(NotificationContent content) override
    {
        if (!tray_ || !tray_->isAvailable())
            throw Exception(QStringLiteral("notifications need the tray icon, and there is none"));
        // A balloon replaces the one shown before, as a notification with the same id does.
        tray_->showMessage(content.title, content.body);
        co_return;
    }

private:
    std::shared_ptr<SystemTray> tray_;
};
} // namespace

std::shared_ptr<Notifier> systemNotifier(std::shared_ptr<SystemTray> tray)
{
    return std::make_shared<TrayBalloonNotifier>(std::move(tray));
}
