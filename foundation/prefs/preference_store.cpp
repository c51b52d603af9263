/*
 * Holds preferences as one JSON object in memory and saves the whole object to a file after
 * changes. Reads are answered from memory; a setter changes memory at once through apply() and
 * returns a task that ends when a write covering the change is done. Changes are numbered by
 * changes_, and written_ is the newest number a finished write covered, so comparing the two shows
 * what is pending. A single writeLoop() does the writing on a pool thread, which receives only the
 * path and a snapshot of the bytes; writePendingNow() does the rest synchronously when the
 * application quits.
 */
#include "foundation/prefs/preference_store.h"

#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/owner_only.h"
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
    // Created at first use, so it does not depend on the order in which global objects are
    // initialised.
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

// The message names the kind of the stored value, not its content.
[[noreturn]] void mismatch(const QString& key, const QJsonValue& v, const char* wanted)
{
    throw TypeError(QStringLiteral("preference \"%1\" holds %2, not %3").arg(key, kindOf(v), QLatin1String(wanted)));
}

// Runs on a pool thread: the whole store into a temporary file that replaces the old one.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    // Made (or made owner-only again) first, so that the temporary copy is born owner-only too.
    QString why;
    if (!makeOwnerOnlyFolder(QFileInfo(path).absolutePath(), &why))
        return why;
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failure before
    // that leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // The store holds the account id: readable by its owner only.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return QStringLiteral("cannot restrict the permissions of %1").arg(path);
    }
    // A short write counts as a failure. The error text is copied before the write is cancelled.
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    // An empty text means success; callers test the result with isEmpty().
    return {};
}

// What a load found in a file: its JSON object, or why there is none (opened tells a file that
// could not be opened from one that is too large or is not a JSON object).
struct FileRead {
    std::optional<QJsonObject> values;
    QString why;
    bool opened = false;
};

// Reads at most PreferenceStore::kMaxFileBytes + 1 bytes, whatever the file's size.
FileRead readObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {.why = file.errorString()};
    // The one byte beyond the limit shows that a file is too large: a file of exactly
    // kMaxFileBytes passes, one byte more is refused.
    const QByteArray bytes = file.read(PreferenceStore::kMaxFileBytes + 1);
    // A read error leaves opened false, as a failed open does, so load() leaves such a file in its
    // place instead of moving it aside.
    if (file.error() != QFileDevice::NoError)
        return {.why = file.errorString()};
    if (bytes.size() > PreferenceStore::kMaxFileBytes)
        return {.why = QStringLiteral("larger than %1 bytes").arg(PreferenceStore::kMaxFileBytes), .opened = true};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Valid JSON with a list at the top is refused too, as the store needs keys.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {.why = QStringLiteral("not a JSON object (%1)").arg(error.errorString()), .opened = true};
    return {.values = doc.object(), .opened = true};
}

} // namespace

PreferenceStore::PreferenceStore(QString filePath) : filePath_(std::move(filePath))
{
    // The write at quit is connected only if the application object exists by now, so it has to be
    // created before the store.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &PreferenceStore::writePendingNow);
}

std::shared_ptr<PreferenceStore> PreferenceStore::open(const QString& filePath, const QString& formerFilePath)
{
    // The store has to be owned by a shared_ptr, because waitForWrite() and writeLoop() call
    // shared_from_this().
    std::shared_ptr<PreferenceStore> store(new PreferenceStore(filePath));
    store->load(formerFilePath);
    return store;
}

QCoro::Task<std::shared_ptr<PreferenceStore>> PreferenceStore::fetch()
{
    // Opening does not suspend, so a second caller on the same thread cannot come in between and
    // open another store.
    if (!sharedStore())
        sharedStore() = open(defaultFilePath(), formerFilePath());
    std::shared_ptr<PreferenceStore> store = sharedStore();
    co_return store;
}

// Later fetch() calls return this store; after a null one, the next fetch() opens the default file
// again.
void PreferenceStore::setShared(std::shared_ptr<PreferenceStore> store) { sharedStore() = std::move(store); }

QString PreferenceStore::userFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("preferences.json"));
}

void PreferenceStore::load(const QString& formerFilePath)
{
    // The former file counts only while the store has no file of its own; with neither, the store
    // starts empty.
    if (!QFileInfo::exists(filePath_)) {
        if (!formerFilePath.isEmpty() && QFileInfo::exists(formerFilePath))
            takeOver(formerFilePath);
        return;
    }
    FileRead read = readObject(filePath_);
    if (read.values) {
        values_ = std::move(*read.values);
        return;
    }
    if (!read.opened) {
        logWarning(QStringLiteral("preference_store load error: %1: %2").arg(filePath_, read.why));
        return;
    }
    // Not written by us (writes are atomic): keep it aside for inspection and start empty.
    const QString aside = filePath_ + QStringLiteral(".unreadable");
    // QFile::rename() does not overwrite, so an earlier copy has to go first; only the latest
    // unreadable file is kept.
    QFile::remove(aside);
    QFile::rename(filePath_, aside);
    logWarning(QStringLiteral("preference_store load error: %1 is %2; moved to %3").arg(filePath_, read.why, aside));
}

void PreferenceStore::takeOver(const QString& formerFilePath)
{
    // The former file is only read: its folder may be one that others can change under us.
    FileRead read = readObject(formerFilePath);
    if (read.values)
        values_ = std::move(*read.values);
    else
        logWarning(QStringLiteral("preference_store load error: %1 is not taken over: %2").arg(formerFilePath, read.why));
    // Whatever it held, the store's own file exists from now on, so the former one is not read again.
    const QString error = writeFile(filePath_, QJsonDocument(values_).toJson(QJsonDocument::Indented));
    // A failed write is only logged; the values taken over stay usable in memory.
    if (!error.isEmpty())
        logWarning(QStringLiteral("preference_store write error: %1: %2").arg(filePath_, error));
}

std::optional<bool> PreferenceStore::getBool(const QString& key) const
{
    const QJsonValue v = values_.value(key);
    // Only a missing key gives nullopt. A stored JSON null is a value of the wrong kind and
    // throws, in the other getters as well.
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
    // Two different defaults expose a failed conversion: 2.5 gives 0 and 1, which differ, while a
    // stored 7 gives 7 twice and a stored 0 gives 0 twice.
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
        // One item of another kind rejects the whole list, so the caller does not get a shortened
        // one.
        if (!item.isString())
            mismatch(key, v, "a list of texts");
        out << item.toString();
    }
    return out;
}

// The change is made before the task is returned, so a getter called right afterwards sees it;
// awaiting matters only for the file and its errors.
QCoro::Task<> PreferenceStore::setBool(QString key, bool value) { return waitForWrite(apply(key, QJsonValue(value))); }
QCoro::Task<> PreferenceStore::setInt(QString key, qint64 value) { return waitForWrite(apply(key, QJsonValue(value))); }
QCoro::Task<> PreferenceStore::setString(QString key, QString value) { return waitForWrite(apply(key, QJsonValue(value))); }
QCoro::Task<> PreferenceStore::setStringList(QString key, QStringList value)
{
    return waitForWrite(apply(key, QJsonValue(QJsonArray::fromStringList(value))));
}
QCoro::Task<> PreferenceStore::remove(QString key) { return waitForWrite(apply(key, std::nullopt)); }
QCoro::Task<> PreferenceStore::flush() { return waitForWrite(changes_); }

// Returns the number of the change that a write must cover for the caller's value to be in the
// file.
quint64 PreferenceStore::apply(const QString& key, const std::optional<QJsonValue>& value)
{
    const QJsonValue old = values_.value(key);
    // Setting an equal value or removing a missing key is no change and starts no write.
    if (value ? old == *value : old.isUndefined())
        return changes_; // nothing new to write; still wait for what is pending
    if (value)
        values_.insert(key, *value);
    else
        values_.remove(key);
    ++changes_;
    // Only one loop runs at a time; a running one sees the raised changes_ and goes round again.
    // Three changes made while number 1 is being written raise changes_ to 4, and a single further
    // write covers them all.
    if (!writing_)
        runDetached(writeLoop(), QStringLiteral("preference_store write"));
    return changes_;
}

QCoro::Task<> PreferenceStore::waitForWrite(quint64 generation)
{
    // Keeps the store alive while the caller waits, even if every other owner lets go of it.
    auto self = shared_from_this();
    QString error;
    error = co_await WriteWaiter{this, generation, {}, {}};
    if (!error.isEmpty())
        throw Exception(QStringLiteral("preferences not saved to %1: %2").arg(filePath_, error));
}

void PreferenceStore::resumeWaiters(quint64 covered, const QString& error)
{
    std::vector<WriteWaiter*> ready;
    // Waiters are taken off the list before any is resumed, since a resumed caller may change a
    // preference and wait anew. With covered at 5, waiters for 4 and 5 are resumed and one for 6
    // stays.
    std::erase_if(waiters_, [&](WriteWaiter* w) {
        if (w->generation > covered)
            return false;
        w->error = error;
        ready.push_back(w);
        return true;
    });
    // A waiter must not be touched after its resume, because its coroutine may have ended and
    // taken it along.
    for (WriteWaiter* w : ready)
        w->handle.resume();
}

void PreferenceStore::writePendingNow()
{
    // Blocks until a write under way is finished; otherwise its older snapshot could replace the
    // file written below.
    inFlight_.waitForFinished();
    // That write may be finished while writeLoop() has not yet resumed to record it, so its number
    // counts here as well. With written_ 3, a write of 4 just finished and changes_ 4, nothing is
    // left to do; with changes_ 6, one write covers 5 and 6.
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
    // Also resumes those who waited for the older write, as their numbers are covered too.
    resumeWaiters(generation, error);
}

QCoro::Task<> PreferenceStore::writeLoop()
{
    auto self = shared_from_this();
    writing_ = true;
    while (written_ < changes_) {
        // Number and bytes are taken without a suspension between them, so the snapshot holds
        // exactly the changes up to this number. Later changes may alter values_ while the pool
        // thread works on its own bytes.
        const quint64 generation = changes_;
        const QByteArray bytes = QJsonDocument(values_).toJson(QJsonDocument::Indented);
        inFlight_ = QtConcurrent::run(writeFile, filePath_, bytes);
        inFlightGeneration_ = generation;
        QString error;
        error = co_await QFuture<QString>(inFlight_);
        if (generation >= written_) { // writePendingNow() may have written more meanwhile
            // A failed write advances the number as well, so the loop does not repeat it
            // endlessly; the next change writes the whole store again.
            written_ = generation;
            writtenError_ = error;
        }
        if (!error.isEmpty())
            logWarning(QStringLiteral("preference_store write error: %1: %2").arg(filePath_, error));
        Q_EMIT writeFinished(generation, error);
        // Callers resumed here may make new changes. As writing_ is still true, they start no
        // second loop, and the loop condition picks their changes up.
        resumeWaiters(generation, error);
    }
    // Nothing suspends between the last check of the condition and this line, so a change made
    // later finds writing_ false and starts a new loop.
    writing_ = false;
}
