#pragma once
// SubscriptionScreenDesktop: the subscription tab ("/subscription_desktop"). Its scrollable main
// column holds the title "Subscription", the account card, the promo-code row and the recommend
// tile; the right half is the subscription side pane, reset to its default block when the page
// is made.

#include "presentation/screens/subscription/account/account_card.h"
#include "presentation/screens/subscription/widgets/about_us_block.h"

#include <QWidget>

class AdaptiveScreenCubit;
class LogHub;

class SubscriptionScreenDesktop : public QWidget {
public:
    // panes: the side panes (it outlives the page); the account card works on the window's
    // holders and the root navigator. log: where the side panes shown are logged (may be null).
    explicit SubscriptionScreenDesktop(AdaptiveScreenCubit& panes, LogHub* log = nullptr, QWidget* parent = nullptr);
};

// Adds the subscription side pane's views (the personal account and the referral information),
// on the window's holders and the root navigator, to the registry.
void registerSubscriptionPanes();

// What the account card works on: the window's holders and popup host and the root navigator.
AccountHolders windowAccountHolders();

// What the about block of the subscription side pane works on: the window's holders, popup host,
// links and snack bars, and the root navigator; log and ratingPopup as given.
AboutUsBlock::Deps windowAboutUsDeps(LogHub* log, AboutUsBlock::RatingPopupFactory ratingPopup);
