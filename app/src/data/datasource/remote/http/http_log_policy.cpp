/*
 * Decides how much of a request or answer may appear in the log. URLs are rebuilt with their
 * values masked, while bodies are looked up by method and path in a table and then either
 * shortened or replaced by their size. Everything rests on lists of what may be shown, so a new
 * endpoint's body stays out of the log until it gets a row. The lists are constant, and the
 * functions keep no other state.
 */
#include "data/datasource/remote/http/http_log_policy.h"

#include "foundation/core/path_pattern.h"

#include <QSet>
#include <QStringList>
#include <QUrlQuery>

namespace {

const QString kMasked = QStringLiteral("***");

// The fixed words of the API's paths; anything else in a path is a value and is masked.
const QSet<QString>& fixedWords()
{
    // Compared with whole segments and case-sensitively. When an endpoint is added, its fixed
    // words belong here, or they appear as *** in the log.
    static const QSet<QString> words{
        "healthcheck", "subscription", "used-data", "connectivity-check", "available-tests", "test-config", "accept-tos",
        "credentials", "xray-subscription", "auth", "verify", "captcha", "generate", "subaccount", "add", "parent-info",
        "payment", "plans", "whitelist-packets", "cryptomus", "stripe", "freekassa", "create", "status",
        "cancel_subscription", "promocode", "apply", "referalcode", "notifications", "quests", "available", "roll",
        "claim", "feedback", "share", "likes", "tg_subscribe", "yandex_maps", "google_maps", "app", "logs", "routing",
        "domains", "services", "direct", "proxy", "available-services", "clear", "get-dns", "get-website-mirrors",
        "check-updates", "faq", "my_ip", "telegramproxy", "sendMessage", "public", "api", "v1", "inboxes", "contacts",
        "conversations", "messages", "cable", "spreadsheets", "d", "export"};
    return words;
}

const QSet<QString>& plainQueryKeys()
{
    // Only the values of these keys are shown; for other keys the name is logged and the value
    // masked.
    static const QSet<QString> keys{"platform", "wl", "version", "format", "language", "redirect"};
    return keys;
}

// Endpoints whose bodies hold nothing secret or personal; "*" is one path segment.
struct BodyRule {
    const char* method;
    const char* pattern;
};

// Method and path must both match: a GET of /payment/plans may be logged, a POST to the same path
// may not. Add a row only when the whole answer may be read in a log.
const BodyRule kLoggableResponses[] = {
    {"GET", "/healthcheck"},
    {"GET", "/used-data/*"},
    {"GET", "/connectivity-check/available-tests"},
    {"GET", "/payment/plans"},
    {"GET", "/payment/whitelist-packets"},
    {"GET", "/payment/status/*"},
    {"GET", "/notifications/*"},
    {"GET", "/quests/available"},
    {"GET", "/quests/*/roll"},
    {"GET", "/app/routing/domains/*/*"},
    {"GET", "/app/routing/services/*/*"},
    {"GET", "/app/routing/available-services"},
    {"POST", "/app/routing/domains/*"},
    {"POST", "/app/routing/services/*"},
    {"GET", "/app/get-dns"},
    {"GET", "/app/get-website-mirrors"},
    {"GET", "/app/check-updates"},
    {"GET", "/app/faq"},
};

// Kept apart from the answers because a request can carry secrets that its answer does not; other
// request bodies are logged by size alone.
const BodyRule kLoggableRequests[] = {
    {"POST", "/app/routing/domains/*"},
    {"POST", "/app/routing/services/*"},
};

// N is taken from the array itself, so a new row needs no change here. One matching row is enough,
// so their order does not matter.
template <size_t N>
bool allowed(const BodyRule (&rules)[N], const QByteArray& method, const QString& path)
{
    const QByteArray m = method.toUpper();
    for (const BodyRule& r : rules)
        if (m == r.method && PathPattern(QString::fromLatin1(r.pattern)).matches(path))
            return true;
    return false;
}

QString capped(const QString& text)
{
    if (text.size() <= HttpLogPolicy::kBodyCap)
        return text;
    // The note is added after the cut, so the result is somewhat longer than kBodyCap; the number
    // in it is the full length before cutting.
    return text.left(HttpLogPolicy::kBodyCap) + QStringLiteral("… (%1 characters)").arg(text.size());
}

QString notLogged(qsizetype bytes) { return QStringLiteral("<%1 bytes, not logged>").arg(bytes); }

} // namespace

namespace HttpLogPolicy {

QString maskedUrl(const QUrl& url)
{
    QStringList segments = url.path(QUrl::FullyDecoded).split(QLatin1Char('/'));
    for (QString& s : segments)
        if (!s.isEmpty() && !fixedWords().contains(s))
            s = kMasked;
    // Scheme, host and port remain readable, while a user name or password in the URL is removed
    // along with the raw path and query.
    QString text = url.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo) +
                   segments.join(QLatin1Char('/'));
    if (url.hasQuery()) {
        QStringList items;
        // For example, "platform=windows&id=7" becomes "platform=windows&id=***", with the items
        // in their old order.
        for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
            items << key + QLatin1Char('=') + (plainQueryKeys().contains(key) ? value : kMasked);
        text += QLatin1Char('?') + items.join(QLatin1Char('&'));
    }
    return text;
}

bool mayLogRequestBody(const QByteArray& method, const QString& path) { return allowed(kLoggableRequests, method, path); }
bool mayLogResponseBody(const QByteArray& method, const QString& path) { return allowed(kLoggableResponses, method, path); }

QString requestBodyForLog(const HttpRequest& request)
{
    if (request.body.isEmpty())
        return {};
    // The path goes in without its query, so query items cannot affect which row matches.
    if (!mayLogRequestBody(request.method, request.url.path()))
        return notLogged(request.body.size());
    return capped(QString::fromUtf8(request.body));
}

QString responseBodyForLog(const HttpResponse& response)
{
    // The size is that of the raw bytes, so a withheld answer of 2048 bytes reads "<2048 bytes,
    // not logged>".
    const qsizetype size = response.rawBody.size();
    if (size == 0)
        return {};
    // Judged by the request stored in the answer, since the answer alone does not tell which
    // endpoint it came from.
    if (!mayLogResponseBody(response.request.method, response.request.url.path()))
        return notLogged(size);
    return capped(response.toString());
}

} // namespace HttpLogPolicy
