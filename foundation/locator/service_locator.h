#pragma once
// The process-wide service locator `sl`, filled once at start-up and then read by type.
//
//   sl.registerSingleton<T>(instance)        eager: the instance exists from now on
//   sl.registerLazySingleton<T>(make)        made by the first get<T>(), then shared
//   sl.registerFactory<T>(make)              every get<T>() makes a new instance
//   sl.get<T>()                              throws when T is not registered
//
// T is the key (a class or an abstract base such as VpnCubit); make returns a shared_ptr to T
// or to a subclass. A second registration of a type is an error, except through replace<T>(),
// which tests use to put a fake in place; reset() empties the locator between tests.

#include "foundation/core/app_error.h"

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

class ServiceLocator {
public:
    template <typename T>
    void registerSingleton(std::shared_ptr<T> instance)
    {
        add<T>(Entry{Kind::singleton, std::move(instance), {}});
    }

    template <typename T, typename F>
    void registerLazySingleton(F make)
    {
        add<T>(Entry{Kind::lazy, nullptr, [make = std::move(make)]() -> std::shared_ptr<void> { return std::shared_ptr<T>(make()); }});
    }

    template <typename T, typename F>
    void registerFactory(F make)
    {
        add<T>(Entry{Kind::factory, nullptr, [make = std::move(make)]() -> std::shared_ptr<void> { return std::shared_ptr<T>(make()); }});
    }

    template <typename T>
    std::shared_ptr<T> get()
    {
        auto it = entries_.find(typeid(T));
        if (it == entries_.end())
            throw Exception(QStringLiteral("%1 is not registered in the service locator").arg(QString::fromLatin1(typeid(T).name())));
        Entry& e = it->second;
        switch (e.kind) {
        case Kind::singleton:
            return std::static_pointer_cast<T>(e.instance);
        case Kind::lazy:
            if (!e.instance)
                e.instance = e.make();
            return std::static_pointer_cast<T>(e.instance);
        case Kind::factory:
            return std::static_pointer_cast<T>(e.make());
        }
        return nullptr;
    }

    template <typename T>
    bool isRegistered() const { return entries_.count(typeid(T)) != 0; }

    // Tests: puts an instance in place of whatever T was registered as.
    template <typename T>
    void replace(std::shared_ptr<T> instance)
    {
        entries_[typeid(T)] = Entry{Kind::singleton, std::move(instance), {}};
    }

    void reset() { entries_.clear(); }

private:
    enum class Kind { singleton, lazy, factory };
    struct Entry {
        Kind kind;
        std::shared_ptr<void> instance;
        std::function<std::shared_ptr<void>()> make;
    };

    template <typename T>
    void add(Entry entry)
    {
        if (isRegistered<T>())
            throw Exception(QStringLiteral("%1 is already registered in the service locator").arg(QString::fromLatin1(typeid(T).name())));
        entries_.emplace(typeid(T), std::move(entry));
    }

    std::unordered_map<std::type_index, Entry> entries_;
};

extern ServiceLocator sl;
