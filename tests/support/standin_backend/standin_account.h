#pragma once
// The stand-in's account: the data document's subscription answer (GET /subscription/*) and
// traffic counters (GET /used-data/*; "wl=1" asks for the white-list packet's), changed by what
// the user pays for:
//   a plan (a "callback" of GET /payment/plans)   becomes the subscription's plan, "active", and
//                                                 its expiry moves on by the plan's "period" in
//                                                 days, from the old expiry or from now when that
//                                                 has passed
//   a white-list packet (of GET /payment/whitelist-packets)   adds its "traffic_bytes" to the
//                                                 white-list counters' "traffic_limit"
// A route the document gives another status or a text body is left as it is.

#include "fake_backend.h"

#include <QHash>
#include <QJsonObject>

#include <optional>

class StandinAccount {
public:
    // Adds the routes to backend in place of the document's (installed after them); the object
    // must outlive the backend's use of them.
    void install(FakeBackend& backend, const QJsonObject& document);
    // A paid purchase of a plan's or a packet's identifier; an unknown one changes nothing.
    void purchase(const QString& product);

private:
    QJsonObject subscription() const;
    QJsonObject traffic(bool whiteList) const;

    QJsonObject subscription_; // as the document writes them, "@now" texts and all
    QJsonObject traffic_;
    QHash<QString, QJsonObject> plans_;
    QHash<QString, qint64> packetBytes_;
    std::optional<QJsonObject> boughtPlan_;
    std::optional<qint64> expiry_;
    qint64 boughtWhiteListBytes_ = 0;
};
