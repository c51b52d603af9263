#pragma once
// The app-wide state holders of the window, reachable by type from every screen.
//
//   scope.add<ThemeCubit>(35, [] { return sl.get<ThemeCubit>(); });             made at first use
//   scope.add<DnsCubit>(12, make, HolderScope::Creation::atOnce);                 made at first build
//   scope.add<QuestsCubit>(25, make, HolderScope::Creation::lazy, &QuestsCubit::init);
//   readHolder<ThemeCubit>()                                                     from a screen
//
// Each holder exists once while the scope exists; `afterCreate` runs once, right after the
// holder is made (it starts asynchronous work without awaiting it; a failure is reported as
// uncaught and the holder stays). The position is the holder's place in the provider list: holders made at
// first build are made in that order, whatever order the entries were added in.

#include "foundation/core/app_error.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>

class HolderScope {
public:
    enum class Creation { lazy, atOnce };

    HolderScope() = default;
    ~HolderScope();
    HolderScope(const HolderScope&) = delete;
    HolderScope& operator=(const HolderScope&) = delete;

    template <typename T, typename Make>
    void add(int position, Make make, Creation creation = Creation::lazy, std::function<void(T&)> afterCreate = {})
    {
        Entry e;
        e.position = position;
        e.creation = creation;
        e.name = QString::fromLatin1(typeid(T).name());
        e.make = [make = std::move(make)]() -> std::shared_ptr<void> { return std::shared_ptr<T>(make()); };
        if (afterCreate)
            e.afterCreate = [afterCreate = std::move(afterCreate)](void* holder) { afterCreate(*static_cast<T*>(holder)); };
        if (!entries_.emplace(std::type_index(typeid(T)), std::move(e)).second)
            throw Exception(QStringLiteral("%1 is provided twice").arg(QString::fromLatin1(typeid(T).name())));
    }

    template <typename T>
    std::shared_ptr<T> get()
    {
        auto it = entries_.find(std::type_index(typeid(T)));
        if (it == entries_.end())
            throw Exception(QStringLiteral("%1 is not provided to the window").arg(QString::fromLatin1(typeid(T).name())));
        return std::static_pointer_cast<T>(instance(it->second));
    }

    template <typename T>
    bool provides() const { return entries_.count(std::type_index(typeid(T))) != 0; }

    template <typename T>
    bool isCreated() const
    {
        auto it = entries_.find(std::type_index(typeid(T)));
        return it != entries_.end() && it->second.instance != nullptr;
    }

    // Makes the holders marked atOnce, by position. Later calls do nothing.
    void createAtFirstBuild();

    // The scope of the window (the root element sets it); null when there is none.
    static HolderScope* current();
    static void setCurrent(HolderScope* scope);

private:
    struct Entry {
        int position = 0;
        Creation creation = Creation::lazy;
        QString name;
        std::function<std::shared_ptr<void>()> make;
        std::function<void(void*)> afterCreate;
        std::shared_ptr<void> instance;
        bool creating = false;
        int order = 0; // when it was made, for releasing in reverse
    };
    std::shared_ptr<void> instance(Entry& e);

    std::map<std::type_index, Entry> entries_;
    bool built_ = false;
    int made_ = 0;
};

// The window's instance of holder T; throws when no window provides T.
template <typename T>
std::shared_ptr<T> readHolder()
{
    HolderScope* scope = HolderScope::current();
    if (!scope)
        throw Exception(QStringLiteral("no window provides state holders"));
    return scope->get<T>();
}
