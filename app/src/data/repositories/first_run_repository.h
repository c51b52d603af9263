#pragma once
// Facts about the installation's first run, over IsFirstRunStorage.

#include <QDateTime>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class IsFirstRunStorage;

class FirstRunRepository {
public:
    explicit FirstRunRepository(std::shared_ptr<IsFirstRunStorage> storage) : storage_(std::move(storage)) {}

    // Stores that the first run is over.
    [[nodiscard]] QCoro::Task<> saveIsFirstRun();
    // True when nothing is stored yet.
    [[nodiscard]] QCoro::Task<bool> getIsFirstRun();
    [[nodiscard]] QCoro::Task<> setFirstUseDate(QDateTime dateTime);
    // None when never stored or not readable as a date.
    [[nodiscard]] QCoro::Task<std::optional<QDateTime>> getFirstUseDate();

private:
    std::shared_ptr<IsFirstRunStorage> storage_;
};
