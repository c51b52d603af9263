#pragma once
// A payment's result as the status answer names it.

#include <QString>

#include <optional>

enum class PaymentStatus { paid, canceled, pending };

// "paid", "canceled", "pending"; any other text, or none, gives no status.
inline std::optional<PaymentStatus> paymentStatusTryParse(const std::optional<QString>& text)
{
    if (text == QStringLiteral("paid"))
        return PaymentStatus::paid;
    if (text == QStringLiteral("canceled"))
        return PaymentStatus::canceled;
    if (text == QStringLiteral("pending"))
        return PaymentStatus::pending;
    return std::nullopt;
}
