#include "core/utils/conversion/unix_timestamp_to_date.h"

#include "foundation/core/app_error.h"

#include <QDateTime>

namespace {
constexpr qint64 kMaxSeconds = Q_INT64_C(8'640'000'000'000); // 100,000,000 days
}

QString toFormattedDate(qint64 secondsSinceEpoch)
{
    if (secondsSinceEpoch > kMaxSeconds || secondsSinceEpoch < -kMaxSeconds)
        throw Exception(QStringLiteral("Invalid time value: %1").arg(secondsSinceEpoch));
    const QDateTime moment = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch).toLocalTime();
    if (!moment.isValid())
        throw Exception(QStringLiteral("Invalid time value: %1").arg(secondsSinceEpoch));
    return moment.toString(QStringLiteral("dd.MM.yyyy"));
}
