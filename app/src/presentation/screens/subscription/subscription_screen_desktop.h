#pragma once
// SubscriptionScreenDesktop: the subscription tab ("/subscription_desktop"). Its scrollable main
// column holds the title "Subscription", the promo-code row and the recommend tile; the right
// half is the subscription side pane, reset to its default block when the page is made.

#include <QWidget>

class AdaptiveScreenCubit;
class LogHub;

class SubscriptionScreenDesktop : public QWidget {
public:
    // The side-pane holder defaults to the window's; log: where the side panes shown are logged
    // (may be null).
    explicit SubscriptionScreenDesktop(AdaptiveScreenCubit* panes = nullptr, LogHub* log = nullptr, QWidget* parent = nullptr);
};

// Adds the subscription side pane's views (the promo-code page, the code result) to the registry.
void registerSubscriptionPanes();
