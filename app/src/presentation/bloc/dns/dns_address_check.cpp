/*
 * Decides whether a typed DNS address can be accepted, going by its prefix. Stamps and plain
 * addresses are settled from the text alone; only a well-formed server URL goes on to the
 * resolver, so a malformed one costs no lookup.
 */
#include "presentation/bloc/dns/dns_address_check.h"

#include "data/tunnel/tunnel_config_rewrite.h"
#include "foundation/core/app_error.h"
#include "foundation/logging/log_hub.h"

#include <QStringList>
#include <QUrl>

bool isIpv4Address(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    // split() keeps empty parts, so "1..2.3" also has four; the empty check below refuses it.
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return false;
        int value = 0;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            // At most three digits get here, so the value stays within 999 and cannot overflow.
            value = value * 10 + (c.unicode() - '0');
        }
        if (value > 255)
            return false;
    }
    return true;
}

namespace {

// Scheme, host, optional port and path only: no user name, query or fragment.
bool isPlainServerUrl(const QUrl& url)
{
    if (!url.isValid())
        return false;
    if (url.scheme() != QStringLiteral("https") && url.scheme() != QStringLiteral("tls"))
        return false;
    if (url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return false;
    const int port = url.port();
    // QUrl gives -1 when the URL names no port.
    return port == -1 || (port >= 1 && port <= 65535);
}

} // namespace

bool isDnsStamp(const QString& address) { return address.startsWith(QStringLiteral("sdns://")); }

QCoro::Task<bool> isDnsAddressValid(QString address, HostResolver& resolver, LogHub& log)
{
    if (isDnsStamp(address))
        co_return false;
    if (!address.startsWith(QStringLiteral("https://")) && !address.startsWith(QStringLiteral("tls://")))
        co_return isIpv4Address(address);

    // Strict mode makes a malformed URL invalid, where QUrl's default mode would try to repair it.
    const QUrl url(address, QUrl::StrictMode);
    if (!isPlainServerUrl(url))
        co_return false;
    QString found;
    try {
        found = co_await resolver.firstAddress(url.host());
    } catch (const std::exception& e) {
        log.error(QStringLiteral("dns_cubit _checkIsHostReachable ") + errorText(e));
        // A failed lookup counts as an invalid address, not as an error for the caller.
        co_return false;
    }
    co_return !found.isEmpty();
}
