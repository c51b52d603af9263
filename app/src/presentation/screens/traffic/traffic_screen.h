#pragma once
// TrafficScreen ("/white_list_traffic"): the header "Traffic" whose close control goes back, the
// white-list traffic with its reset date, the packets' text and the packet cards. Once shown it
// asks the purchase holder for the packets; when that fails the list shows the failure with
// Retry, which asks again. Leaving the page, however it is left, starts PurchaseCubit::resetState.

#include <qcoro/qcorotask.h>
#include <QWidget>

#include <memory>

class PackageList;
class PurchaseCubit;
class PurchaseFlow;
class SubscriptionInfoCubit;

class TrafficScreen : public QWidget {
public:
    // The holders and the buy flow default to the window's.
    explicit TrafficScreen(PurchaseCubit* purchase = nullptr, SubscriptionInfoCubit* subscription = nullptr,
                           std::shared_ptr<const PurchaseFlow> flow = nullptr, QWidget* parent = nullptr);
    ~TrafficScreen() override;

    PackageList* packageList() const { return packages_; }

private:
    QCoro::Task<> loadPackages();

    PurchaseCubit* purchase_;
    std::shared_ptr<const PurchaseFlow> flow_;
    PackageList* packages_ = nullptr;
};
