#pragma once
// A storage with no keys of its own; the locator builds it and hands it to its repository.

#include "data/datasource/local/prefs/base_storage.h"

class PremiumStorage : public BaseStorage {
public:
    using BaseStorage::BaseStorage;
};
