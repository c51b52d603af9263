#pragma once
// A registry of shared objects keyed by type. The process has one, `sl`, filled once at
// start-up and then read by type; the window has one of its own for its app-wide state holders.
//
//   registerSingleton<T>(instance)              eager: the instance exists from now on
//   registerLazySingleton<T>(make, {options})   made by the first get<T>(), then shared
//   registerFactory<T>(make)                    every get<T>() makes a new instance
//   get<T>()                                    throws when T is not registered
//   find<T>()                                   the same, but null when T is not registered
//   createEager()                               makes the lazy singletons that have an eagerPosition
//
// T is the key (a class or an abstract base such as VpnCubit); make returns a shared_ptr to T
// or to a subclass. A second registration of a type is an error, except through replace<T>(),
// which tests use to put a fake in place; reset() empties the registry.
//
// Lazy singletons can be given:
//   eagerPosition  createEager() makes the instance, in ascending position (ties in the order of
//                  registration), instead of waiting for its first get; a later call makes only
//                  what is not made yet
//   afterCreate    runs once, right after the instance is made (it may start asynchronous work
//                  without awaiting it); a failure there is reported as uncaught and the instance
//                  stays
//
// An instance whose making needs itself, directly or through others, is an error, not an endless
// recursion. What the registry holds is released in reverse order of creation (an instance made
// later may hold on to one made earlier), at reset() and when the registry ends; the destructors
// run on a registry that is already empty.

#include "foundation/core/app_error.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

template <typename T>
struct LazyOptions {
    std::optional<int> eagerPosition;
    std::function<void(T&)> afterCreate;
};

class ServiceLocator {
public:
    // `name` is how errors call the registry ("X is not registered in <name>").
    explicit ServiceLocator(QString name = QStringLiteral("the service locator")) : name_(std::move(name)) {}
    ~ServiceLocator();
    ServiceLocator(const ServiceLocator&) = delete;
    ServiceLocator& operator=(const ServiceLocator&) = delete;

    template <typename T>
    void registerSingleton(std::shared_ptr<T> instance)
    {
        Entry e(Kind::singleton);
        e.instance = std::move(instance);
        add(typeid(T), std::move(e));
    }

    template <typename T, typename F>
    void registerLazySingleton(F make, LazyOptions<T> options = {})
    {
        Entry e(Kind::lazy);
        e.make = maker<T>(std::move(make));
        e.eagerPosition = options.eagerPosition;
        if (options.afterCreate)
            e.afterCreate = [after = std::move(options.afterCreate)](void* instance) { after(*static_cast<T*>(instance)); };
        add(typeid(T), std::move(e));
    }

    template <typename T, typename F>
    void registerFactory(F make)
    {
        Entry e(Kind::factory);
        e.make = maker<T>(std::move(make));
        add(typeid(T), std::move(e));
    }

    template <typename T>
    std::shared_ptr<T> get() { return std::static_pointer_cast<T>(resolve(typeid(T), true)); }

    template <typename T>
    std::shared_ptr<T> find() { return std::static_pointer_cast<T>(resolve(typeid(T), false)); }

    template <typename T>
    bool isRegistered() const { return entries_.count(typeid(T)) != 0; }

    // Whether the registry holds an instance of T now (a singleton, or a lazy one already made).
    template <typename T>
    bool isCreated() const
    {
        const auto it = entries_.find(typeid(T));
        return it != entries_.end() && it->second.instance != nullptr;
    }

    // Tests: puts an instance in place of whatever T was registered as.
    template <typename T>
    void replace(std::shared_ptr<T> instance)
    {
        Entry e(Kind::singleton);
        e.instance = std::move(instance);
        put(typeid(T), std::move(e));
    }

    void createEager();
    void reset();

private:
    enum class Kind { singleton, lazy, factory };
    struct Entry {
        explicit Entry(Kind k) : kind(k) {}
        Kind kind;
        std::function<std::shared_ptr<void>()> make;
        std::function<void(void*)> afterCreate;
        std::optional<int> eagerPosition;
        std::shared_ptr<void> instance;
        unsigned long long registered = 0; // order of registration
        unsigned long long created = 0;    // order of creation, for releasing in reverse
        bool making = false;
    };

    template <typename T, typename F>
    static std::function<std::shared_ptr<void>()> maker(F make)
    {
        return [make = std::move(make)]() -> std::shared_ptr<void> { return std::shared_ptr<T>(make()); };
    }

    void add(std::type_index type, Entry entry);
    void put(std::type_index type, Entry entry);
    std::shared_ptr<void> resolve(std::type_index type, bool required);
    std::shared_ptr<void> instanceOf(std::type_index type, Entry& e);

    QString name_;
    std::unordered_map<std::type_index, Entry> entries_;
    unsigned long long registrations_ = 0;
    unsigned long long creations_ = 0;
};

extern ServiceLocator sl;
