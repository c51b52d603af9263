#include "presentation/window_holders.h"

namespace {
ServiceLocator* current = nullptr;
}

ServiceLocator* windowHolders() { return current; }
void setWindowHolders(ServiceLocator* holders) { current = holders; }
