#pragma once
// The window's app-wide state holders: a registry of its own (ServiceLocator), filled by the
// provider list, reachable by type from every screen while the window exists.
//
//   holders.registerLazySingleton<ThemeCubit>([] { return sl.get<ThemeCubit>(); });   made at first use
//   holders.registerLazySingleton<DnsCubit>(make, {.eagerPosition = 12});             made at first build
//   holders.registerLazySingleton<QuestsCubit>(make, {.afterCreate = &QuestsCubit::init});
//   readHolder<ThemeCubit>()                                                          from a screen
//
// Each holder exists once while the window exists. The root element makes the ones with a
// position at its first build (createEager(): in the order of their positions, their places in
// the provider list), and releases them in reverse order of creation after its pages.

#include "foundation/locator/service_locator.h"

#include <memory>

class LogHub;

// The registry of the window (the root element sets it); null when there is none. log is where a
// missing holder is reported; it is required with a registry (a registry without one throws
// Exception) and lives as long as the registry is set. setWindowHolders(nullptr) ends the window.
ServiceLocator* windowHolders();
void setWindowHolders(ServiceLocator* holders, LogHub* log = nullptr);

// The window's instance of holder T; throws when no window provides T.
template <typename T>
std::shared_ptr<T> readHolder()
{
    ServiceLocator* holders = windowHolders();
    if (!holders)
        throw Exception(QStringLiteral("no window provides state holders"));
    return holders->get<T>();
}

// Logs, as an error on the window's log, that the window has no holder of this type for a control
// that needs one; nothing while no window is set.
void reportMissingHolder(std::type_index type);

// The same, but null when no window provides T. A window that lacks T is a wiring fault, so it is
// logged as an error: the control that asked would otherwise do nothing without a trace.
template <typename T>
std::shared_ptr<T> findHolder()
{
    ServiceLocator* holders = windowHolders();
    if (!holders)
        return nullptr;
    std::shared_ptr<T> found = holders->find<T>();
    if (!found)
        reportMissingHolder(typeid(T));
    return found;
}
