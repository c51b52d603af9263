#pragma once
// The payment methods that go through a payment link, and the request each one makes.

#include <QString>

enum class PaymentService { stripe, sbp, sberpay, russianCard, cryptomus };

// The method's path piece of a "create" request ("/cryptomus", "/stripe", "/freekassa"); empty for
// the card methods, whose link comes from the "generate" request.
inline QString paymentCreatePath(PaymentService service)
{
    switch (service) {
    case PaymentService::cryptomus: return QStringLiteral("/cryptomus");
    case PaymentService::stripe: return QStringLiteral("/stripe");
    case PaymentService::sbp: return QStringLiteral("/freekassa");
    case PaymentService::russianCard:
    case PaymentService::sberpay: break;
    }
    return {};
}
