#pragma once
// Links that the backend names and that the client downloads from or shows in its own web view
// (notification pictures, the update installer, payment pages) are accepted only as https
// addresses with a host.

#include "foundation/core/app_error.h"

#include <QUrl>

inline bool isHttpsLink(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QStringLiteral("https") && !url.host().isEmpty();
}

// The link as a URL; throws Exception naming what was refused when it is not https.
inline QUrl requireHttpsLink(const QString& text, const QString& what)
{
    if (!isHttpsLink(text))
        throw Exception(QStringLiteral("%1 refused: not an https link").arg(what));
    return QUrl(text, QUrl::StrictMode);
}
