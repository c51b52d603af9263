#pragma once
// One purchasable packet of white-list server traffic. Equal when the ids are equal; the hash
// covers the id only, so equal records hash alike. Callbacks that begin with "wl-" mark
// white-list products for the payment request.

#include "data/models/product_model.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

struct WhitelistPackageModel : ProductModel {
    qint64 id = 0;
    QMap<QString, QString> name; // language code -> text
    QString callback;
    qint64 trafficGb = 0;
    qint64 price = 0;
    bool isBestChoice = false;
    std::optional<qint64> discountAmount;

    // id, name, callback, traffic_gb, traffic_bytes (checked, not kept) and price are required;
    // throws TypeError otherwise.
    static WhitelistPackageModel fromJson(const QJsonObject& json);
    QString toString() const;

    bool operator==(const WhitelistPackageModel& other) const { return id == other.id; }
};

inline size_t qHash(const WhitelistPackageModel& p, size_t seed = 0) { return qHash(p.id, seed); }
