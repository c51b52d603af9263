#pragma once
// One DNS choice. Equal when the kinds are equal and the address lists are equal element by
// element in order (title, description and id are not compared); the hash covers the same two.
// The chosen entry is stored as toJsonString().

#include "data/models/dns_server_type.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

struct DnsInfoModel {
    std::optional<int> id; // set only for a user entry read from the local table
    QString title;
    std::optional<QString> description;
    DnsServerType type = DnsServerType::base;
    QStringList serverList;

    // title, type (a text) and server_list are required; list elements become their text form.
    static DnsInfoModel fromJson(const QJsonObject& json);
    // {"title", "description", "type", "server_list"} in this order; the id is not written.
    QString toJsonString() const;
    QString toString() const;

    bool operator==(const DnsInfoModel& other) const { return type == other.type && serverList == other.serverList; }
};

inline size_t qHash(const DnsInfoModel& dns, size_t seed = 0)
{
    return qHashMulti(seed, int(dns.type), dns.serverList);
}
