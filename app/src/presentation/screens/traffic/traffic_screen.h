#pragma once
// TrafficScreen ("/white_list_traffic"): the header "Traffic" whose close control goes back, the
// white-list traffic with its reset date, the packets' text and the packet cards. Once shown it
// asks the purchase holder for the packets; when that fails the list shows the failure with
// Retry, which asks again. Leaving the page, however it is left, starts PurchaseCubit::resetState.

#include "foundation/router/navigator.h"

#include <qcoro/qcorotask.h>
#include <QWidget>

#include <memory>

class PackageList;
class PurchaseCubit;
class PurchaseFlow;
class SubscriptionInfoCubit;

class TrafficScreen : public QWidget {
public:
    // What the page works on; the holders outlive it.
    struct Deps {
        PurchaseCubit& purchase;
        SubscriptionInfoCubit& subscription;
        std::shared_ptr<const PurchaseFlow> flow; // what the buy buttons run; must not be null
        Navigator navigator;                      // the close control goes back
    };

    // Throws Exception without the buy flow.
    explicit TrafficScreen(Deps deps, QWidget* parent = nullptr);
    ~TrafficScreen() override;
    // On the window's holders and buy flow and the root navigator.
    static TrafficScreen* make();

    PackageList* packageList() const { return packages_; }

private:
    QCoro::Task<> loadPackages();

    PurchaseCubit* purchase_;
    std::shared_ptr<const PurchaseFlow> flow_;
    PackageList* packages_ = nullptr;
};
