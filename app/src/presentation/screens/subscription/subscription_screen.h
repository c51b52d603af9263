#pragma once
// The plain subscription page ("/subscription"), pushed over the tabs after a plan has been
// selected (SubscriptionNavigation::goToSubscription): the period filter with the close control,
// the refund guarantee, the discount banner, the plan cards of the selected period and, for free
// and trial accounts, the restore-purchase button. Leaving the page, however it is left, starts
// PurchaseCubit::resetState.
//
//   PlanPeriodFilter   one 128-wide button per period in the holder's order, captioned with the
//                      name of the period's first (most expensive) plan in the current language;
//                      filled for the selected period; a press selects the period
//   PlanList           the selected period's plans as PlanCards in one row; a spinner while the
//                      period has none (also before the plans are loaded)

#include "foundation/router/navigator.h"

#include <QWidget>

#include <memory>

class AuthCubit;
class DiscountTimerCubit;
class PurchaseCubit;
class PurchaseFlow;
class SubscriptionInfoCubit;

class PlanPeriodFilter : public QWidget {
public:
    explicit PlanPeriodFilter(PurchaseCubit* purchase, QWidget* parent = nullptr);

private:
    void render();
    PurchaseCubit* purchase_;
    QString shown_;
};

class PlanList : public QWidget {
public:
    // flow: what the cards' buy buttons run; lives as long as the list.
    PlanList(PurchaseCubit* purchase, SubscriptionInfoCubit* subscription, const PurchaseFlow& flow, QWidget* parent = nullptr);

private:
    void render();
    PurchaseCubit* purchase_;
    SubscriptionInfoCubit* subscription_;
    const PurchaseFlow& flow_;
    QString shown_;
};

class SubscriptionScreen : public QWidget {
public:
    // What the page works on; the holders outlive it.
    struct Deps {
        PurchaseCubit& purchase;
        SubscriptionInfoCubit& subscription;
        DiscountTimerCubit& discount;
        AuthCubit& auth;                          // the restore button's sign-in mode
        std::shared_ptr<const PurchaseFlow> flow; // what the buy buttons run; must not be null
        Navigator navigator;                      // the close control goes back, the restore button signs in
    };

    // Throws Exception without the buy flow.
    explicit SubscriptionScreen(Deps deps, QWidget* parent = nullptr);
    ~SubscriptionScreen() override;
    // On the window's holders and buy flow and the root navigator.
    static SubscriptionScreen* make();

    QWidget* restoreButton() const { return restore_; }

private:
    PurchaseCubit* purchase_;
    std::shared_ptr<const PurchaseFlow> flow_;
    QWidget* restore_ = nullptr;
};
