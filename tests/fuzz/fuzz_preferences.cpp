// The preference file: loaded as the program loads it at start, then every key read with every
// typed getter, and the models kept as texts read through their storages.
#include "fuzz_support.h"

#include "data/datasource/local/prefs/dns_storage.h"
#include "data/datasource/local/prefs/selected_server_storage.h"
#include "data/datasource/local/prefs/speedtest_storage.h"
#include "foundation/logging/log_hub.h"
#include "foundation/prefs/preference_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

namespace {

QTemporaryDir* folder = nullptr;

// Runs a storage's read to its end; its failure is thrown here.
template <typename T>
void read(QCoro::Task<T> task)
{
    bool done = false;
    std::exception_ptr error;
    [](QCoro::Task<T> t, bool& d, std::exception_ptr& e) -> QCoro::Task<> {
        try {
            (void)co_await std::move(t);
        } catch (...) {
            e = std::current_exception();
        }
        d = true;
    }(std::move(task), done, error);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (error)
        std::rethrow_exception(error);
}

} // namespace

void fuzz::initialize()
{
    fuzz::startApplication();
    folder = new QTemporaryDir;
}

int fuzz::testOne(const uint8_t* data, size_t size)
{
    const QString path = folder->filePath(QStringLiteral("preferences.json"));
    {
        QFile file(path);
        fuzz::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(fuzz::bytes(data, size));
    }
    const std::shared_ptr<PreferenceStore> store = PreferenceStore::open(path);
    for (const QString& key : store->keys()) {
        fuzz::refusedOrDone([&] { (void)store->getBool(key); });
        fuzz::refusedOrDone([&] { (void)store->getInt(key); });
        fuzz::refusedOrDone([&] { (void)store->getString(key); });
        fuzz::refusedOrDone([&] { (void)store->getStringList(key); });
    }
    LogHub log;
    fuzz::refusedOrDone([&] { read(DnsStorage(store).getDnsValue()); });
    fuzz::refusedOrDone([&] { read(SelectedServerStorage(log, store).getLastSelectedServer()); });
    fuzz::refusedOrDone([&] { read(SpeedtestStorage(store).getBestConfig()); });
    return 0;
}
