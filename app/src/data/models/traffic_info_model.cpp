/*
 * Converts raw byte counters into the texts, share and flags that the screens need. The whole
 * calculation stays in bytes and only the results are turned into gigabyte text, so rounding for
 * display does not affect the share or the flags.
 */
#include "data/models/traffic_info_model.h"

#include "data/models/json_reader.h"

#include <QDateTime>

#include <cmath>

QString TrafficInfoModel::gigabyteText(qint64 bytes)
{
    // A gigabyte is 1024 * 1024 * 1024 bytes here: 1610612736 bytes give "1.50" and 10737418240
    // give "10". A tiny amount such as 1 byte is fractional and gives "0.00", while exactly 0
    // gives "0".
    const double gb = double(bytes) / 1024.0 / 1024.0 / 1024.0;
    if (std::trunc(gb) != gb)
        return QString::number(gb, 'f', 2);
    return QString::number(qint64(gb));
}

TrafficInfoModel TrafficInfoModel::fromJson(const QJsonObject& json)
{
    const std::optional<qint64> resetTime = json::moment(json::maybe<qint64>(json, "reset_time"));
    const qint64 limit = json::count(json::req<qint64>(json, "traffic_limit"));
    const qint64 used = json::count(json::req<qint64>(json, "used_traffic"));
    const QString strategy = json::req<QString>(json, "data_strategy");

    // Stops at 0 so that overuse does not show a negative amount.
    const qint64 remaining = used > limit ? 0 : limit - used;
    TrafficInfoModel t;
    t.trafficLimit = gigabyteText(limit);
    t.remainingTraffic = gigabyteText(remaining);
    // The test for a zero limit prevents a division by zero. With a limit of 4 GB and 1 GB used,
    // the share is 0.75.
    t.remainingShare = (remaining == 0 || limit == 0) ? 0.0 : double(remaining) / double(limit);
    t.strategy = strategy;
    if (resetTime)
        t.resetTime = QDateTime::fromSecsSinceEpoch(*resetTime).toLocalTime().toString(QStringLiteral("dd.MM.yyyy"));
    // A limit of 0 sets neither flag. The strategy affects only this one, so a "no_reset" account
    // over its limit has isLimited false and isLimitExceeded true. Using exactly the limit does
    // not count as exceeding it.
    t.isLimited = strategy != QStringLiteral("no_reset") && limit > 0;
    t.isLimitExceeded = limit > 0 && used > limit;
    return t;
}

QString TrafficInfoModel::toString() const
{
    return QStringLiteral("UsedTrafficInfo(usedTraffic: %1, trafficLimit: %2, period: %3, resetTime: %4, "
                          "isLimited: %5, isLimitExceeded: %6)")
        .arg(remainingTraffic, trafficLimit, strategy, json::optText(resetTime), json::boolText(isLimited),
             json::boolText(isLimitExceeded));
}
