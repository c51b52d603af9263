#pragma once
// The common base of the three split-tunnelling exceptions (applications, domains, services),
// so that one list can hold all of them. The pictures of the exception lists are built by the
// UI from the records' icon data.

#include <QJsonObject>
#include <QString>

class ExceptionModel {
public:
    virtual ~ExceptionModel() = default;

    // The application name, the domain or the service name.
    virtual QString name() const = 0;
    virtual QJsonObject toJson() const = 0;
    virtual QString toString() const = 0;

protected:
    ExceptionModel() = default;
    ExceptionModel(const ExceptionModel&) = default;
    ExceptionModel& operator=(const ExceptionModel&) = default;
};
