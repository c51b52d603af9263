#pragma once
// The check of a DNS address the user types into the add form. Prefixes are case-sensitive and
// tried in this order:
//   "sdns://..."           invalid: the tunnel core has no DNSCrypt server kind, so a stamp
//                          could never connect
//   "https://", "tls://"   a URL of only scheme, host, optional port (1..65535) and path, whose
//                          host the resolver finds
//   anything else          a plain IPv4 address: four dot-separated parts of 1 to 3 ASCII digits,
//                          each 0..255
// The address must already be trimmed.

#include <QString>
#include <qcoro/qcorotask.h>

class HostResolver;
class LogHub;

bool isIpv4Address(const QString& text);
// A DNSCrypt stamp ("sdns://..."), which the check always refuses.
bool isDnsStamp(const QString& address);

// A failed lookup is logged as "dns_cubit _checkIsHostReachable <failure>".
[[nodiscard]] QCoro::Task<bool> isDnsAddressValid(QString address, HostResolver& resolver, LogHub& log);
