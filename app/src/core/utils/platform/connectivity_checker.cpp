/*
 * Reduces the machine's network interfaces to a short list of connection kinds and answers whether
 * there is any. The checker copies type and flags out of each QNetworkInterface, and
 * connectivityOf() filters and sorts them into kinds without touching the system, so it can be run
 * on made-up interfaces. checkHasNetworkConnection() then only looks for the none entry.
 */
#include "core/utils/platform/connectivity_checker.h"

#include "foundation/logging/log_hub.h"

#include <QStringList>

QString connectivityResultText(ConnectivityResult result)
{
    switch (result) {
    case ConnectivityResult::bluetooth: return QStringLiteral("ConnectivityResult.bluetooth");
    case ConnectivityResult::wifi: return QStringLiteral("ConnectivityResult.wifi");
    case ConnectivityResult::ethernet: return QStringLiteral("ConnectivityResult.ethernet");
    case ConnectivityResult::mobile: return QStringLiteral("ConnectivityResult.mobile");
    case ConnectivityResult::none: return QStringLiteral("ConnectivityResult.none");
    case ConnectivityResult::vpn: return QStringLiteral("ConnectivityResult.vpn");
    case ConnectivityResult::other: return QStringLiteral("ConnectivityResult.other");
    }
    // Reached only by a value outside the enumerators, since every case above returns.
    return QStringLiteral("ConnectivityResult.other");
}

QString connectivityResultText(const QList<ConnectivityResult>& results)
{
    QStringList parts;
    for (ConnectivityResult r : results)
        parts << connectivityResultText(r);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

namespace {
// Never yields bluetooth or none: types without a case become other, and none is added by
// connectivityOf() alone.
ConnectivityResult kindOf(QNetworkInterface::InterfaceType type)
{
    switch (type) {
    case QNetworkInterface::Ethernet: return ConnectivityResult::ethernet;
    case QNetworkInterface::Wifi: return ConnectivityResult::wifi;
    case QNetworkInterface::Ieee80216:
    case QNetworkInterface::Phonet: return ConnectivityResult::mobile;
    case QNetworkInterface::Virtual:
    case QNetworkInterface::Ppp: return ConnectivityResult::vpn;
    default: break;
    }
    return ConnectivityResult::other;
}
} // namespace

QList<ConnectivityResult> connectivityOf(const QList<InterfaceFacts>& interfaces)
{
    QList<ConnectivityResult> kinds;
    for (const InterfaceFacts& i : interfaces) {
        if (i.type == QNetworkInterface::Loopback || i.flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        // IsUp says the interface is enabled, IsRunning that it has its resources, so an enabled
        // port with no cable normally drops out here.
        if (!i.flags.testFlag(QNetworkInterface::IsUp) || !i.flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        const ConnectivityResult kind = kindOf(i.type);
        // Loopback, two running Ethernet ports and a Virtual one give [ethernet, vpn].
        if (!kinds.contains(kind))
            kinds << kind;
    }
    if (kinds.isEmpty())
        kinds << ConnectivityResult::none;
    return kinds;
}

QCoro::Task<QList<ConnectivityResult>> InterfaceConnectivityChecker::checkConnectivity()
{
    QList<InterfaceFacts> facts;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
        facts << InterfaceFacts{i.type(), i.flags()};
    co_return connectivityOf(facts);
}

QCoro::Task<bool> checkHasNetworkConnection(std::shared_ptr<ConnectivityChecker> checker, LogHub* log)
{
    const QList<ConnectivityResult> results = co_await checker->checkConnectivity();
    if (log)
        log->debug(QStringLiteral("checkHasNetworkConnection connectivityResult - ") + connectivityResultText(results));
    // none is listed only when nothing else is, so finding it means no connection; a list of just
    // [vpn] or [other] still gives true.
    co_return !results.contains(ConnectivityResult::none);
}
