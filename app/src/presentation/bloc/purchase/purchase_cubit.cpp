/*
 * Drives a purchase from choosing a product to the payment's outcome. Plans are loaded, grouped by
 * period and sorted, packages are loaded once, and the selection methods emit what was picked. A
 * payment needs setPurchasedProduct() first, then getPaymentLink(), then startCheckPaymentTimer(),
 * which asks for the status at intervals until it is paid, canceled or given up. pollTimer_ and
 * pollGeneration_ tie each status answer to the poll that asked, and the coroutines check after a
 * wait that the cubit still exists.
 */
#include "presentation/bloc/purchase/purchase_cubit.h"

#include "data/datasource/remote/http/dio_error_mapping.h"
#include "data/repositories/payment_repository.h"
#include "data/repositories/subscription_repository.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/logging/log_hub.h"

#include <QPointer>

#include <algorithm>

namespace {

// Used when the user has no plan, or one with an empty or demo callback; loadPlans() then looks
// for it as the current plan.
const QString kPremiumYear = QStringLiteral("premium365days");

// The plan a period's button selects: the second most expensive, or the only one.
std::optional<SubscriptionPlanModel> categoryPlan(const QList<SubscriptionPlanModel>* plans)
{
    if (!plans || plans->isEmpty())
        return std::nullopt;
    // loadPlans() sorts each group by falling price, so index 1 is the second most expensive: 900,
    // 500, 300 gives 500.
    return plans->size() >= 2 ? plans->at(1) : plans->first();
}

} // namespace

PurchaseCubit::PurchaseCubit(LogHub& log, Clock& clock, std::shared_ptr<PaymentRepository> paymentRepository,
                             std::shared_ptr<SubscriptionRepository> subscriptionRepository)
    : Cubit(PurchaseState{}), log_(log), clock_(clock), paymentRepository_(std::move(paymentRepository)),
      subscriptionRepository_(std::move(subscriptionRepository))
{
}

PurchaseCubit::~PurchaseCubit() = default;

void PurchaseCubit::close()
{
    // The poll ends first, so that no late status answer changes a closed cubit;
    // startCheckPaymentTimer() refuses to start on one.
    endPoll();
    CubitBase::close();
}

// ---- plans ----------------------------------------------------------------------------------

QCoro::Task<> PurchaseCubit::initializeSubscriptionPlan()
{
    QPointer<PurchaseCubit> self(this);
    const auto subscriptions = subscriptionRepository_;
    try {
        const SubscriptionInfoModel answer = co_await subscriptions->getSubscriptionInfo();
        if (!self)
            co_return;
        QString callback = answer.plan && !answer.plan->callback.isEmpty() ? answer.plan->callback : kPremiumYear;
        log_.debug(QStringLiteral("subscription_plan_cubit initializeSubscriptionPlan currentCallback = ") + callback);
        if (callback.startsWith(QStringLiteral("demo")))
            callback = kPremiumYear;
        co_await loadPlans(callback);
    } catch (...) {
        if (self)
            log_.error(QStringLiteral("subscription_plan_cubit initializeSubscriptionPlan error: ") +
                       errorText(std::current_exception()));
    }
}

QCoro::Task<> PurchaseCubit::loadPlans(QString currentCallback)
{
    QPointer<PurchaseCubit> self(this);
    const auto payments = paymentRepository_;
    try {
        const QList<SubscriptionPlanModel> fetched = co_await payments->getSubscriptionPlans();
        if (!self || isClosed())
            co_return;
        // Thrown into the handler below: an empty answer is logged and the plans already in the
        // state stay.
        if (fetched.isEmpty())
            throw Exception(QStringLiteral("no plans"));
        std::vector<PlanPeriodGroup> groups;
        for (const SubscriptionPlanModel& plan : fetched) {
            auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.period == plan.period; });
            // Inserting can move the elements, so the iterator is taken anew from the result.
            // Groups keep the order in which their periods first appear in the answer.
            if (group == groups.end())
                group = groups.insert(groups.end(), PlanPeriodGroup{plan.period, {}});
            group->plans << plan;
        }
        for (PlanPeriodGroup& group : groups)
            std::stable_sort(group.plans.begin(), group.plans.end(),
                             [](const auto& a, const auto& b) { return a.price > b.price; });
        const auto current = std::find_if(fetched.begin(), fetched.end(),
                                          [&](const auto& plan) { return plan.callback == currentCallback; });
        // A reload sets the current plan anew, also to none; like every change that sets no link,
        // it empties the link.
        update([&](auto& s) {
            s.plans = std::move(groups);
            s.currentPlan = current != fetched.end() ? std::optional(*current) : std::nullopt;
            // Without a match the selection falls on the first plan of the answer, which need not
            // be the first of its sorted group.
            s.selectedPlan = s.currentPlan.value_or(fetched.first());
            s.selectedPeriodFilter = s.selectedPlan->period;
            s.paymentUrl.reset();
            s.paymentId.reset();
        });
    } catch (...) {
        if (self)
            log_.error(QStringLiteral("subscription_plan_cubit loadPlans error: ") + errorText(std::current_exception()));
    }
}

void PurchaseCubit::selectPlan(const SubscriptionPlanModel& plan)
{
    emit(state().copyWith({.selectedPeriodFilter = plan.period, .selectedPlan = plan}));
}

void PurchaseCubit::setInitialSelectedPlan()
{
    const std::optional<SubscriptionPlanModel> current = state().currentPlan;
    emit(state().copyWith({.selectedPeriodFilter = current ? std::optional(current->period) : std::nullopt,
                           .selectedPlan = current}));
}

void PurchaseCubit::setPlanCategory(qint64 period)
{
    // A period without plans gives none, and the selection stays as it is.
    const std::optional<SubscriptionPlanModel> plan = categoryPlan(state().plansOf(period));
    if (plan)
        emit(state().copyWith({.selectedPeriodFilter = period, .selectedPlan = plan}));
}

QCoro::Task<> PurchaseCubit::resetState()
{
    QPointer<PurchaseCubit> self(this);
    co_await clock_.sleep(timings().purchaseResetDelay);
    if (!self || isClosed() || state().plans.empty())
        co_return;
    const PlanPeriodGroup& first = state().plans.front();
    std::optional<SubscriptionPlanModel> selected = state().currentPlan;
    if (!selected)
        selected = categoryPlan(&first.plans);
    const std::optional<WhitelistPackageModel> package =
        state().packages.isEmpty() ? std::nullopt : std::optional(state().packages.first());
    emit(state().copyWith({.selectedPeriodFilter = first.period, .selectedPlan = selected, .selectedPackage = package}));
}

// ---- packages -------------------------------------------------------------------------------

QCoro::Task<PackagesLoad> PurchaseCubit::loadWhiteListPackages()
{
    // Packages already in the state are not requested again; a failed or empty answer leaves the
    // list empty, so the next call tries anew.
    if (!state().packages.isEmpty())
        co_return PackagesLoad::loaded;
    QPointer<PurchaseCubit> self(this);
    const auto payments = paymentRepository_;
    PackagesLoad failure = PackagesLoad::failed;
    try {
        QList<WhitelistPackageModel> packages = co_await payments->getWhiteListPackages();
        if (!self || isClosed())
            co_return PackagesLoad::failed;
        if (packages.isEmpty())
            throw Exception(QStringLiteral("no packages"));
        // Copied before the list is moved into the state in the same emit.
        const WhitelistPackageModel first = packages.first();
        emit(state().copyWith({.packages = std::move(packages), .selectedPackage = first}));
        co_return PackagesLoad::loaded;
    } catch (const DioErrorModel& e) {
        if (isUnanswered(e))
            failure = PackagesLoad::unanswered;
        if (self)
            log_.error(QStringLiteral("subscription_plan_cubit loadWhiteListPackages error: ") + errorText(e));
    } catch (...) {
        if (self)
            log_.error(QStringLiteral("subscription_plan_cubit loadWhiteListPackages error: ") +
                       errorText(std::current_exception()));
    }
    co_return failure;
}

void PurchaseCubit::selectPackage(const WhitelistPackageModel& package)
{
    emit(state().copyWith({.selectedPackage = package}));
}

void PurchaseCubit::setPurchasedProduct(const PurchasableProduct& product)
{
    emit(state().copyWith({.purchasedProduct = product}));
}

// ---- payment --------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> PurchaseCubit::getPaymentLink(PaymentService service)
{
    // The old poll and payment go first, even when no product is set, so a late status answer
    // cannot touch the new purchase and the timer cannot start for the old payment.
    endPoll();
    payment_.reset();
    if (!state().purchasedProduct)
        co_return std::nullopt;
    QPointer<PurchaseCubit> self(this);
    const auto payments = paymentRepository_;
    const QString callback = productCallback(*state().purchasedProduct);
    try {
        const PaymentLinkModel link = co_await payments->generatePaymentLink(callback, service);
        // None is returned on success and also for a missing product, a missing url or a closed
        // cubit; a text comes back only for a failed request.
        if (!self || isClosed() || !link.url)
            co_return std::nullopt;
        // Set before the emit, so a listener that starts the timer finds the payment. A link
        // without an id leaves payment_ empty and is not polled.
        if (link.paymentId)
            payment_ = Payment{*link.paymentId};
        emit(state().copyWith({.paymentUrl = link.url, .paymentId = link.paymentId}));
    } catch (...) {
        if (!self || isClosed())
            co_return std::nullopt;
        const QString text = errorText(std::current_exception());
        log_.error(QStringLiteral("payment_cubit getPaymentLink error: ") + text);
        emit(state().copyWith({.errorMessage = text}));
        co_return text;
    }
    co_return std::nullopt;
}

// Empties the link alone: payment_ and a running poll are left, so the callers that finish a poll
// call endPoll() first.
void PurchaseCubit::resetPaymentLink() { emit(state().copyWith({.paymentUrl = std::nullopt, .paymentId = std::nullopt})); }

void PurchaseCubit::startCheckPaymentTimer()
{
    // One poll per payment: pollStarted stays set after the poll ends, so polling again takes a
    // new getPaymentLink().
    if (!payment_ || payment_->pollStarted || pollTimer_ || isClosed())
        return;
    payment_->pollStarted = true;
    pollStartMs_ = clock_.monotonicMs();
    pollTimer_ = clock_.every(timings().paymentStatusPoll, this, [this] { checkPaymentTick(); });
}

void PurchaseCubit::endPoll()
{
    if (!pollTimer_)
        return;
    endTimer(pollTimer_);
    // Requests still under way carry the old number: one sent in poll 4 is ignored when it returns
    // during poll 5, though a timer runs again.
    ++pollGeneration_;
}

void PurchaseCubit::checkPaymentTick()
{
    if (!pollTimer_ || !payment_)
        return;
    // Giving up drops the link without an error message. The limit is tested only at ticks, so the
    // poll can outlast it by about one interval.
    if (clock_.monotonicMs() - pollStartMs_ > timings().paymentStatusGiveUp.count()) {
        endPoll();
        resetPaymentLink();
        return;
    }
    const QString id = payment_->id;
    // A tick does not wait for the previous request, so several can be open at once; the number
    // lets the first final answer shut out the others.
    const quint64 generation = pollGeneration_;
    spawn([this, id, generation] { return checkPurchaseStatus(id, generation); },
          QStringLiteral("payment_cubit checkPurchaseStatus"));
}

QCoro::Task<> PurchaseCubit::checkPurchaseStatus(QString paymentId, quint64 generation)
{
    QPointer<PurchaseCubit> self(this);
    const auto payments = paymentRepository_;
    std::optional<PaymentStatus> status;
    try {
        status = co_await payments->checkPaymentStatus(paymentId);
    } catch (...) {
        if (self)
            log_.error(QStringLiteral("payment_cubit checkPurchaseStatus error: ") + errorText(std::current_exception()));
        // A failed check does not end the poll; the next tick asks again until the limit.
        co_return;
    }
    // Only the answer of the poll that still runs counts.
    if (!self || isClosed() || !pollTimer_ || generation != pollGeneration_)
        co_return;
    if (status == PaymentStatus::canceled) {
        endPoll();
        resetPaymentLink();
    } else if (status == PaymentStatus::paid) {
        // Ending the poll before the emit makes a second paid answer stale, so success is raised
        // once per payment.
        endPoll();
        emit(state().copyWith({.paymentUrl = std::nullopt, .paymentId = std::nullopt, .isPurchaseSuccess = true}));
        // The success flag is a pulse: it falls back to false after a delay, unless the cubit was
        // closed meanwhile.
        clock_.after(timings().purchaseSuccessFlag, this, [this] {
            if (!isClosed())
                emit(state().copyWith({.isPurchaseSuccess = false}));
        });
    }
}
