#pragma once
// The backend's default DNS address lists: the service's resolvers and its ad-blocking ones.

#include <QJsonObject>
#include <QString>
#include <QStringList>

struct DefaultDnsModel {
    QStringList defaultList; // "default"
    QStringList adFree;      // "ad_free"

    // Both lists are required; their elements become their text form.
    static DefaultDnsModel fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
};
