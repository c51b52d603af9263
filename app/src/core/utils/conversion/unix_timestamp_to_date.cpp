/*
 * Formats Unix seconds as a local date and refuses moments outside the bounded range.
 */
#include "core/utils/conversion/unix_timestamp_to_date.h"

#include "foundation/core/app_error.h"

#include <QDateTime>

QString toFormattedDate(qint64 secondsSinceEpoch)
{
    // Clamping leaves a value in range unchanged, so a difference means it lies outside.
    if (boundedSeconds(secondsSinceEpoch) != secondsSinceEpoch)
        throw Exception(QStringLiteral("Invalid time value: %1").arg(secondsSinceEpoch));
    const QDateTime moment = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch).toLocalTime();
    if (!moment.isValid())
        throw Exception(QStringLiteral("Invalid time value: %1").arg(secondsSinceEpoch));
    return moment.toString(QStringLiteral("dd.MM.yyyy"));
}
