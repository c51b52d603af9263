#pragma once
// The error model of the whole client. Every failure is a C++ exception derived from AppError,
// whose text() is what logs and error fields show.
//
//   - DioErrorModel: a request that failed in transport or was answered outside 200..299
//     (detail text, status code, 0 when there was no answer); text() is the detail.
//   - Exception: a plain error; text() is "Exception: " + message.
//   - TypeError: malformed data (JSON of the wrong shape, a missing or mistyped key).
//
// errorText() turns any caught exception into the text a log line shows.

#include <QString>
#include <QByteArray>
#include <exception>
#include <stdexcept>

class AppError : public std::exception {
public:
    virtual QString text() const = 0;
    const char* what() const noexcept override;

private:
    mutable QByteArray what_;
};

class Exception : public AppError {
public:
    explicit Exception(QString message) : message_(std::move(message)) {}
    QString text() const override { return QStringLiteral("Exception: ") + message_; }
    const QString& message() const { return message_; }

private:
    QString message_;
};

class TypeError : public AppError {
public:
    explicit TypeError(QString message) : message_(std::move(message)) {}
    QString text() const override { return message_; }

private:
    QString message_;
};

class DioErrorModel : public AppError {
public:
    DioErrorModel(QString detail, int statusCode) : detail(std::move(detail)), statusCode(statusCode) {}
    QString text() const override { return detail; }
    bool operator==(const DioErrorModel& o) const { return detail == o.detail && statusCode == o.statusCode; }

    QString detail;
    int statusCode = 0;
};

// Text of any exception: AppError::text(), std::exception::what(), or a generic text.
QString errorText(const std::exception_ptr& error);
QString errorText(const std::exception& error);
