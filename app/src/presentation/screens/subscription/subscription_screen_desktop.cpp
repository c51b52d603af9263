/*
 * Builds the desktop subscription tab and gathers from the window's holders what its account card,
 * side-pane views and about block work on. The page constructor gets the pane state as an
 * argument, while the free functions look the holders up when they run. Registering the pane views
 * builds no widget: each entry is a factory that reads the holders anew whenever a view is made.
 * Holders fetched with readHolder are dereferenced or passed on unchecked, so the window must have
 * them in place first; those fetched with findHolder are passed on as possibly null.
 */
#include "presentation/screens/subscription/subscription_screen_desktop.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/utils/platform/link_service.h"
#include "core/utils/platform/share_service.h"
#include "foundation/router/navigator.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "foundation/core/clock.h"
#include "foundation/router/popup_host.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/device_info/device_info_cubit.h"
#include "presentation/bloc/exceptions/exceptions_cubit.h"
#include "presentation/bloc/logging_screen/logging_screen_cubit.h"
#include "presentation/bloc/notification/notifications_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/rating/rating_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/navigation/subscription_navigation.h"
#include "presentation/common_widgets/popups/snack_bar.h"
#include "presentation/screens/subscription/account/account_card.h"
#include "presentation/screens/subscription/account/account_panes.h"
#include "presentation/screens/subscription/account/personal_account_popup.h"
#include "presentation/screens/subscription/account/referral_info.h"
#include "presentation/side_panes/adaptive_screen_container.h"
#include "presentation/screens/subscription/widgets/recommend_box.h"
#include "presentation/side_panes/side_pane_registry.h"
#include "presentation/screens/shared/popups/apply_promocode_popup.h"
#include "presentation/screens/subscription/widgets/redirect_rows.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/window_holders.h"

#include <QVBoxLayout>

SubscriptionScreenDesktop::SubscriptionScreenDesktop(AdaptiveScreenCubit& panes, LogHub* log, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("subscription_screen_desktop"));
    // Runs before the container below is built on the same cubit, so the container starts from the
    // default block and not from a view left open on an earlier visit.
    panes.resetSubscriptionWidget();

    auto* column = new QWidget;
    // The title and cards are created without a parent; adding them to this layout makes them
    // children of column, which then owns them.
    auto* layout = new QVBoxLayout(column);
    // Room on the right for the column's scroll bar, so it never runs over the cards' borders.
    layout->setContentsMargins(0, 0, 16, 0);
    layout->setSpacing(16);
    auto* title = new TextApp({.role = TextNumberStyle::h1});
    layout->addWidget(title);
    // The title is made without text, and this callback is the only place that fills it. It looks
    // the words up anew on each run, so a change of language reaches a page that is already open.
    onLanguageChanged(title, [title] { title->setText(AppLocalizations::of().subscription()); });
    AccountHolders account = windowAccountHolders();
    // Replaces the window's pane state with the one this page was given, so the card drives the
    // same cubit that was reset above and that the container shows.
    account.panes = &panes;
    layout->addWidget(new AccountCard(account));
    layout->addWidget(new EnterPromocodeButton(panes));
    layout->addWidget(new RecommendBox(true, panes));
    // Takes up the spare height, so the cards stay at the top of a tall window instead of
    // spreading out.
    layout->addStretch();

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(new AdaptiveScreenContainer(
        {.mainContent = column, .scrollable = true, .panes = &panes, .navigator = Navigator(NavigatorKey::root()), .log = log}));
}

AccountHolders windowAccountHolders()
{
    // The pointers taken with get() keep nothing alive, so the holders must outlive whatever
    // receives this set.
    return {.subscription = readHolder<SubscriptionInfoCubit>().get(),
            .devices = readHolder<SubaccountCubit>().get(),
            .panes = readHolder<AdaptiveScreenCubit>().get(),
            .auth = readHolder<AuthCubit>().get(),
            .popups = readHolder<PopupHost>(),
            .unsubscribeRoad = [] {
                // Looked up inside the callback, so the holders and the clock are those current
                // when the user unsubscribes, not when the card was built. The purchase holder may
                // be missing and is then passed as null.
                return UnsubscribeRoad::of(readHolder<RatingCubit>(), *readHolder<SubscriptionInfoCubit>(), findHolder<PurchaseCubit>().get(),
                                           readHolder<PopupHost>(), Clock::current());
            },
            .navigator = Navigator(NavigatorKey::root()),
            .goToSubscription = SubscriptionNavigation::road()};
}

void registerSubscriptionPanes()
{
    SidePaneRegistry::add(AccountPaneKind::personalAccount, [](const PaneDescriptor&) -> QWidget* {
        // Held in a local because the logout road and the popup must both work on this one
        // subscription holder. The server and exceptions holders below may be null; the
        // dereferenced ones must exist by the time the view is opened.
        const auto subscription = readHolder<SubscriptionInfoCubit>();
        const LogoutRoad logout = LogoutRoad::of({.auth = *readHolder<AuthCubit>(),
                                                  .devices = *readHolder<SubaccountCubit>(),
                                                  .subscription = *subscription,
                                                  .servers = findHolder<ServerCubit>().get(),
                                                  .exceptions = findHolder<ExceptionsCubit>().get(),
                                                  .snackBars = *readHolder<SnackBarHost>(),
                                                  .navigator = Navigator(NavigatorKey::root())});
        return new PersonalAccountPopup(
            {.subscription = *subscription, .panes = *readHolder<AdaptiveScreenCubit>(), .popups = readHolder<PopupHost>(), .logout = logout});
    });
    // Like the factory above, returns a new widget without a parent on each call, so the caller
    // has to take ownership of it.
    SidePaneRegistry::add(AccountPaneKind::referralInfo, [](const PaneDescriptor&) -> QWidget* {
        return new ReferralInfo(*readHolder<SubscriptionInfoCubit>(), *readHolder<AdaptiveScreenCubit>(), readHolder<ShareService>(),
                                Navigator(NavigatorKey::root()));
    });
}

AboutUsBlock::Deps windowAboutUsDeps(LogHub* log, AboutUsBlock::RatingPopupFactory ratingPopup)
{
    // The version callback captures this shared pointer by value, which keeps the device holder
    // alive as long as the callback exists.
    const auto device = readHolder<DeviceInfoCubit>();
    return {.loggingScreen = [] { return findHolder<LoggingScreenCubit>(); },
            .version = [device] { return device->getDevicePackageVersion(); },
            .go = [navigator = Navigator(NavigatorKey::root())](const QString& location) { navigator.replace(location); },
            .snackBars = readHolder<SnackBarHost>().get(),
            .panes = readHolder<AdaptiveScreenCubit>().get(),
            .popups = readHolder<PopupHost>(),
            .links = readHolder<LinkService>(),
            .ratingPopup = std::move(ratingPopup),
            .log = log};
}
