#pragma once
// PurchaseCubit: the app-wide holder of the buying side. The window's one instance is the one
// every screen, popup and the root screen's payment listener use.
//
//   initializeSubscriptionPlan()  the account's plan callback ("premium365days" without one or for
//                                 a trial), then the plans: grouped by period in the order of first
//                                 appearance, each group by price, highest first; the current plan
//                                 is the one with that callback, the selection the current plan or
//                                 the backend's first plan. An empty list or a failure is logged
//                                 and changes nothing.
//   setPlanCategory(period)       selects the period's second plan (its only one when it has one)
//   resetState()                  300 ms later: the selection back to the current plan (else the
//                                 first period's second plan) in the first period, and the first
//                                 packet
//   loadWhiteListPackages()       once per holder: the packets and the first one selected. Says
//                                 how it ended: loaded (or loaded before), unanswered (the request
//                                 got no answer) or failed (an answer came, but no packets in it)
//   getPaymentLink(service)       ends the poll of an earlier payment; asks the backend for a link
//                                 for purchasedProduct and emits paymentUrl and paymentId. Gives the
//                                 failure's text when the request failed (errorMessage is set too).
//   resetPaymentLink()            empties paymentUrl and paymentId (the link is a one-shot: the root
//                                 screen opens it once; any later emit that sets no link empties
//                                 it as well, by PurchaseState::copyWith's rule)
//   startCheckPaymentTimer()      once per link: polls the status every 2 s; "paid" raises
//                                 isPurchaseSuccess for 2 s, "canceled" and the 180 s limit clear
//                                 the link; "pending", unknown texts and failed requests ask again.
//
// The payment being polled is kept here, apart from the state's one-shot link fields, so other
// emits (selectPlan, resetState after leaving a page, …) never end it. Each poll has a generation:
// an answer that arrives after its poll ended, or for an older payment, is dropped, so a late
// "paid" never raises the flag twice and a late "canceled" never clears a newer link. Status
// requests do not wait for each other.

#include "presentation/bloc/purchase/purchase_state.h"

#include "data/models/payment_service.h"
#include "data/models/payment_status.h"
#include "foundation/state/cubit.h"

#include <qcoro/qcorotask.h>

#include <memory>

class Clock;
class LogHub;
class PaymentRepository;
class ClockTimer;
class SubscriptionRepository;

enum class PackagesLoad { loaded, unanswered, failed };

class PurchaseCubit : public Cubit<PurchaseState> {
    Q_OBJECT
public:
    PurchaseCubit(LogHub& log, Clock& clock, std::shared_ptr<PaymentRepository> paymentRepository,
                  std::shared_ptr<SubscriptionRepository> subscriptionRepository);
    ~PurchaseCubit() override;

    [[nodiscard]] QCoro::Task<> initializeSubscriptionPlan();
    void selectPlan(const SubscriptionPlanModel& plan);
    void setInitialSelectedPlan();
    void setPlanCategory(qint64 period);
    [[nodiscard]] QCoro::Task<> resetState();
    [[nodiscard]] QCoro::Task<PackagesLoad> loadWhiteListPackages();
    void selectPackage(const WhitelistPackageModel& package);
    void setPurchasedProduct(const PurchasableProduct& product);
    [[nodiscard]] QCoro::Task<std::optional<QString>> getPaymentLink(PaymentService service);
    void startCheckPaymentTimer();
    void resetPaymentLink();

    // One tick of the status poll (the timer calls it).
    void checkPaymentTick();
    bool isPaymentPollRunning() const { return pollTimer_ != nullptr; }

    // Ends the poll and closes the holder.
    void close();

private:
    [[nodiscard]] QCoro::Task<> loadPlans(QString currentCallback);
    [[nodiscard]] QCoro::Task<> checkPurchaseStatus(QString paymentId, quint64 generation);
    void endPoll();

    LogHub& log_;
    Clock& clock_;
    std::shared_ptr<PaymentRepository> paymentRepository_;
    std::shared_ptr<SubscriptionRepository> subscriptionRepository_;

    // The payment of the last link and whether its poll has started (a link is polled once).
    struct Payment {
        QString id;
        bool pollStarted = false;
    };
    std::optional<Payment> payment_;
    ClockTimer* pollTimer_ = nullptr;
    qint64 pollStartMs_ = 0;     // monotonic
    quint64 pollGeneration_ = 0; // changes whenever a poll ends
};
