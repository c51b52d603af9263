/*
 * Keeps one entry per type and hands out its instance. Registration goes through put(), after a
 * duplicate check in add(); lookups go through resolve() into instanceOf(), which makes lazy and
 * factory instances on demand. Two running counters stamp the order of registration and of
 * creation: the first breaks ties in createEager(), the second gives reset() its order. Nothing
 * here takes a lock.
 */
#include "foundation/locator/service_locator.h"

#include "foundation/core/async.h"
#include "foundation/core/stack_trace.h"

#include <algorithm>
#include <tuple>
#include <vector>

ServiceLocator sl;

ServiceLocator::~ServiceLocator() { reset(); }

void ServiceLocator::add(std::type_index type, Entry entry)
{
    if (entries_.count(type))
        throw Exception(QStringLiteral("%1 is already registered in %2").arg(typeName(type), name_));
    put(type, std::move(entry));
}

void ServiceLocator::put(std::type_index type, Entry entry)
{
    entry.registered = ++registrations_;
    // An instance handed in ready-made counts as created now; a lazy one gets its number only when
    // it is made.
    if (entry.instance)
        entry.created = ++creations_;
    std::shared_ptr<void> previous;
    if (auto it = entries_.find(type); it != entries_.end()) {
        previous = std::move(it->second.instance); // released once the new entry is in place
        it->second = std::move(entry);
    } else {
        entries_.emplace(type, std::move(entry));
    }
}

std::shared_ptr<void> ServiceLocator::resolve(std::type_index type, bool required)
{
    const auto it = entries_.find(type);
    if (it == entries_.end()) {
        if (required)
            throw Exception(QStringLiteral("%1 is not registered in %2").arg(typeName(type), name_));
        return nullptr;
    }
    return instanceOf(type, it->second);
}

std::shared_ptr<void> ServiceLocator::instanceOf(std::type_index type, Entry& e)
{
    if (e.kind == Kind::singleton || e.instance)
        return e.instance;
    if (e.making)
        throw Exception(QStringLiteral("%1 needs itself to be made").arg(typeName(type)));
    // The entry stays where it is while others are registered or made: the map's nodes do not move.
    e.making = true;
    std::shared_ptr<void> made;
    try {
        made = e.make();
    } catch (...) {
        // Cleared on failure too, so that a later get tries again instead of reporting a
        // self-need.
        e.making = false;
        throw;
    }
    e.making = false;
    if (e.kind == Kind::factory)
        return made;
    // Stored before afterCreate runs, so a get of the same type from there finds this instance.
    // The number is taken after make() returns: if making A makes B first, B gets 1 and A gets 2,
    // and reset() releases A before B.
    e.instance = made;
    e.created = ++creations_;
    if (e.afterCreate)
        guarded(typeName(type) + QStringLiteral(" after creation"), [&] { e.afterCreate(made.get()); });
    return made;
}

void ServiceLocator::createEager()
{
    // Collected first, because making an instance may register further types, which could upset a
    // loop over the map.
    std::vector<std::pair<std::type_index, Entry*>> eager;
    for (auto& [type, e] : entries_)
        if (e.eagerPosition && !e.instance)
            eager.emplace_back(type, &e);
    std::sort(eager.begin(), eager.end(), [](const auto& a, const auto& b) {
        return std::tie(*a.second->eagerPosition, a.second->registered) < std::tie(*b.second->eagerPosition, b.second->registered);
    });
    for (auto& [type, e] : eager)
        instanceOf(type, *e);
}

void ServiceLocator::reset()
{
    std::unordered_map<std::type_index, Entry> entries;
    entries.swap(entries_);
    std::vector<Entry*> held;
    for (auto& [type, e] : entries)
        if (e.instance)
            held.push_back(&e);
    std::sort(held.begin(), held.end(), [](Entry* a, Entry* b) { return a->created > b->created; });
    // Drops only the registry's share; an instance that others still hold lives on.
    for (Entry* e : held)
        e->instance.reset();
}
