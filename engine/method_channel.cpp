/*
 * Routes a call to the handler registered under its channel's name. A MethodChannel holds just
 * that name and a pointer to the messenger, which must outlive it; both registering and calling go
 * through the messenger's one table.
 */
#include "engine/method_channel.h"

// The base is initialised before the members, so its text is built while c and m still hold their
// values.
PlatformError::PlatformError(QString c, QString m)
    : std::runtime_error((c + QStringLiteral(": ") + m).toStdString()), code(std::move(c)), message(std::move(m)) {}

MissingPluginError::MissingPluginError(const QString& channel, const QString& method)
    : PlatformError(QStringLiteral("missing_plugin"),
                    QStringLiteral("No implementation found for method %1 on channel %2").arg(method, channel)) {}

MethodNotImplementedError::MethodNotImplementedError(const QString& method)
    : PlatformError(QStringLiteral("not_implemented"), QStringLiteral("Method %1 is not implemented").arg(method)) {}

void BinaryMessenger::setHandler(const QString& channel, MethodCallHandler handler)
{
    // An empty handler unregisters the channel, so a later send() reports a missing plugin.
    if (handler)
        handlers_.insert(channel, std::move(handler));
    else
        handlers_.remove(channel);
}

QCoro::Task<QVariant> BinaryMessenger::send(QString channel, QString method, QVariant arguments)
{
    const auto it = handlers_.constFind(channel);
    if (it == handlers_.constEnd())
        throw MissingPluginError(channel, method);
    MethodCallHandler handler = it.value(); // the handler may replace itself while running
    try {
        co_return co_await handler(method, arguments);
    } catch (const PlatformError&) {
        // Rethrown untouched to keep its code and subclass; the next clause would flatten it to
        // the code "error".
        throw;
    } catch (const std::exception& e) {
        throw PlatformError(QStringLiteral("error"), QString::fromUtf8(e.what()));
    }
}

QCoro::Task<QVariant> MethodChannel::invokeMethod(const QString& method, const QVariant& arguments) const
{
    return messenger_->send(name_, method, arguments);
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) const
{
    messenger_->setHandler(name_, std::move(handler));
}
