// The mirror list (a spreadsheet export) and the origin checks: every origin taken from it must
// be an https origin that sheetOrigin accepts, appear once, and give API addresses on its host.
#include "fuzz_support.h"

#include "data/datasource/remote/http/api_domain_rules.h"
#include "data/datasource/remote/http/api_url.h"

#include <QSet>
#include <QUrl>

int fuzz::testOne(const uint8_t* data, size_t size)
{
    const QStringList lines = sheetLines(fuzz::text(data, size));
    const SheetOrigins taken = sheetOrigins(lines, 20);
    fuzz::require(taken.origins.size() <= 20 && taken.rejected.size() <= 20);
    fuzz::require(QSet<QString>(taken.origins.begin(), taken.origins.end()).size() == taken.origins.size());
    for (const QString& origin : taken.origins) {
        fuzz::require(sheetOrigin(origin) == origin);
        const QUrl url = urlOn(origin, {QStringLiteral("api"), QStringLiteral("v1")});
        fuzz::require(url.scheme() == QLatin1String("https") && url.host() == QUrl(origin).host());
    }
    for (const QString& line : lines.mid(0, 50))
        if (const std::optional<QString> origin = sheetOrigin(line))
            fuzz::require(origin->startsWith(QLatin1String("https://")));
    return 0;
}
