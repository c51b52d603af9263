/*
 * Makes holders on request and releases them in reverse. Both get() and createAtFirstBuild() go
 * through instance(), so a holder requested early is not made again at first build.
 */
#include "presentation/holder_scope.h"

#include "foundation/core/async.h"

#include <algorithm>
#include <vector>

namespace {
HolderScope* currentScope = nullptr;
}

HolderScope::~HolderScope()
{
    if (currentScope == this)
        currentScope = nullptr;
    // Holders made later may hold on to earlier ones: release in reverse order of creation.
    std::vector<Entry*> made;
    for (auto& [type, e] : entries_)
        if (e.instance)
            made.push_back(&e);
    std::sort(made.begin(), made.end(), [](Entry* a, Entry* b) { return a->order > b->order; });
    for (Entry* e : made)
        e->instance.reset();
}

std::shared_ptr<void> HolderScope::instance(Entry& e)
{
    if (e.instance)
        return e.instance;
    // Catches a cycle: if A's factory asks for B and B's asks for A, the second request for A
    // throws instead of recursing without end.
    if (e.creating)
        throw Exception(e.name + QStringLiteral(" needs itself to be made"));
    e.creating = true;
    try {
        e.instance = e.make();
    } catch (...) {
        e.creating = false;
        throw;
    }
    e.creating = false;
    // Numbered after make() returns, so dependencies made inside it come first: if A needs B, B
    // gets 1, A gets 2, and A is released first.
    e.order = ++made_;
    if (e.afterCreate) {
        std::shared_ptr<void> keep = e.instance;
        guarded(e.name + QStringLiteral(" after creation"), [&] { e.afterCreate(keep.get()); });
    }
    return e.instance;
}

void HolderScope::createAtFirstBuild()
{
    if (built_)
        return;
    built_ = true;
    std::vector<Entry*> atOnce;
    for (auto& [type, e] : entries_)
        if (e.creation == Creation::atOnce)
            atOnce.push_back(&e);
    std::sort(atOnce.begin(), atOnce.end(), [](Entry* a, Entry* b) { return a->position < b->position; });
    for (Entry* e : atOnce)
        instance(*e);
}

HolderScope* HolderScope::current() { return currentScope; }
void HolderScope::setCurrent(HolderScope* scope) { currentScope = scope; }
