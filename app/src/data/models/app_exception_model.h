#pragma once
// One application routed by its executable, kept only in the local tables. The inspector's
// entries have the same form without "outbound". No equality of its own.

#include "data/models/exception_model.h"
#include "data/models/exception_outbound_type.h"

#include <QByteArray>

class AppExceptionModel : public ExceptionModel {
public:
    AppExceptionModel() = default;
    AppExceptionModel(QString name, QString exe, ExceptionOutboundType outbound, QByteArray icon)
        : name_(std::move(name)), exe_(std::move(exe)), outbound_(outbound), icon_(std::move(icon)) {}

    // name, exe and icon (valid base64) are required; outbound "proxy" gives proxy, anything else
    // or none direct. Throws TypeError otherwise.
    static AppExceptionModel fromJson(const QJsonObject& json);

    QString name() const override { return name_; }
    const QString& exe() const { return exe_; }
    ExceptionOutboundType outbound() const { return outbound_; }
    const QByteArray& icon() const { return icon_; } // decoded picture bytes

    // name, exe, outbound (its name), icon (base64).
    QJsonObject toJson() const override;
    QString toString() const override;

private:
    QString name_;
    QString exe_;
    ExceptionOutboundType outbound_ = ExceptionOutboundType::direct;
    QByteArray icon_;
};
