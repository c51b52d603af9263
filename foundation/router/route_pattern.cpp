#include "foundation/router/route_pattern.h"

#include <QUrl>
#include <QUrlQuery>

namespace {
QStringList splitPath(const QString& path) { return path.split(QLatin1Char('/'), Qt::SkipEmptyParts); }
} // namespace

RouteLocation RouteLocation::parse(const QString& location)
{
    RouteLocation out;
    QString rest = location;
    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        rest.truncate(hash);
    const qsizetype q = rest.indexOf(QLatin1Char('?'));
    out.path = q >= 0 ? rest.left(q) : rest;
    if (q >= 0) {
        const QUrlQuery query(rest.mid(q + 1));
        for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
            out.query.insert(key, value);
    }
    if (out.path.size() > 1 && out.path.endsWith(QLatin1Char('/')))
        out.path.chop(1);
    return out;
}

RoutePattern::RoutePattern(QString pattern) : pattern_(std::move(pattern)), segments_(splitPath(pattern_)) {}

QStringList RoutePattern::parameterNames() const
{
    QStringList names;
    for (const QString& s : segments_)
        if (s.startsWith(QLatin1Char(':')))
            names << s.mid(1);
    return names;
}

std::optional<QMap<QString, QString>> RoutePattern::match(const QString& path) const
{
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    const QStringList parts = path.split(QLatin1Char('/')).mid(1);
    QStringList cleaned = parts;
    if (cleaned.size() > 1 && cleaned.last().isEmpty())
        cleaned.removeLast(); // trailing "/"
    if (segments_.isEmpty())
        return (cleaned.size() == 1 && cleaned.first().isEmpty()) ? std::optional<QMap<QString, QString>>(QMap<QString, QString>{})
                                                                   : std::nullopt;
    if (cleaned.size() != segments_.size())
        return std::nullopt;
    QMap<QString, QString> params;
    for (qsizetype i = 0; i < segments_.size(); ++i) {
        const QString& want = segments_[i];
        const QString& got = cleaned[i];
        if (got.isEmpty())
            return std::nullopt;
        if (want.startsWith(QLatin1Char(':')))
            params.insert(want.mid(1), QUrl::fromPercentEncoding(got.toUtf8()));
        else if (want != got)
            return std::nullopt;
    }
    return params;
}
