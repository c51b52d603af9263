/*
 * Reads the machine's details into the repository at start and answers later identity questions
 * from there. init() has to finish before a hash, id or name is asked for, because those calls
 * read only what it left behind: the details, or the fallback id when reading failed. The device
 * id is formed from the hash, so the fallback id flows into it too.
 */
#include "data/device/device_info_service.h"

#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/device/device_info_reader.h"
#include "data/repositories/device_info_repository.h"
#include "foundation/core/app_error.h"
#include "foundation/logging/log_hub.h"

#include <QUuid>

DeviceInfoService::DeviceInfoService(LogHub& log, std::shared_ptr<DeviceInfoRepository> repository,
                                     std::shared_ptr<DeviceInfoStorage> storage, std::unique_ptr<DeviceInfoReader> reader,
                                     QString identifierKey)
    : log_(log), repository_(std::move(repository)), storage_(std::move(storage)), reader_(std::move(reader)),
      identifierKey_(std::move(identifierKey))
{
}

DeviceInfoService::~DeviceInfoService() = default;

QCoro::Task<> DeviceInfoService::init()
{
    // A co_await is not allowed inside a catch handler, so the flag carries the failure out of it.
    bool read = false;
    try {
        const QString id = reader_->machineId();
        if (id.isEmpty())
            throw Exception(QStringLiteral("the device id is empty"));
        // If the computer name throws, the id already read is dropped as well: the details are
        // stored whole or not at all.
        DeviceDetails details{{QStringLiteral("id"), id}, {QStringLiteral("name"), reader_->computerName()}};
        repository_->setDeviceDetails(std::move(details));
        read = true;
    } catch (...) {
        log_.error(QStringLiteral("device_info_service getDeviceDetails error: ") + errorText(std::current_exception()));
        repository_->setDeviceDetails({});
    }
    if (!read)
        co_await ensureFallbackId();
}

QCoro::Task<> DeviceInfoService::ensureFallbackId()
{
    try {
        std::optional<QString> stored = co_await storage_->getFallbackId();
        if (!stored || stored->isEmpty()) {
            stored = QUuid::createUuid().toString(QUuid::WithoutBraces);
            // Set before the save, so a failing save still leaves this run with one steady id.
            fallbackId_ = stored;
            co_await storage_->saveFallbackId(*stored);
        }
        fallbackId_ = stored;
    } catch (...) {
        log_.error(QStringLiteral("device_info_service ensureFallbackId error: ") + errorText(std::current_exception()));
    }
}

QCoro::Task<QString> DeviceInfoService::getDeviceHash()
{
    const DeviceDetails& details = repository_->deviceDetails();
    // The key "fallback" is only a label; the hash covers the identifier alone.
    if (details.isEmpty() && fallbackId_)
        co_return device_identity::deviceHash({{QStringLiteral("fallback"), *fallbackId_}});
    co_return device_identity::deviceHash(details);
}

QCoro::Task<QString> DeviceInfoService::generateDeviceId()
{
    co_return generateDeviceIdFromHash(co_await getDeviceHash());
}

QString DeviceInfoService::generateDeviceIdFromHash(const QString& hash)
{
    const QString id = device_identity::deviceIdFromHash(hash, identifierKey_);
    // Must come before the debug line, which would otherwise write the id unmasked.
    log_.addSecret(id);
    log_.debug(QStringLiteral("device_info_service generateDeviceIdFromHash() deviceId: ") + id);
    return id;
}

QString DeviceInfoService::getDeviceName()
{
    return device_identity::deviceName(repository_->deviceDetails());
}
