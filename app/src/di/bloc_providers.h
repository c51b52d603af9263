#pragma once
// The window's state holders (the provider list): which holder, how it is made, whether at first
// build or at first use, and what is called on it once it is made. The holders made at first
// build carry eagerPositions in the list's order, so they are made in that order. Two ports
// follow the list: the chat and the speed-test holder as the kit's popups reach them.

#include "presentation/window_holders.h"

#include <QStringList>

#include <memory>

class BlocProviders {
public:
    static std::unique_ptr<ServiceLocator> getProviderList(const QStringList& args);
};
