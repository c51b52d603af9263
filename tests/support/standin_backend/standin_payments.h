#pragma once
// The stand-in's payments: every link request of the client (create and generate, plans and
// traffic packets) opens a new payment and answers its link, a page on a second, https server of
// loopback with "Pay" and "Cancel"; the status request answers "pending" until one of the two is
// pressed, then "paid" or "canceled". "Pay" hands the payment's product (the plan's or packet's
// identifier) to the paid function.

#include "fake_backend.h"

#include <QHash>
#include <QObject>

#include <functional>

class StandinPayments : public QObject {
public:
    // api: the backend the client asks; page: an https server (FakeTls::trusted) for the pages.
    StandinPayments(FakeBackend& api, FakeBackend& page, std::function<void(const QString& product)> paid = {},
                    QObject* parent = nullptr);

    QString status(const QString& paymentId) const { return statuses_.value(paymentId); }

private:
    FakeAnswer newPayment(const QString& product);
    FakeAnswer pagePress(const FakeRequest& request);

    FakeBackend& page_;
    std::function<void(const QString&)> paid_;
    QHash<QString, QString> statuses_;
    QHash<QString, QString> products_; // by payment id
    int next_ = 1;
};
