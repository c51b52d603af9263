#pragma once
// The system's name lookup for the DNS rewrite and the DNS address check: the first address of a
// host, looked up off the UI thread; a lookup that takes longer than timings().hostLookupTimeout
// fails.

#include "data/tunnel/tunnel_config_rewrite.h"

class SystemHostResolver : public HostResolver {
public:
    [[nodiscard]] QCoro::Task<QString> firstAddress(QString host) override;
};
