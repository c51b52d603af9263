/*
 * Sends method calls over a channel and checks the shape of each answer before the caller sees it.
 * Both queries await call(), which chooses the messenger, then turn a null answer into an empty
 * result and pass maps through asMap(). The object changes no state of its own between calls.
 */
#include "windows_app_inspector/windows_app_inspector.h"

#include "engine/engine.h"
#include "engine/method_channel.h"
#include "foundation/core/app_error.h"

namespace {

// A null value is rejected too, so callers test for null first; what only labels the error.
QVariantMap asMap(const QVariant& value, const QString& what)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: return value.toMap();
    case QMetaType::QVariantHash: {
        QVariantMap map;
        const QVariantHash hash = value.toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            map.insert(it.key(), it.value());
        return map;
    }
    default:
        throw TypeError(QStringLiteral("windows_app_inspector %1: the answer is not a map").arg(what));
    }
}

} // namespace

QCoro::Task<QVariant> WindowsAppInspector::call(const QString& method) const
{
    // A local copy leaves messenger_ null, so the engine is looked up afresh next time.
    BinaryMessenger* messenger = messenger_;
    if (!messenger) {
        Engine* engine = Engine::instance();
        if (!engine)
            throw MissingPluginError(kChannel, method);
        messenger = &engine->messenger();
    }
    co_return co_await MethodChannel(*messenger, kChannel).invokeMethod(method);
}

QCoro::Task<QList<QVariantMap>> WindowsAppInspector::getRunningProcesses() const
{
    const QVariant answer = co_await call(QStringLiteral("getRunningProcesses"));
    QList<QVariantMap> out;
    if (answer.isNull())
        co_return out;
    // An empty string list yields an empty result; a non-empty one throws in asMap(), as its
    // entries are strings.
    if (answer.typeId() != QMetaType::QVariantList && answer.typeId() != QMetaType::QStringList)
        throw TypeError(QStringLiteral("windows_app_inspector getRunningProcesses: the answer is not a list"));
    // One bad entry fails the whole call, with no partial list.
    for (const QVariant& entry : answer.toList())
        out << asMap(entry, QStringLiteral("getRunningProcesses"));
    co_return out;
}

QCoro::Task<std::optional<QVariantMap>> WindowsAppInspector::getPickedFileData() const
{
    const QVariant answer = co_await call(QStringLiteral("getPickedFileData"));
    // Only null becomes nullopt; an empty map still counts as an answer.
    if (answer.isNull())
        co_return std::nullopt;
    co_return asMap(answer, QStringLiteral("getPickedFileData"));
}
