/*
 * Sends promo and referral codes to the repository and turns the outcome into statuses, from which
 * the result popup is derived. applyCode() sorts the text into one of the two requests; each
 * request emits loading, waits, then emits applied or error, and getApplyCodePopupMode() reads
 * that state afterwards. Both requests reset the other kind's status at their start, so an earlier
 * result does not hide the new one. resetStatuses() clears the outcome, and a second, independent
 * cubit loads the stored flag for offering code entry.
 */
#include "presentation/bloc/promocode/promocode_cubit.h"

#include "data/datasource/local/prefs/can_use_promocode_storage.h"
#include "data/repositories/promotions_repository.h"
#include "foundation/core/app_error.h"
#include "foundation/logging/log_hub.h"

#include <QPointer>
#include <QRegularExpression>

namespace {
// Read in both directions; a mode without a row gets an empty name and cannot be found by name.
constexpr std::pair<PromocodePopupMode, const char*> kModeNames[] = {
    {PromocodePopupMode::youUsedGiftPromocode, "youUsedGiftPromocode"},
    {PromocodePopupMode::youUsedFriendPromocode, "youUsedFriendPromocode"},
    {PromocodePopupMode::friendUsedPromocode, "friendUsedPromocode"},
    {PromocodePopupMode::friendSubscribed, "friendSubscribed"},
    {PromocodePopupMode::errorAlreadyAppliedPromo, "errorAlreadyAppliedPromo"},
    {PromocodePopupMode::errorAlreadyAppliedRef, "errorAlreadyAppliedRef"},
    {PromocodePopupMode::errorCommon, "errorCommon"},
};
} // namespace

QString promocodePopupModeName(PromocodePopupMode mode)
{
    for (const auto& [m, name] : kModeNames)
        if (m == mode)
            return QString::fromLatin1(name);
    return {};
}

std::optional<PromocodePopupMode> promocodePopupModeFromName(const QString& name)
{
    for (const auto& [m, n] : kModeNames)
        if (name == QLatin1String(n))
            return m;
    return std::nullopt;
}

PromocodeCubit::PromocodeCubit(LogHub& log, std::shared_ptr<PromotionsRepository> repository)
    : Cubit(PromocodeState{}), log_(log), repository_(std::move(repository))
{
}

QCoro::Task<> PromocodeCubit::applyCode(QString text)
{
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    static const QRegularExpression promo(QStringLiteral("^[a-zA-Z0-9_ ]"));
    // Digits are tested first because the promo pattern accepts them too: "12345" is a referral
    // id, "12ab" a promo code, and "-ab" or an empty text an error.
    if (digits.match(text).hasMatch()) {
        bool ok = false;
        const qint64 id = text.toLongLong(&ok);
        if (!ok) // beyond 64 bits: not sent
            co_return;
        co_await applyReferralCode(id);
    } else if (promo.match(text).hasMatch()) {
        co_await applyPromoCode(std::move(text));
    } else {
        emmitError();
    }
}

QCoro::Task<> PromocodeCubit::applyPromoCode(QString code)
{
    // The cubit can be destroyed or closed while the request runs, so self is tested before any
    // member is touched after the wait, and the local shared_ptr keeps the repository alive until
    // the answer.
    QPointer<PromocodeCubit> self(this);
    const auto repository = repository_;
    emit(state().copyWith({.promoStatus = PromoStatus::loading, .referralStatus = ReferralStatus::initial}));
    try {
        const qint64 days = co_await repository->applyPromoCode(code);
        if (!self || isClosed())
            co_return;
        log_.debug(QStringLiteral("PromotionsCubit daysPromocode = ") + QString::number(days));
        // An answer of 0 days or less is a failure too, though nothing was thrown; its fixed text
        // contains no "already applied" phrase and so leads to errorCommon.
        if (days > 0)
            emit(state().copyWith({.promocode = code, .daysPromocode = days, .promoStatus = PromoStatus::applied,
                                   .referralStatus = ReferralStatus::initial}));
        else
            emit(state().copyWith({.promoStatus = PromoStatus::error, .errorMessage = QStringLiteral("promocode failure")}));
    } catch (...) {
        if (!self || isClosed())
            co_return;
        const QString text = errorText(std::current_exception());
        log_.error(QStringLiteral("promocode_cubit applyPromoCode error: ") + text);
        emit(state().copyWith({.promoStatus = PromoStatus::error, .errorMessage = text}));
    }
}

QCoro::Task<> PromocodeCubit::applyReferralCode(qint64 id)
{
    QPointer<PromocodeCubit> self(this);
    const auto repository = repository_;
    emit(state().copyWith({.promoStatus = PromoStatus::initial, .referralStatus = ReferralStatus::loading}));
    try {
        const bool applied = co_await repository->applyReferralCode(id);
        if (!self || isClosed())
            co_return;
        // A refusal without an exception gets a fixed text; a thrown failure keeps its own, which
        // getApplyCodePopupMode() searches.
        if (applied)
            emit(state().copyWith({.promocode = QString::number(id), .promoStatus = PromoStatus::initial,
                                   .referralStatus = ReferralStatus::applied}));
        else
            emit(state().copyWith({.referralStatus = ReferralStatus::error, .errorMessage = QStringLiteral("referralId failure")}));
    } catch (...) {
        if (!self || isClosed())
            co_return;
        const QString text = errorText(std::current_exception());
        log_.error(QStringLiteral("promocode_cubit applyReferralCode error: ") + text);
        emit(state().copyWith({.referralStatus = ReferralStatus::error, .errorMessage = text}));
    }
}

void PromocodeCubit::emmitError()
{
    emit(state().copyWith({.promoStatus = PromoStatus::error, .errorMessage = QStringLiteral("promocode failure")}));
}

void PromocodeCubit::resetStatuses()
{
    // Edits the fields directly because copyWith() takes an absent errorMessage as "keep" and so
    // cannot clear it. The last code and its days stay.
    update([](PromocodeState& s) {
        s.promoStatus = PromoStatus::initial;
        s.referralStatus = ReferralStatus::initial;
        s.errorMessage.reset();
    });
}

std::optional<PromocodePopupMode> PromocodeCubit::getApplyCodePopupMode() const
{
    const PromocodeState& s = state();
    if (s.promoStatus == PromoStatus::applied)
        return PromocodePopupMode::youUsedGiftPromocode;
    if (s.referralStatus == ReferralStatus::applied)
        return PromocodePopupMode::youUsedFriendPromocode;
    // With no applied status left at this point, the absence of an error means initial or loading:
    // there is no result yet.
    if (s.promoStatus != PromoStatus::error && s.referralStatus != ReferralStatus::error)
        return std::nullopt;
    // The phrases are matched as case-sensitive parts of the text, so other words may surround
    // them; each counts only with its own kind's error.
    if (s.promoStatus == PromoStatus::error && s.errorMessage && s.errorMessage->contains(QLatin1String("The promo code has already been applied by the user")))
        return PromocodePopupMode::errorAlreadyAppliedPromo;
    if (s.referralStatus == ReferralStatus::error && s.errorMessage && s.errorMessage->contains(QLatin1String("User already has a referer")))
        return PromocodePopupMode::errorAlreadyAppliedRef;
    return PromocodePopupMode::errorCommon;
}

QCoro::Task<> CanUsePromocodeCubit::loadCanUsePromocode()
{
    QPointer<CanUsePromocodeCubit> self(this);
    const auto storage = storage_;
    std::optional<bool> stored;
    try {
        stored = co_await storage->getCanUsePromocode();
    } catch (...) {
        if (self)
            log_.error(QStringLiteral("can_use_promocode_cubit loadCanUsePromocode error: ") + errorText(std::current_exception()));
    }
    // A failed read leaves stored empty, so it ends like an absent value and emits true.
    if (self && !isClosed())
        emit(stored.value_or(true));
}
