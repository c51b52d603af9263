#pragma once
// The window's state holders (the provider list): which holder, how it is made, whether at first
// build or at first use, and what is called on it once it is made. Positions follow the list's
// order 1 to 37; a holder joins the list at its position when it becomes part of the client.

#include "presentation/holder_scope.h"

#include <QStringList>

#include <memory>

class BlocProviders {
public:
    static std::unique_ptr<HolderScope> getProviderList(const QStringList& args);
};
