#pragma once
// A storage with no keys or operations of its own: the locator registers it, and nothing takes it.

#include "data/datasource/local/prefs/base_storage.h"

class NotificationsStorage : public BaseStorage {
public:
    using BaseStorage::BaseStorage;
};
