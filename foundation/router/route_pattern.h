#pragma once
// Locations and route paths.
//
// A location is a path with an optional query: "/story/abc?from=home". A route path is a
// PathPattern of segments where ":name" matches exactly one non-empty segment: "/story/:id".
// Matching is case-sensitive; a trailing "/" of the location is ignored; parameter values are
// percent-decoded.

#include "foundation/core/path_pattern.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

struct RouteLocation {
    QString path;
    QMap<QString, QString> query;

    static RouteLocation parse(const QString& location);
};

class RoutePattern {
public:
    explicit RoutePattern(QString pattern);

    const QString& pattern() const { return pattern_; }
    QStringList parameterNames() const { return matcher_.parameterNames(); }

    // The path parameters when `path` matches, nothing otherwise.
    std::optional<QMap<QString, QString>> match(const QString& path) const;

private:
    QString pattern_;
    PathPattern matcher_;
};
