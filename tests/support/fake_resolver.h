#pragma once
// A name lookup that knows only the hosts it is given, and records what it was asked.

#include "data/tunnel/tunnel_config_rewrite.h"

#include "foundation/core/app_error.h"

#include <QMap>
#include <QStringList>

class FakeResolver : public HostResolver {
public:
    FakeResolver() = default;
    explicit FakeResolver(QMap<QString, QString> known) : addresses(std::move(known)) {}

    [[nodiscard]] QCoro::Task<QString> firstAddress(QString host) override
    {
        asked << host;
        if (!addresses.contains(host))
            throw Exception(QStringLiteral("Failed host lookup: '%1'").arg(host));
        co_return addresses.value(host);
    }

    QMap<QString, QString> addresses;
    QStringList asked;
};
