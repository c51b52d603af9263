#pragma once
// A speed-test configuration named `name`, with the other fields derived from the name.

#include "data/models/config_model.h"

#include <QString>

inline ConfigModel testConfig(const QString& name)
{
    ConfigModel c;
    c.testName = name;
    c.lbLocation = QStringLiteral("lb-") + name;
    c.protocol = QStringLiteral("vless");
    c.sni = name + QStringLiteral(".example");
    c.port = 443;
    return c;
}
