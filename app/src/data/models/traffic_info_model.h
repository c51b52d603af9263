#pragma once
// The traffic counters of the account as the screens show them (normal or white-list).
// Amounts are gigabyte texts: two decimals when fractional, none otherwise ("1.50", "10", "0").

#include <QJsonObject>
#include <QString>

#include <optional>

struct TrafficInfoModel {
    QString trafficLimit;
    QString remainingTraffic;   // limit minus used, "0" when used exceeds the limit
    double remainingShare = 0.0; // remaining / limit; 0.0 when either is 0
    QString strategy;           // data_strategy as received
    std::optional<QString> resetTime; // local date "dd.MM.yyyy"
    bool isLimited = false;
    bool isLimitExceeded = false;

    // traffic_limit, used_traffic (bytes) and data_strategy are required; reset_time (seconds) is
    // optional. Throws TypeError otherwise.
    static TrafficInfoModel fromJson(const QJsonObject& json);
    QString toString() const;

    static QString gigabyteText(qint64 bytes);
};
