#pragma once
// One connectivity-test configuration offered by the backend. Once the configuration check has
// chosen one, it is added to every configuration request and stored as its JSON form.

#include <QJsonObject>
#include <QString>

struct ConfigModel {
    QString testName;
    QString lbLocation;
    QString protocol;
    QString sni;
    qint64 port = 0;

    // All five keys are required; throws TypeError otherwise.
    static ConfigModel fromJson(const QJsonObject& json);
    // test_name, lb_location, protocol, sni, port.
    QJsonObject toJson() const;
};
