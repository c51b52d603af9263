/*
 * Builds the window's frame, a title bar, a header with tabs and the branch pages below, and keeps
 * the header in step with the shell. Presses go through _onTap to the shell, whose change signal
 * comes back to render, which restyles the tabs and rebuilds badges. It also listens to the
 * connection, device and purchase states and answers certain changes with popups or a payment
 * flow. Those flows are coroutines that can outlast the screen, so they work on copies of what
 * they need.
 */
#include "presentation/screens/root/root_screen.h"

#include "presentation/screens/shared/title_bar.h"

#include "core/config/focus/focusable.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/config/routing/route_paths.h"
#include "core/config/theme/current_theme.h"
#include "core/config/window/window_controller.h"
#include "core/utils/notifications/notification_service.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/router/focus_return.h"
#include "foundation/router/popup_host.h"
#include "foundation/core/async.h"
#include "foundation/router/navigation_shell.h"
#include "foundation/router/navigator.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/common_widgets/pictures/app_icon.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/pictures/logo_title.h"
#include "presentation/screens/shared/popups/kill_switch_popup.h"
#include "presentation/screens/shared/popups/popup_auth_success.h"
#include "presentation/screens/shared/popups/subscription_popups.h"
#include "presentation/window_holders.h"
#include "presentation/bloc/chat/chat_cubit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QColor kSelectedIcon(0xFFFF0633u);

// Drops the query and the fragment: "/auth?a=1" becomes "/auth", which can be compared with a
// route path.
QString pathOfUrl(const QString& location) { return QUrl(location).path(); }

bool hasLink(const PurchaseState& s) { return s.paymentUrl && !s.paymentUrl->isEmpty(); }

// Closes the top page when there is one to close, so the navigation after it always follows.
void popIfPossible(Router* router)
{
    if (router && router->canPop())
        router->pop();
}
} // namespace

// Collects the holders that can be found; one that is missing stays null, and the screen then
// leaves out what depends on it.
RootScreen::Deps RootScreen::Deps::standard()
{
    Deps d;
    d.panes = findHolder<AdaptiveScreenCubit>();
    d.vpn = findHolder<VpnCubit>();
    d.devices = findHolder<SubaccountCubit>();
    d.subscription = findHolder<SubscriptionInfoCubit>();
    d.purchase = findHolder<PurchaseCubit>();
    d.servers = findHolder<ServerCubit>();
    // The popup takes these three by reference, so its factory is made only when they all exist.
    // The purchase holder goes in as a plain pointer and may be null. The lambda keeps shared
    // pointers, so the cubits live as long as the factory does.
    if (std::shared_ptr<AuthCubit> auth = findHolder<AuthCubit>(); auth && d.devices && d.subscription)
        d.authSuccessPopup = [auth, devices = d.devices, subscription = d.subscription, purchase = d.purchase] {
            return new AuthSuccessPopup(*auth, *devices, *subscription, purchase.get(), Navigator(NavigatorKey::root()));
        };
    d.subscriptionSuccessPopup = [subscription = d.subscription, purchase = d.purchase] {
        return new SubscriptionSuccessPopup({.subscription = subscription.get(), .purchase = purchase.get()});
    };
    d.popups = findHolder<PopupHost>();
    return d;
}

RootScreen::RootScreen(NavigationShell& shell, Deps deps, QWidget* parent) : QWidget(parent), shell_(shell), deps_(std::move(deps))
{
    setObjectName(QStringLiteral("root_screen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    titleBar_ = new TitleBar(deps_.window, this);
    column->addWidget(titleBar_);

    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("root_header"));
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(24, 12, 24, 12);
    row->setSpacing(0);
    row->addWidget(new AppIcon(40, 8, header_));
    row->addSpacing(4);
    row->addWidget(new LogoTitle(header_));
    row->addSpacing(22);
    for (const NavigationItem& item : NavigationItems::getNavigationItems()) {
        if (!item.isTab())
            continue;
        auto* tab = new ButtonMain({.action = [this, index = item.index] { _onTap(index); },
                                    .text = NavigationItems::title(item.path) + QLatin1Char(' '),
                                    .style = ButtonStyleType::transparent,
                                    .keepCase = true,
                                    .fullWidth = false,
                                    .horizontalMargin = 8,
                                    .leftIcon = item.icon,
                                    .iconSize = 20,
                                    .textRole = TextNumberStyle::title,
                                    .radius = 4,
                                    .shadow = false,
                                    .spacing = 8},
                                   header_);
        // The name carries the branch index: _onTap finds the pressed tab by it and render reads
        // the number back, so the "tab_" prefix must stay the same in all three places.
        tab->setObjectName(QStringLiteral("tab_%1").arg(item.index));
        // The tabs never register for focus, yet Enter and Space open the focused one.
        new Focusable(tab, {.onSelect = [this, index = item.index] { _onTap(index); }});
        tabs_.push_back(tab);
        if (item.badge) {
            // The badge over the tab's top-right corner, in one grid cell with it.
            auto* cell = new QWidget(header_);
            auto* grid = new QGridLayout(cell);
            grid->setContentsMargins(0, 0, 0, 0);
            grid->addWidget(tab, 0, 0);
            QWidget* badge = item.badge(findHolder<ChatCubit>().get(), false);
            grid->addWidget(badge, 0, 0, Qt::AlignTop | Qt::AlignRight);
            // Records that the badge was built as not selected; render compares against this and
            // replaces the badge when its tab becomes the current one.
            badges_.push_back({item.index, grid, badge, false});
            row->addWidget(cell);
        } else {
            row->addWidget(tab);
        }
    }
    row->addStretch(1);
    // The quests branch has no tab: its entry stands at the header's right end, drawn like a tab
    // but with its icon alone, so the four tabs keep the room for their titles.
    questsEntry_ = new ButtonMain({.action = [this] { _onTap(NavigationItems::indexOf(RoutePaths::quests)); },
                                   .style = ButtonStyleType::transparent,
                                   .keepCase = true,
                                   .fullWidth = false,
                                   .horizontalMargin = 8,
                                   .leftIcon = QStringLiteral("assets/icons/gift.svg"),
                                   .iconSize = 20,
                                   .textRole = TextNumberStyle::title,
                                   .radius = 4,
                                   .shadow = false,
                                   .spacing = 8,
                                   .focusId = QStringLiteral("root_quests_entry")},
                                  header_);
    questsEntry_->setObjectName(QStringLiteral("quests_entry"));
    row->addWidget(questsEntry_);
    column->addWidget(header_);
    column->addWidget(shell_.branchView(), 1);

    // A branch change, a language change and a theme change all end in the same render, since
    // titles and colours are read afresh there.
    connect(&shell_, &NavigationShell::changed, this, &RootScreen::render);
    onLanguageChanged(this, [this] { render(); });
    onThemeChanged(this, [this] { render(); });

    // Fires when traffic goes from open to blocked, so further states during the same block do not
    // open the popup again.
    if (deps_.vpn)
        listen(deps_.vpn.get(), this, [](const VpnState& prev, const VpnState& next) { return !prev.isTrafficBlocked && next.isTrafficBlocked; },
               [this](const VpnState&) { _showKillSwitchNotification(); });
    if (deps_.devices)
        listen(deps_.devices.get(), this,
               [](const SubaccountState& prev, const SubaccountState& next) { return !prev.showNewDeviceAddedPopup && next.showNewDeviceAddedPopup; },
               [this](const SubaccountState&) { _showNewDeviceAddedPopup(); });
    if (deps_.purchase)
        listen(deps_.purchase.get(), this,
               [](const PurchaseState& prev, const PurchaseState& next) {
                   // Three changes wake the handler: a link appears, the error text changes, or
                   // the purchase turns successful. An error change with neither a link nor a
                   // success passes through and does nothing.
                   return (!hasLink(prev) && hasLink(next)) || prev.errorMessage != next.errorMessage ||
                          (!prev.isPurchaseSuccess && next.isPurchaseSuccess);
               },
               [this](const PurchaseState& next) {
                   // Success is tested first because the payment link stays in the state until
                   // _handlePaymentSuccess resets it; in the other order a successful payment
                   // would open the payment page again.
                   if (next.isPurchaseSuccess)
                       runDetached(_handlePaymentSuccess(), QStringLiteral("root_screen _handlePaymentSuccess"));
                   else if (hasLink(next))
                       runDetached(_openPaymentLink(), QStringLiteral("root_screen _openPaymentLink"));
               });
}

// Gives null for a tab without a badge. The pointer is good until the tab's selection changes,
// since render then deletes the badge and builds another.
QWidget* RootScreen::tabBadge(int index) const
{
    for (const TabBadge& b : badges_)
        if (b.index == index)
            return b.badge;
    return nullptr;
}

void RootScreen::_onTap(int index)
{
    // Pressed with the mouse while another control holds the keyboard focus: a control of the
    // header would go on showing its focus beside the tab now selected, and a control of the page
    // left would hand it to the new page's first control, which would show a focus the user never
    // gave it. The focus parks on the pages, and Tab goes on from the page's first control.
    QWidget* focus = window()->focusWidget();
    // The quests entry is not among the tabs, so it is matched by its branch index; the loop then
    // looks for a tab with that number.
    QWidget* pressed = index == NavigationItems::indexOf(RoutePaths::quests) ? static_cast<QWidget*>(questsEntry_) : nullptr;
    for (ButtonMain* tab : tabs_)
        if (tab->objectName() == QStringLiteral("tab_%1").arg(index))
            pressed = tab;
    QWidget* pages = shell_.branchView();
    // Parks the focus only when it sits in the header or on a page and is neither the pressed
    // control nor the pages themselves. A tab opened with Enter thus keeps its focus.
    if (focus && focus != pressed && focus != pages && (header_->isAncestorOf(focus) || (pages && pages->isAncestorOf(focus))))
        FocusReturn::park(pages, nullptr);
    if (deps_.panes)
        deps_.panes->resetAllScreensWidgets();
    // The second argument is true when the pressed branch is the one already shown.
    shell_.goBranch(index, index == shell_.currentIndex());
}

// Sets the whole header from the shell's current branch, so it can run after any change and in any
// state.
void RootScreen::render()
{
    const int current = shell_.currentIndex();
    const auto& items = NavigationItems::getNavigationItems();
    for (ButtonMain* tab : tabs_) {
        // Cuts off the four characters of "tab_", so "tab_2" gives 2, which is both the branch
        // index and the place in items.
        const int index = tab->objectName().mid(4).toInt();
        const bool selected = index == current;
        tab->setText(NavigationItems::title(items.at(size_t(index)).path) + QLatin1Char(' '));
        tab->setStyleType(selected ? ButtonStyleType::color : ButtonStyleType::transparent);
        tab->setIconColor(selected ? kSelectedIcon : CurrentTheme::data().hintColor);
    }
    for (TabBadge& b : badges_) {
        const bool selected = b.index == current;
        // A badge gets its selection when it is built, so a change means building a new one.
        // Skipping the others spares a rebuild on each language or theme change.
        if (selected == b.selected)
            continue;
        // The old badge leaves the grid and is deleted before its successor takes the same cell
        // and corner; otherwise the two would lie on top of each other.
        b.cell->removeWidget(b.badge);
        delete b.badge;
        b.badge = items.at(size_t(b.index)).badge(findHolder<ChatCubit>().get(), selected);
        b.selected = selected;
        b.cell->addWidget(b.badge, 0, 0, Qt::AlignTop | Qt::AlignRight);
    }
    const bool questsShown = current == NavigationItems::indexOf(RoutePaths::quests);
    // The entry shows an icon alone, so its name reaches the user through the tooltip and the
    // accessible name, renewed here in the current language.
    questsEntry_->setToolTip(NavigationItems::title(RoutePaths::quests));
    questsEntry_->setAccessibleName(NavigationItems::title(RoutePaths::quests));
    questsEntry_->setStyleType(questsShown ? ButtonStyleType::color : ButtonStyleType::transparent);
    questsEntry_->setIconColor(questsShown ? kSelectedIcon : CurrentTheme::data().hintColor);
    // The logo and the tabs cannot be used during sign-in, neither by the pointer nor by the
    // keyboard.
    const bool signingIn = pathOfUrl(shell_.currentLocation()) == RoutePaths::auth;
    // In Qt this attribute covers the header's children as well, so one setting blocks the pointer
    // for the logo, the tabs and the quests entry.
    header_->setAttribute(Qt::WA_TransparentForMouseEvents, signingIn);
    // The search goes through nested children too, so it finds tabs that sit inside a badge cell.
    // A button that already has the focus must also give it up, because changing the policy does
    // not take it away.
    for (ButtonMain* button : header_->findChildren<ButtonMain*>()) {
        button->setFocusPolicy(signingIn ? Qt::NoFocus : Qt::TabFocus);
        if (signingIn && button->hasFocus())
            button->clearFocus();
    }
    update();
}

// The system notification is for a user who is not looking at the window, and a missing window
// counts as not focused. The popup opens in either case.
void RootScreen::_showKillSwitchNotification()
{
    const bool focused = deps_.window && deps_.window->isFocused();
    if (!focused && deps_.notify) {
        const AppLocalizations& t = AppLocalizations::of();
        deps_.notify(t.vpn_connection_lost(), t.vpn_connection_lost_description());
    }
    runDetached(openPopup(deps_.popups, new KillSwitchPopup(deps_.vpn, deps_.log)), QStringLiteral("root_screen _showKillSwitchNotification"));
}

void RootScreen::_showNewDeviceAddedPopup()
{
    // Lowered first, because the listener waits for a change from false to true; left raised, the
    // next added device would go unnoticed.
    deps_.devices->setShowNewDeviceAddedPopup(false);
    if (deps_.authSuccessPopup)
        runDetached(openPopup(deps_.popups, deps_.authSuccessPopup()), QStringLiteral("root_screen _showNewDeviceAddedPopup"));
}

// Copies the purchase holder and the link before the wait, so neither a changed state nor the end
// of this screen affects them.
QCoro::Task<> RootScreen::_openPaymentLink()
{
    const std::shared_ptr<PurchaseCubit> purchase = deps_.purchase;
    const QString link = purchase->state().paymentUrl.value_or(QString());
    if (link.isEmpty())
        co_return;
    QPointer<Router> router = shell_.router();
    if (!router)
        co_return;
    popIfPossible(router);
    // Resumes when the pushed page is done. From here on just the local purchase pointer is used,
    // not the members.
    co_await router->push(RoutePaths::webview, link);
    // The status poll starts when the user leaves the payment page.
    purchase->startCheckPaymentTimer();
}

// Reloads what a purchase changes, one step after another, then shows the success popup and goes
// home. Holders that are absent are skipped; the purchase holder must exist, as it does when its
// listener calls this.
QCoro::Task<> RootScreen::_handlePaymentSuccess()
{
    QPointer<RootScreen> self(this);
    // A copy in the coroutine's frame, so the reloads and the link reset run to their end even if
    // the screen is destroyed in the meantime.
    const Deps deps = deps_;
    if (deps.panes)
        deps.panes->resetSubscriptionWidget();
    if (deps.subscription) {
        co_await deps.subscription->initializeActualSubscriptionInfo();
        co_await deps.subscription->initTrafficInfo();
    }
    if (deps.servers)
        co_await deps.servers->getServers();
    if (deps.devices)
        co_await deps.devices->loadDevices();
    // Comes before the check on the screen, so the link is cleared in either case. The listener
    // opens a payment page when a link appears where there was none, so a leftover link would keep
    // the next one from being noticed.
    deps.purchase->resetPaymentLink();
    if (!self)
        co_return;
    if (deps.subscriptionSuccessPopup) {
        co_await openPopup(deps.popups, deps.subscriptionSuccessPopup(), {.isDismissible = false});
        if (!self)
            co_return;
    }
    // shell_ is a member, so it may be read only after the check that the screen still exists.
    QPointer<Router> router = shell_.router();
    if (!router)
        co_return;
    // A page still lying on top, such as the payment page, is closed first, and then the router
    // goes to the home branch.
    popIfPossible(router);
    router->go(RoutePaths::home);
}

// Fills the widget with the theme's background, read at paint time; the update() at the end of
// render brings a new theme's colour in.
void RootScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), CurrentTheme::data().scaffoldBackgroundColor);
}
