#pragma once
// The platform's network-connectivity port: the kinds of network connection present now.
// Only the presence of a connection is reported, never whether a host is reachable.

#include <QList>
#include <QNetworkInterface>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>

class LogHub;

enum class ConnectivityResult { bluetooth, wifi, ethernet, mobile, none, vpn, other };

// "ConnectivityResult.wifi"; a list as "[ConnectivityResult.wifi, ConnectivityResult.vpn]".
QString connectivityResultText(ConnectivityResult result);
QString connectivityResultText(const QList<ConnectivityResult>& results);

class ConnectivityChecker {
public:
    virtual ~ConnectivityChecker() = default;
    // Never empty: [none] when there is no connection.
    [[nodiscard]] virtual QCoro::Task<QList<ConnectivityResult>> checkConnectivity() = 0;
};

// True unless the checker reports no connection at all; logs the reported kinds at debug level
// as "checkHasNetworkConnection connectivityResult - [...]" (when a log is given). The checker's
// failure passes to the caller.
[[nodiscard]] QCoro::Task<bool> checkHasNetworkConnection(std::shared_ptr<ConnectivityChecker> checker, LogHub* log);

// What counts of one network interface.
struct InterfaceFacts {
    QNetworkInterface::InterfaceType type = QNetworkInterface::Unknown;
    QNetworkInterface::InterfaceFlags flags;
};

// The kinds of the interfaces that are up and running, loopback left out, each kind once in
// first-seen order; [none] when no interface counts.
QList<ConnectivityResult> connectivityOf(const QList<InterfaceFacts>& interfaces);

// Reads the machine's interfaces (QNetworkInterface).
class InterfaceConnectivityChecker : public ConnectivityChecker {
public:
    [[nodiscard]] QCoro::Task<QList<ConnectivityResult>> checkConnectivity() override;
};
