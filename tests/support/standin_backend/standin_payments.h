#pragma once
// The stand-in's payments: every link request of the client (create and generate, plans and
// traffic packets) opens a new payment and answers its link, a page on a second, https server of
// loopback with "Pay" and "Cancel"; the status request answers "pending" until one of the two is
// pressed, then "paid" or "canceled".

#include "fake_backend.h"

#include <QHash>
#include <QObject>

class StandinPayments : public QObject {
public:
    // api: the backend the client asks; page: an https server (FakeTls::trusted) for the pages.
    StandinPayments(FakeBackend& api, FakeBackend& page, QObject* parent = nullptr);

    QString status(const QString& paymentId) const { return statuses_.value(paymentId); }

private:
    FakeAnswer newPayment();
    FakeAnswer pagePress(const FakeRequest& request);

    FakeBackend& page_;
    QHash<QString, QString> statuses_;
    int next_ = 1;
};
