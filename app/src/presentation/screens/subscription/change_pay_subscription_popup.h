#pragma once
// ChangePaySubscriptionPopup: how to pay for the purchase holder's purchasedProduct.
//
// The methods depend on the device's country (DeviceInfoState.countryCode): "RU", "CN" and "HK"
// add the domestic card, Sberpay and the fast payment system before the foreign card and
// cryptocurrency (paymentMethods()). A press (or Return, Enter, Space on the method with the
// keyboard focus) selects a method and shows its description under it; "CONTINUE" then asks the
// purchase holder for a link, with a spinner in place of the methods until the request has ended.
// When the link comes the root screen closes the popup; when the request fails, the methods come
// back with the same one selected and the failure's text under them.

#include "data/models/payment_service.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class ButtonMain;
class LogHub;
class PurchaseCubit;

struct PaymentMethodEntry {
    PaymentService service;
    QString name;
    QString icon;
    bool iconKeepsColors = false;
    QList<QPair<QString, bool>> logos; // asset, drawn in its own colours
    std::optional<QString> description;
};

// The methods offered for a country code, in the order shown, in the current language.
QList<PaymentMethodEntry> paymentMethods(const QString& countryCode);

class ChangePaySubscriptionPopup : public QWidget {
public:
    struct Deps {
        PurchaseCubit& purchase;
        LogHub& log;
    };

    // countryCode: the device's (none: only the foreign methods).
    ChangePaySubscriptionPopup(Deps deps, std::optional<QString> countryCode, QWidget* parent = nullptr);

    std::optional<PaymentService> selected() const { return selected_; }
    bool isLoading() const { return loading_; }
    void selectService(PaymentService service);
    // CONTINUE: asks for the link of the selected method.
    void redirectToPayment();
    ButtonMain* continueButton() const { return continue_; }

private:
    void render();

    Deps deps_;
    QList<PaymentMethodEntry> methods_;
    std::optional<PaymentService> selected_;
    bool loading_ = false;
    std::optional<QString> error_;
    QWidget* content_ = nullptr;
    QWidget* selectedButton_ = nullptr;
    ButtonMain* continue_ = nullptr;
};
