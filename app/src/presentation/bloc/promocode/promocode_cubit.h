#pragma once
// PromocodeCubit: promo and referral codes.
//
//   applyCode(text)   digits only: a friend's referral id (a number beyond 64 bits is not sent and
//                     changes nothing); else a text whose first character is a
//                     letter, digit, "_" or blank: a promo code, sent as typed; else an error
//                     without a request
//   getApplyCodePopupMode()  the result popup for the state: gift or friend on success; on a
//                     failure "already applied" when the server's text says so, else the common
//                     error; none while nothing has a result
//
// Failures are logged "promocode_cubit <operation> error: <failure>" and become an error status
// with the failure's text.

#include "presentation/bloc/promocode/promocode_state.h"

#include "foundation/state/cubit.h"

#include <qcoro/qcorotask.h>

#include <memory>

class CanUsePromocodeStorage;
class LogHub;
class PromotionsRepository;

class PromocodeCubit : public Cubit<PromocodeState> {
    Q_OBJECT
public:
    PromocodeCubit(LogHub& log, std::shared_ptr<PromotionsRepository> repository);

    [[nodiscard]] QCoro::Task<> applyCode(QString text);
    [[nodiscard]] QCoro::Task<> applyPromoCode(QString code);
    [[nodiscard]] QCoro::Task<> applyReferralCode(qint64 id);
    void emmitError();
    void resetStatuses();
    std::optional<PromocodePopupMode> getApplyCodePopupMode() const;

private:
    LogHub& log_;
    std::shared_ptr<PromotionsRepository> repository_;
};

// Whether promo-code entry is offered; true until loaded.
class CanUsePromocodeCubit : public Cubit<bool> {
    Q_OBJECT
public:
    CanUsePromocodeCubit(LogHub& log, std::shared_ptr<CanUsePromocodeStorage> storage)
        : Cubit(true), log_(log), storage_(std::move(storage)) {}

    // The stored can_use_promocode; absent counts as true.
    [[nodiscard]] QCoro::Task<> loadCanUsePromocode();

private:
    LogHub& log_;
    std::shared_ptr<CanUsePromocodeStorage> storage_;
};
