#pragma once
// One matcher for slash-separated patterns: route paths, the HTTP log policy's endpoint list and
// the fake backend's routes.
//
// Pattern and text are split at every "/" (empty segments count, so "/a/" has three). A pattern
// segment is a literal, "*" (any one segment, also an empty one) or ":name" (any one non-empty
// segment, captured percent-decoded). Matching is case-sensitive and needs the same number of
// segments: "/used-data/*" matches "/used-data/42" but not "/used-data/42/x".

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class PathPattern {
public:
    explicit PathPattern(const QString& pattern);

    // The captured ":name" values when `text` matches, nothing otherwise.
    std::optional<QMap<QString, QString>> match(const QString& text) const;
    bool matches(const QString& text) const { return match(text).has_value(); }

    QStringList parameterNames() const;
    bool hasWildcards() const;

private:
    QStringList segments_;
};
