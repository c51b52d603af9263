#pragma once
// One website domain routed by the backend's rules. Read from "domain", written as "name".

#include "data/models/exception_model.h"
#include "data/models/exception_outbound_type.h"

class DomainExceptionModel : public ExceptionModel {
public:
    DomainExceptionModel() = default;
    DomainExceptionModel(qint64 id, QString name, ExceptionOutboundType outbound)
        : id_(id), name_(std::move(name)), outbound_(outbound) {}

    // domain is required; id defaults to 0, outbound to direct. Throws TypeError otherwise.
    static DomainExceptionModel fromJson(const QJsonObject& json);

    qint64 id() const { return id_; }
    QString name() const override { return name_; }
    ExceptionOutboundType outbound() const { return outbound_; }

    // The same domain and kind with the id the backend gave it.
    DomainExceptionModel copyWith(qint64 id) const { return DomainExceptionModel(id, name_, outbound_); }

    // id, name, outbound.
    QJsonObject toJson() const override;
    QString toString() const override;

private:
    qint64 id_ = 0;
    QString name_;
    ExceptionOutboundType outbound_ = ExceptionOutboundType::direct;
};
