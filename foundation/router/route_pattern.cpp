/*
 * Splits a location into path and query, and matches a path against one route pattern after
 * dropping a trailing slash.
 */
#include "foundation/router/route_pattern.h"

#include <QUrl>
#include <QUrlQuery>


RouteLocation RouteLocation::parse(const QString& location)
{
    RouteLocation out;
    QString rest = location;
    // The fragment goes first, so a '?' behind '#' starts no query: "/home/?a=1#x?b" gives the
    // path "/home" and a = "1".
    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        rest.truncate(hash);
    const qsizetype q = rest.indexOf(QLatin1Char('?'));
    out.path = q >= 0 ? rest.left(q) : rest;
    if (q >= 0) {
        const QUrlQuery query(rest.mid(q + 1));
        // A repeated key keeps its last value.
        for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
            out.query.insert(key, value);
    }
    if (out.path.size() > 1 && out.path.endsWith(QLatin1Char('/')))
        out.path.chop(1);
    return out;
}

// matcher_ reads the member, as the parameter is already moved from; pattern_ must stay declared
// before it.
RoutePattern::RoutePattern(QString pattern) : pattern_(std::move(pattern)), matcher_(pattern_) {}

std::optional<QMap<QString, QString>> RoutePattern::match(const QString& path) const
{
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    QString cleaned = path;
    if (cleaned.size() > 1 && cleaned.endsWith(QLatin1Char('/')))
        cleaned.chop(1); // trailing "/"
    return matcher_.match(cleaned);
}
