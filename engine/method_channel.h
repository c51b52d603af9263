#pragma once
// Method channels: named, asynchronous calls between the application and the native plugins.
//
// A plugin answers a channel with setMethodCallHandler(); the application calls
// invokeMethod(method, arguments) and awaits the result. invokeMethod() ends with
//   - the handler's result,
//   - MissingPluginError when no handler answers the channel,
//   - MethodNotImplementedError when the handler does not know the method,
//   - PlatformError(code, message) for any other failure of the handler.
// Everything runs on the UI thread.

#include "engine/engine_export.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <qcoro/qcorotask.h>

#include <functional>
#include <stdexcept>

class ZANTO_ENGINE_API PlatformError : public std::runtime_error {
public:
    PlatformError(QString code, QString message);
    QString code;
    QString message;
};

class ZANTO_ENGINE_API MissingPluginError : public PlatformError {
public:
    MissingPluginError(const QString& channel, const QString& method);
};

class ZANTO_ENGINE_API MethodNotImplementedError : public PlatformError {
public:
    explicit MethodNotImplementedError(const QString& method);
};

using MethodCallHandler = std::function<QCoro::Task<QVariant>(QString method, QVariant arguments)>;

// The registry of channel handlers of one engine.
class ZANTO_ENGINE_API BinaryMessenger {
public:
    void setHandler(const QString& channel, MethodCallHandler handler);
    [[nodiscard]] QCoro::Task<QVariant> send(QString channel, QString method, QVariant arguments);
    bool hasHandler(const QString& channel) const { return handlers_.contains(channel); }

private:
    QHash<QString, MethodCallHandler> handlers_;
};

class ZANTO_ENGINE_API MethodChannel {
public:
    MethodChannel(BinaryMessenger& messenger, QString name) : messenger_(&messenger), name_(std::move(name)) {}

    const QString& name() const { return name_; }
    [[nodiscard]] QCoro::Task<QVariant> invokeMethod(const QString& method, const QVariant& arguments = {}) const;
    void setMethodCallHandler(MethodCallHandler handler) const;

private:
    BinaryMessenger* messenger_;
    QString name_;
};
