#pragma once
// The preference store: one process-wide key-value store of typed values (bool, 64-bit integer,
// text, list of texts) under case-sensitive keys, kept as one JSON object in a file.
//
//   fetch()                the process-wide store; the first fetch loads it from its file
//                          (defaultFilePath(), migrating formerFilePath(), unless a test installed
//                          another with setShared())
//   open(path, former)     a store on a file of its own, loaded at once; when that file does not
//                          exist yet and the former one does, the store starts with the former
//                          file's values and writes them to its own file at once, so the former
//                          file is read this once only. The former file is only read: nothing in
//                          its folder is made, renamed or deleted, whatever it holds.
//   getBool / getInt / getString / getStringList(key)
//                          the in-memory value, no value when the key is absent; throws TypeError
//                          when the key holds a value of another type
//   setBool / setInt / setString / setStringList / remove
//                          change the in-memory copy at once, before the first suspension, so a
//                          following read sees the change even when the task is not awaited; the
//                          task completes once the store has been written, and throws when that
//                          write failed (the in-memory change stays)
//
// Writes are serialised: one at a time, each writing the whole store through QSaveFile (a
// temporary file renamed over the old one), so the file on disk is always a complete version;
// each makes the store's folder owner-only first (makeOwnerOnlyFolder).
// Changes made while a write runs go into the next write. A read-modify-write without an await
// in between (an increment) therefore loses nothing when several overlap.
//
// When the application's event loop ends (aboutToQuit), whatever is not written yet is written
// at once, after the write that runs, so the normal end of the program loses no change.
//
// A load reads at most kMaxFileBytes + 1 bytes: a larger file, like one that is not a JSON object,
// is unreadable. The store's own unreadable file is set aside as "<file>.unreadable" and the store
// starts empty; an unreadable former file is left as it is and the store starts empty.
//
// Integers are JSON numbers: exact up to 2^53. Everything runs on the thread that owns the store
// (the UI thread); only the file write itself runs on a pool thread.

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <coroutine>
#include <memory>
#include <vector>
#include <optional>

class PreferenceStore : public QObject, public std::enable_shared_from_this<PreferenceStore> {
    Q_OBJECT
public:
    [[nodiscard]] static QCoro::Task<std::shared_ptr<PreferenceStore>> fetch();
    // Tests: the store fetch() returns from now on; nullptr forgets it (the next fetch opens the
    // default file again).
    static void setShared(std::shared_ptr<PreferenceStore> store);
    // On Windows, where the program runs elevated, "preferences-<the user's SID>.json" in the
    // program folder's owner-only folder (privateFolderOf; throws when the SID cannot be read);
    // elsewhere "preferences.json" in the user's application-data folder.
    static QString defaultFilePath();
    // On Windows the file of versions before the owner-only folder ("preferences.json" in the
    // user's application-data folder), migrated once; empty elsewhere.
    static QString formerFilePath();

    static constexpr qint64 kMaxFileBytes = 4 << 20;

    static std::shared_ptr<PreferenceStore> open(const QString& filePath, const QString& formerFilePath = {});

    const QString& filePath() const { return filePath_; }
    bool contains(const QString& key) const { return values_.contains(key); }
    QStringList keys() const { return values_.keys(); }

    std::optional<bool> getBool(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<QString> getString(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;

    [[nodiscard]] QCoro::Task<> setBool(QString key, bool value);
    [[nodiscard]] QCoro::Task<> setInt(QString key, qint64 value);
    [[nodiscard]] QCoro::Task<> setString(QString key, QString value);
    [[nodiscard]] QCoro::Task<> setStringList(QString key, QStringList value);
    [[nodiscard]] QCoro::Task<> remove(QString key);

    // Completes once every change made so far has been written.
    [[nodiscard]] QCoro::Task<> flush();

Q_SIGNALS:
    // A write that covered every change up to `generation` ended; error is empty on success.
    void writeFinished(quint64 generation, const QString& error);

private:
    explicit PreferenceStore(QString filePath);
    // "preferences.json" in the user's application-data folder.
    static QString userFilePath();
    void load(const QString& formerFilePath);
    // The one migration: the former file's values (none when it is unreadable), written at once.
    void takeOver(const QString& formerFilePath);
    // Applies one change to the in-memory copy, starts a write when none runs, and returns the
    // generation to wait for.
    quint64 apply(const QString& key, const std::optional<QJsonValue>& value);
    [[nodiscard]] QCoro::Task<> waitForWrite(quint64 generation);

    // A coroutine waiting until the write covering `generation` has finished. Resumed directly
    // by the write loop (awaiting the writeFinished signal instead can resume a waiter twice when
    // writes finish in quick succession).
    struct WriteWaiter {
        PreferenceStore* store;
        quint64 generation;
        QString error;
        std::coroutine_handle<> handle;
        // Already covered: the outcome is that of the write that covered it.
        bool await_ready() noexcept
        {
            if (store->written_ < generation)
                return false;
            error = store->writtenError_;
            return true;
        }
        void await_suspend(std::coroutine_handle<> h) { handle = h; store->waiters_.push_back(this); }
        QString await_resume() const { return error; }
    };
    void resumeWaiters(quint64 covered, const QString& error);
    std::vector<WriteWaiter*> waiters_;
    [[nodiscard]] QCoro::Task<> writeLoop();
    // At the end of the event loop, which the write loop needs to go on.
    void writePendingNow();

    QString filePath_;
    QJsonObject values_;
    quint64 changes_ = 0; // generation of the latest in-memory change
    quint64 written_ = 0; // generation covered by the latest finished write
    QString writtenError_; // and how that write ended ("" when it succeeded)
    bool writing_ = false;
    QFuture<QString> inFlight_;      // the write that runs (or ran last)
    quint64 inFlightGeneration_ = 0; // the generation it covers
};
