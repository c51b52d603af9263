/*
 * Joins an origin, path segments and query items into one byte string, encoding each piece before
 * its separator is added.
 */
#include "data/datasource/remote/http/api_url.h"

#include "core/utils/constant/api_constant.h"

QUrl urlOn(const QString& origin, const QStringList& segments, const QueryItems& query)
{
    QByteArray text = origin.toUtf8();
    // Each segment brings its own leading slash, so one left on the origin would double it.
    while (text.endsWith('/'))
        text.chop(1);
    for (const QString& segment : segments)
        text += '/' + QUrl::toPercentEncoding(segment);
    if (!query.isEmpty()) {
        QByteArrayList items;
        for (const auto& [key, value] : query)
            items << QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
        text += '?' + items.join('&');
    }
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

QUrl apiUrl(const QStringList& segments, const QueryItems& query) { return urlOn(ApiConstant::baseApiUrl(), segments, query); }
