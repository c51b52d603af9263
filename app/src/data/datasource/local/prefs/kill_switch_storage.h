#pragma once
// The kill-switch setting under is_kill_switch_enabled; false when absent.

#include "data/datasource/local/prefs/base_storage.h"

class KillSwitchStorage : public BaseStorage {
public:
    using BaseStorage::BaseStorage;

    [[nodiscard]] QCoro::Task<> saveKillSwitchValue(bool value);
    [[nodiscard]] QCoro::Task<bool> getKillSwitchValue();

    static inline const QString kKillSwitch = QStringLiteral("is_kill_switch_enabled");
};
