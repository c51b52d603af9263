#pragma once
// The form every account and device id has: 1 to 128 letters, digits, "_" or "-". Ids that come
// from the backend or from a scanned code are used (stored, sent in a path) only in this form.

#include <QRegularExpression>
#include <QString>

inline bool isBackendId(const QString& id)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,128}$"));
    return pattern.match(id).hasMatch();
}
