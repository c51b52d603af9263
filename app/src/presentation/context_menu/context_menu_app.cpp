/*
 * Drives two menus from the same entries: the tray menu, set at start and again when a connection
 * or server change calls for it, and a popup built afresh on each right press in this window. Both
 * come from contextMenuEntries(); the tray flag passed through menuEntries() to actions() decides
 * which actions also bring the window up or rebuild the tray menu. The same widget answers the
 * window's close request, tray clicks and, through a filter on the whole application, mouse
 * presses.
 */
#include "presentation/context_menu/context_menu_app.h"

#include "core/config/tray/system_tray.h"
#include "core/config/texts/app_localizations.h"
#include "core/config/routing/route_paths.h"
#include "core/config/theme/current_theme.h"
#include "core/config/theme/theme_app.h"
#include "core/utils/input/event_target.h"
#include "core/config/window/window_controller.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "presentation/context_menu/context_menu_ports.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <chrono>

namespace {
constexpr std::chrono::milliseconds kTraySubscriptionDelay{1};
} // namespace

// The later initialisers read deps_, as the parameter has been moved from by then, so deps_ must
// stay declared before lastStatus_ and lastServers_ in the class.
ContextMenuApp::ContextMenuApp(QWidget* child, Clock& clock, Deps deps, QWidget* parent)
    : QWidget(parent), clock_(clock), deps_(std::move(deps)), lastStatus_(deps_.connection->status()), lastServers_(deps_.servers->facts())
{
    setObjectName(QStringLiteral("context_menu_app"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);

    // Installed on the application, the filter sees presses meant for any widget, children
    // included; eventFilter() narrows them down to this window.
    qApp->installEventFilter(this);
    connect(deps_.window.get(), &WindowController::closeRequested, this, &ContextMenuApp::onWindowClose);
    connect(deps_.tray.get(), &SystemTray::leftClicked, this, &ContextMenuApp::showWindow);
    deps_.connection->onChange(this, [this] {
        const VpnStatus next = deps_.connection->status();
        // Compared before lastStatus_ is overwritten, and stored even when nothing is rebuilt, so
        // each change is judged against the state just before it.
        const bool rebuild = rebuildsOnStatus(lastStatus_, next);
        lastStatus_ = next;
        if (rebuild)
            updateTrayMenu();
    });
    deps_.servers->onChange(this, [this] {
        MenuServerFacts next = deps_.servers->facts();
        const bool rebuild = rebuildsOnServers(lastServers_, next);
        lastServers_ = std::move(next);
        if (rebuild)
            updateTrayMenu();
    });

    deps_.tray->setIcon(kDisconnectedIcon);
    updateTrayMenu();
}

ContextMenuApp::~ContextMenuApp()
{
    qApp->removeEventFilter(this);
    delete contextMenu_;
}

void ContextMenuApp::updateTrayMenu()
{
    ++trayMenuBuilds_;
    deps_.tray->setMenu(menuEntries(true));
}

// Reads the live status and facts rather than lastStatus_ and lastServers_, so a popup is current
// even after a change that did not rebuild the tray menu.
QList<MenuEntry> ContextMenuApp::menuEntries(bool tray)
{
    return contextMenuEntries(deps_.connection->status(), deps_.servers->facts(), AppLocalizations::of(), actions(tray));
}

void ContextMenuApp::showCustomContextMenu(const QPoint& globalPosition)
{
    // Deferred deletion keeps the old menu valid until control is back in the event loop, in case
    // one of its own events is still being handled.
    if (contextMenu_)
        contextMenu_->deleteLater();
    contextMenu_ = buildMenu(menuEntries(false), this);
    applyTheme(contextMenu_);
    contextMenu_->setContentsMargins(0, 0, 0, 0);
    contextMenu_->setMaximumWidth(kContextMenuMaxWidth);
    // popup() returns at once, so the menu has to outlive this call; contextMenu_ keeps hold of it
    // until the next right press or the destructor.
    contextMenu_->popup(globalPosition);
}

void ContextMenuApp::applyTheme(QMenu* menu)
{
    const ThemeData& theme = CurrentTheme::data();
    QPalette palette = ThemeApp::palette(theme);
    // The theme's disabled colour equals its text colour; a menu entry that is off must look
    // off. The style also embosses disabled text with the light colour, which reads as bold.
    QColor off = theme.hintColor;
    off.setAlphaF(0.4);
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, off);
    palette.setColor(QPalette::Disabled, QPalette::Light, Qt::transparent);
    // The style draws separators in shades of the window colour, next to invisible on the dark
    // theme's near-black: they take the text colour, faded.
    QColor rule = theme.hintColor;
    rule.setAlphaF(0.35);
    // HexArgb keeps the alpha in the colour's name: 0.35 becomes the leading pair 59 in #59rrggbb.
    // The plain name would give an opaque line.
    menu->setStyleSheet(ThemeApp::styleSheet(theme) +
                        QStringLiteral("QMenu::separator { height: 1px; margin: 4px 8px; background: %1; }").arg(rule.name(QColor::HexArgb)));
    menu->setPalette(palette);
}

void ContextMenuApp::onWindowClose()
{
    WindowController& window = *deps_.window;
    // While closing is prevented the window only goes out of sight: hidden if there is a tray to
    // call it back from, otherwise minimized so that it stays reachable.
    if (window.isPreventClose()) {
        if (deps_.tray->isAvailable()) {
            window.setSkipTaskbar(true);
            window.hide();
        } else {
            window.minimize();
        }
        return;
    }
    deps_.tray->destroy();
    window.destroy();
    if (deps_.exit)
        deps_.exit();
}

// Undoes what onWindowClose() did when hiding: the taskbar entry comes back before the window is
// shown and focused.
void ContextMenuApp::showWindow()
{
    deps_.window->setSkipTaskbar(false);
    deps_.window->show();
    deps_.window->focus();
}

// The actions capture copies of the handles and a QPointer instead of a bare this, since an action
// or its coroutine may still run after this widget is gone.
MenuActions ContextMenuApp::actions(bool tray)
{
    const QPointer<ContextMenuApp> self(this);
    const auto connection = deps_.connection;
    const auto servers = deps_.servers;
    const auto window = deps_.window;
    const auto go = deps_.go;
    const auto goToSubscription = deps_.goToSubscription;
    MenuActions a;
    a.quickConnect = [servers, connection] {
        // connect() starts only once the selection has finished, so the two do not overlap.
        spawn([servers, connection]() -> QCoro::Task<> {
            co_await servers->selectQuickConnect();
            co_await connection->connect();
        }, QStringLiteral("context_menu_app quickConnect"));
    };
    a.connect = [connection] { runDetached(connection->connect(), QStringLiteral("context_menu_app connect")); };
    a.disconnect = [connection] { runDetached(connection->disconnect(), QStringLiteral("context_menu_app disconnect")); };
    a.connectTo = [servers, connection, tray, self](const ServerModel& server) {
        spawn([servers, connection, tray, self, server]() -> QCoro::Task<> {
            co_await servers->selectServer(server);
            co_await connection->connect();
            // The widget may have been destroyed during the awaits, hence the check on self. Only
            // the tray menu needs the rebuild, as the popup is built anew each time.
            if (tray && self)
                self->updateTrayMenu();
        }, QStringLiteral("context_menu_app connectTo"));
    };
    a.open = [go, tray, self] {
        go(RoutePaths::home);
        if (tray && self)
            self->showWindow();
    };
    a.settings = [go, window, tray] {
        go(RoutePaths::settings);
        if (tray)
            window->show();
    };
    if (tray) {
        a.subscription = [go, self] {
            go(RoutePaths::subscriptionDesktop);
            if (self)
                runDetached(self->traySubscription(), QStringLiteral("context_menu_app subscription"));
        };
    } else {
        a.subscription = [go, goToSubscription] {
            go(RoutePaths::subscriptionDesktop);
            if (goToSubscription)
                runDetached(goToSubscription(), QStringLiteral("context_menu_app subscription"));
        };
    }
    a.support = [open = deps_.openSupport] {
        if (open)
            runDetached(open(), QStringLiteral("context_menu_app support"));
    };
    a.exit = deps_.exit;
    return a;
}

// Started after the route change was requested. The sleep returns control to the event loop first,
// and the widget can be destroyed meanwhile, so members are touched again only after self is
// checked.
QCoro::Task<> ContextMenuApp::traySubscription()
{
    const QPointer<ContextMenuApp> self(this);
    co_await clock_.sleep(kTraySubscriptionDelay);
    if (!self)
        co_return;
    if (deps_.goToSubscription)
        runDetached(deps_.goToSubscription(), QStringLiteral("context_menu_app goToSubscription"));
    deps_.window->show();
}

// Only observes: every path returns false, so the pressed control still gets its event.
bool ContextMenuApp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    QWidget* target = widgetTarget(watched);
    if (!target)
        return false;
    // An open popup menu is a window of its own, so presses in it, as in other top-level windows,
    // are left alone.
    if (target->window() != window() || (contextMenu_ && target->window() == contextMenu_))
        return false;
    auto* press = static_cast<QMouseEvent*>(event);
    // A press that no control takes goes on to the parents: see it once.
    if (press->timestamp() == lastPressTimestamp_ && lastPressTimestamp_ != 0)
        return false;
    // A press with timestamp 5000 that a label ignores reaches its parent with 5000 again and is
    // dropped there. Zero is exempt, so presses that carry no time are not taken for repeats.
    lastPressTimestamp_ = press->timestamp();
    // Generic stands for a mouse or a device acting like one; finger and pen presses stop here.
    if (press->pointerType() != QPointingDevice::PointerType::Generic)
        return false;
    if (press->button() == Qt::LeftButton)
        showWindow();
    else if (press->button() == Qt::RightButton)
        showCustomContextMenu(press->globalPosition().toPoint());
    return false;
}
