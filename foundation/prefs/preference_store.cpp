#include "foundation/prefs/preference_store.h"

#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <cmath>

namespace {

std::shared_ptr<PreferenceStore>& sharedStore()
{
    static std::shared_ptr<PreferenceStore> store;
    return store;
}

void logWarning(const QString& message)
{
    if (LogHub* log = LogHub::shared())
        log->warning(message);
    else
        qWarning().noquote() << message;
}

QString kindOf(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Bool: return QStringLiteral("a boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a text");
    case QJsonValue::Array: return QStringLiteral("a list");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("nothing");
}

[[noreturn]] void mismatch(const QString& key, const QJsonValue& v, const char* wanted)
{
    throw TypeError(QStringLiteral("preference \"%1\" holds %2, not %3").arg(key, kindOf(v), QLatin1String(wanted)));
}

// Runs on a pool thread: the whole store into a temporary file that replaces the old one.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create the folder %1").arg(folder);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // The store holds the account id: readable by its owner only.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return QStringLiteral("cannot restrict the permissions of %1").arg(path);
    }
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace

PreferenceStore::PreferenceStore(QString filePath) : filePath_(std::move(filePath))
{
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &PreferenceStore::writePendingNow);
}

std::shared_ptr<PreferenceStore> PreferenceStore::open(const QString& filePath)
{
    std::shared_ptr<PreferenceStore> store(new PreferenceStore(filePath));
    store->load();
    return store;
}

QCoro::Task<std::shared_ptr<PreferenceStore>> PreferenceStore::fetch()
{
    if (!sharedStore())
        sharedStore() = open(defaultFilePath());
    std::shared_ptr<PreferenceStore> store = sharedStore();
    co_return store;
}

void PreferenceStore::setShared(std::shared_ptr<PreferenceStore> store) { sharedStore() = std::move(store); }

QString PreferenceStore::defaultFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("preferences.json"));
}

void PreferenceStore::load()
{
    QFile file(filePath_);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        logWarning(QStringLiteral("preference_store load error: %1: %2").arg(filePath_, file.errorString()));
        return;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        values_ = doc.object();
        return;
    }
    // Not written by us (writes are atomic): keep it aside for inspection and start empty.
    const QString aside = filePath_ + QStringLiteral(".unreadable");
    QFile::remove(aside);
    QFile::rename(filePath_, aside);
    logWarning(QStringLiteral("preference_store load error: %1 is not a JSON object (%2); moved to %3")
                   .arg(filePath_, error.errorString(), aside));
}

std::optional<bool> PreferenceStore::getBool(const QString& key) const
{
    const QJsonValue v = values_.value(key);
    if (v.isUndefined())
        return std::nullopt;
    if (!v.isBool())
        mismatch(key, v, "a boolean");
    return v.toBool();
}

std::optional<qint64> PreferenceStore::getInt(const QString& key) const
{
    const QJsonValue v = values_.value(key);
    if (v.isUndefined())
        return std::nullopt;
    if (!v.isDouble())
        mismatch(key, v, "an integer");
    // toInteger() gives its default for anything that is not a whole number in range.
    const qint64 a = v.toInteger(0);
    const qint64 b = v.toInteger(1);
    if (a != b)
        throw TypeError(QStringLiteral("preference \"%1\" holds %2, not an integer").arg(key).arg(v.toDouble()));
    return a;
}

std::optional<QString> PreferenceStore::getString(const QString& key) const
{
    const QJsonValue v = values_.value(key);
    if (v.isUndefined())
        return std::nullopt;
    if (!v.isString())
        mismatch(key, v, "a text");
    return v.toString();
}

std::optional<QStringList> PreferenceStore::getStringList(const QString& key) const
{
    const QJsonValue v = values_.value(key);
    if (v.isUndefined())
        return std::nullopt;
    if (!v.isArray())
        mismatch(key, v, "a list of texts");
    QStringList out;
    for (const QJsonValue& item : v.toArray()) {
        if (!item.isString())
            mismatch(key, v, "a list of texts");
        out << item.toString();
    }
    return out;
}

QCoro::Task<> PreferenceStore::setBool(QString key, bool value) { return waitForWrite(apply(key, QJsonValue(value))); }
QCoro::Task<> PreferenceStore::setInt(QString key, qint64 value) { return waitForWrite(apply(key, QJsonValue(value))); }
QCoro::Task<> PreferenceStore::setString(QString key, QString value) { return waitForWrite(apply(key, QJsonValue(value))); }
QCoro::Task<> PreferenceStore::setStringList(QString key, QStringList value)
{
    return waitForWrite(apply(key, QJsonValue(QJsonArray::fromStringList(value))));
}
QCoro::Task<> PreferenceStore::remove(QString key) { return waitForWrite(apply(key, std::nullopt)); }
QCoro::Task<> PreferenceStore::flush() { return waitForWrite(changes_); }

quint64 PreferenceStore::apply(const QString& key, const std::optional<QJsonValue>& value)
{
    const QJsonValue old = values_.value(key);
    if (value ? old == *value : old.isUndefined())
        return changes_; // nothing new to write; still wait for what is pending
    if (value)
        values_.insert(key, *value);
    else
        values_.remove(key);
    ++changes_;
    if (!writing_)
        runDetached(writeLoop(), QStringLiteral("preference_store write"));
    return changes_;
}

QCoro::Task<> PreferenceStore::waitForWrite(quint64 generation)
{
    auto self = shared_from_this();
    QString error;
    error = co_await WriteWaiter{this, generation, {}, {}};
    if (!error.isEmpty())
        throw Exception(QStringLiteral("preferences not saved to %1: %2").arg(filePath_, error));
}

void PreferenceStore::resumeWaiters(quint64 covered, const QString& error)
{
    std::vector<WriteWaiter*> ready;
    std::erase_if(waiters_, [&](WriteWaiter* w) {
        if (w->generation > covered)
            return false;
        w->error = error;
        ready.push_back(w);
        return true;
    });
    for (WriteWaiter* w : ready)
        w->handle.resume();
}

void PreferenceStore::writePendingNow()
{
    inFlight_.waitForFinished();
    const quint64 covered = std::max(written_, inFlight_.isValid() ? inFlightGeneration_ : 0);
    if (covered >= changes_)
        return;
    const quint64 generation = changes_;
    const QString error = writeFile(filePath_, QJsonDocument(values_).toJson(QJsonDocument::Indented));
    written_ = generation;
    writtenError_ = error;
    if (!error.isEmpty())
        logWarning(QStringLiteral("preference_store write error: %1: %2").arg(filePath_, error));
    Q_EMIT writeFinished(generation, error);
    resumeWaiters(generation, error);
}

QCoro::Task<> PreferenceStore::writeLoop()
{
    auto self = shared_from_this();
    writing_ = true;
    while (written_ < changes_) {
        const quint64 generation = changes_;
        const QByteArray bytes = QJsonDocument(values_).toJson(QJsonDocument::Indented);
        inFlight_ = QtConcurrent::run(writeFile, filePath_, bytes);
        inFlightGeneration_ = generation;
        QString error;
        error = co_await QFuture<QString>(inFlight_);
        if (generation >= written_) { // writePendingNow() may have written more meanwhile
            written_ = generation;
            writtenError_ = error;
        }
        if (!error.isEmpty())
            logWarning(QStringLiteral("preference_store write error: %1: %2").arg(filePath_, error));
        Q_EMIT writeFinished(generation, error);
        resumeWaiters(generation, error);
    }
    writing_ = false;
}
