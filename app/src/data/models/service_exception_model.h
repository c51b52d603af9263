#pragma once
// One service (a named group of domains) routed by the backend's rules. It has no outbound kind
// of its own: the kind is that of the list it was fetched for or added to. Read from "domain",
// written as "domains", so a parse of the written form finds no domains.

#include "data/models/exception_model.h"

#include <QStringList>

#include <optional>

class ServiceExceptionModel : public ExceptionModel {
public:
    ServiceExceptionModel() = default;
    ServiceExceptionModel(qint64 id, QString name, QStringList domains, std::optional<QString> icon)
        : id_(id), name_(std::move(name)), domains_(std::move(domains)), icon_(std::move(icon)) {}

    // service is required; domain (texts) defaults to [], id to 0; outbound is checked and
    // dropped. Throws TypeError otherwise.
    static ServiceExceptionModel fromJson(const QJsonObject& json);

    qint64 id() const { return id_; }
    QString name() const override { return name_; }
    const QStringList& domains() const { return domains_; }
    const std::optional<QString>& icon() const { return icon_; } // web address of the picture

    ServiceExceptionModel copyWith(qint64 id) const { return ServiceExceptionModel(id, name_, domains_, icon_); }

    // id, service, domains, icon.
    QJsonObject toJson() const override;
    QString toString() const override;

private:
    qint64 id_ = 0;
    QString name_;
    QStringList domains_;
    std::optional<QString> icon_;
};
