/*
 * Splits the pattern once at construction and compares it with each text segment by segment,
 * giving up at the first mismatch.
 */
#include "foundation/core/path_pattern.h"

#include <QUrl>

namespace {
// A lone ":" has no name to capture, so it counts as a literal.
bool isParameter(const QString& segment) { return segment.size() > 1 && segment.startsWith(QLatin1Char(':')); }
bool isWildcard(const QString& segment) { return segment == QLatin1String("*"); }
} // namespace

PathPattern::PathPattern(const QString& pattern) : segments_(pattern.split(QLatin1Char('/'))) {}

std::optional<QMap<QString, QString>> PathPattern::match(const QString& text) const
{
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != segments_.size())
        return std::nullopt;
    QMap<QString, QString> captured;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& want = segments_[i];
        const QString& got = parts[i];
        if (isWildcard(want))
            continue;
        if (isParameter(want)) {
            if (got.isEmpty())
                return std::nullopt;
            // Decoding comes after the split, so an escaped slash stays inside its segment: ":id"
            // against "a%2Fb" captures "a/b". When a name occurs twice, the later value replaces
            // the earlier one.
            captured.insert(want.mid(1), QUrl::fromPercentEncoding(got.toUtf8()));
        } else if (want != got) {
            return std::nullopt;
        }
    }
    return captured;
}

QStringList PathPattern::parameterNames() const
{
    QStringList names;
    for (const QString& s : segments_)
        if (isParameter(s))
            names << s.mid(1);
    return names;
}

bool PathPattern::hasWildcards() const
{
    for (const QString& s : segments_)
        if (isWildcard(s) || isParameter(s))
            return true;
    return false;
}
