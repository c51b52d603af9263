/*
 * Holds the pure decisions behind the choice of an API domain: ranking probe times, picking a
 * fallback mirror and turning spreadsheet text into usable origins. A sheet body passes through
 * sheetLines, then sheetOrigins, which asks sheetOrigin about each distinct line it reads. Nothing
 * here does I/O or keeps state between calls.
 */
#include "data/datasource/remote/http/api_domain_rules.h"

#include <QHash>
#include <QSet>
#include <QUrl>

void DomainTimes::record(const QString& domain, double ms)
{
    for (auto& [d, t] : entries_)
        if (d == domain) {
            t = ms;
            return;
        }
    entries_.append({domain, ms});
}

std::optional<QString> bestDomain(const DomainTimes& times)
{
    std::optional<QPair<QString, double>> best;
    for (const auto& entry : times.entries())
        if (!best || entry.second <= best->second)
            best = entry;
    if (!best)
        return std::nullopt;
    return best->first;
}

QString fallbackDomain(const std::optional<QString>& lastWorking, const QStringList& defaults)
{
    if (lastWorking && defaults.contains(*lastWorking))
        return *lastWorking;
    // Needs a non-empty list of defaults, since last() has no value to give on an empty one.
    return defaults.last();
}

QStringList sheetLines(const QString& body)
{
    QString text = body;
    text.remove(QLatin1Char('\r'));
    return text.split(QLatin1Char('\n'));
}

std::optional<QString> sheetOrigin(const QString& line)
{
    const QString text = line.trimmed();
    const QUrl url(text, QUrl::StrictMode);
    // Even a single trailing slash is a path, so such a line is refused, as is an empty one.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || !url.userInfo().isEmpty() ||
        url.hasQuery() || url.hasFragment() || !url.path().isEmpty())
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

SheetOrigins sheetOrigins(const QStringList& lines, qsizetype max)
{
    SheetOrigins out;
    QHash<QString, bool> verdicts; // line -> is an https origin; a repeated line is parsed once
    QSet<QString> taken;
    for (const QString& line : lines) {
        // With max 2 and the lines X, bad, X, bad, Y, the result is origins X and Y, one rejected
        // line and a rejectedCount of 2.
        if (out.origins.size() >= max)
            break;
        if (const auto known = verdicts.constFind(line); known != verdicts.constEnd()) {
            out.rejectedCount += known.value() ? 0 : 1;
            continue;
        }
        const std::optional<QString> origin = sheetOrigin(line);
        verdicts.insert(line, origin.has_value());
        if (!origin) {
            ++out.rejectedCount;
            // The verdict cache lets only a line's first occurrence get here, which keeps this
            // list distinct; past max, lines are only counted.
            if (out.rejected.size() < max)
                out.rejected << line;
        } else if (!taken.contains(*origin)) {
            // Lines that differ in text, for example by surrounding spaces, can yield the same
            // origin, so the line cache alone would not prevent duplicates.
            taken.insert(*origin);
            out.origins << *origin;
        }
    }
    return out;
}
