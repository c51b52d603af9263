#pragma once
// The system's name lookup for the DNS rewrite and the DNS address check: the first address of a
// host, looked up off the UI thread; a lookup that takes longer than timings().hostLookupTimeout
// fails (on the clock it is given).

#include "data/tunnel/tunnel_config_rewrite.h"

class Clock;

class SystemHostResolver : public HostResolver {
public:
    explicit SystemHostResolver(Clock& clock) : clock_(clock) {}
    [[nodiscard]] QCoro::Task<QString> firstAddress(QString host) override;

private:
    Clock& clock_;
};
