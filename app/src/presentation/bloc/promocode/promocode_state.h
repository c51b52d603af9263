#pragma once
// The outcome of the last promo or referral code. Equality compares every field; copyWith keeps
// each field that is not given.

#include <QString>

#include <optional>

enum class PromoStatus { initial, loading, applied, error };
enum class ReferralStatus { initial, loading, applied, error };

// Which result popup a code (or a backend notification) shows; the name is the key of its texts.
enum class PromocodePopupMode {
    youUsedGiftPromocode,
    youUsedFriendPromocode,
    friendUsedPromocode,
    friendSubscribed,
    errorAlreadyAppliedPromo,
    errorAlreadyAppliedRef,
    errorCommon,
};

QString promocodePopupModeName(PromocodePopupMode mode);
std::optional<PromocodePopupMode> promocodePopupModeFromName(const QString& name);
inline bool isErrorMode(PromocodePopupMode mode)
{
    return mode == PromocodePopupMode::errorAlreadyAppliedPromo || mode == PromocodePopupMode::errorAlreadyAppliedRef ||
           mode == PromocodePopupMode::errorCommon;
}

struct PromocodeState {
    static constexpr bool kValueEquality = true;

    QString promocode;      // the last code applied (a referral id as its decimal text)
    qint64 daysPromocode = 0; // days the last promo code granted
    PromoStatus promoStatus = PromoStatus::initial;
    ReferralStatus referralStatus = ReferralStatus::initial;
    std::optional<QString> errorMessage; // none while no failure is shown

    bool isLoading() const { return promoStatus == PromoStatus::loading || referralStatus == ReferralStatus::loading; }

    bool operator==(const PromocodeState&) const = default;

    struct Changes {
        std::optional<QString> promocode;
        std::optional<qint64> daysPromocode;
        std::optional<PromoStatus> promoStatus;
        std::optional<ReferralStatus> referralStatus;
        std::optional<QString> errorMessage;
    };
    PromocodeState copyWith(const Changes& c) const
    {
        PromocodeState n = *this;
        n.promocode = c.promocode.value_or(n.promocode);
        n.daysPromocode = c.daysPromocode.value_or(n.daysPromocode);
        n.promoStatus = c.promoStatus.value_or(n.promoStatus);
        n.referralStatus = c.referralStatus.value_or(n.referralStatus);
        if (c.errorMessage)
            n.errorMessage = c.errorMessage;
        return n;
    }
};
