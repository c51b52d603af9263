/*
 * Keeps one process-wide table from id to focus descriptor and moves keyboard focus by id.
 * Registering stores a copy whose neighbours are already merged with the configured defaults, so
 * later lookups need no second merge. The table has no lock, and focus changes touch widgets, so
 * calls belong on the GUI thread.
 */
#include "core/config/focus_navigation/focus_service.h"

#include "core/config/focus_navigation/focus_config.h"

#include <QHash>

namespace {

struct Registry {
    QHash<QString, FocusDescriptor> nodes;
    std::optional<QString> lastRequestedId;
};

Registry& registry()
{
    static Registry r;
    return r;
}

} // namespace

FocusNeighbours FocusService::defaultNeighbours(const QString& id)
{
    return focusConfig().value(id);
}

// A direction in own replaces the configured one and the others stay: defaults left=a, right=b
// with own right=c give left=a, right=c.
FocusNeighbours FocusService::mergeNeighbours(const QString& id, const FocusNeighbours& own)
{
    FocusNeighbours merged = defaultNeighbours(id);
    for (const auto& [direction, target] : own)
        merged[direction] = target;
    return merged;
}

void FocusService::registerNode(const FocusDescriptor& descriptor)
{
    // Inserting under an id already present replaces its descriptor.
    registry().nodes.insert(descriptor.id, descriptor.copyWith(mergeNeighbours(descriptor.id, descriptor.neighbors)));
}

void FocusService::unregisterNode(const QString& id)
{
    registry().nodes.remove(id);
}

void FocusService::requestFocus(const QString& id)
{
    // Recorded before the lookup, so lastRequestedId() also reports an id that is not registered.
    registry().lastRequestedId = id;
    const auto it = registry().nodes.constFind(id);
    if (it == registry().nodes.constEnd() || !it->node)
        return;
    it->node->setFocus(Qt::OtherFocusReason);
}

std::optional<FocusDescriptor> FocusService::node(const QString& id)
{
    const auto it = registry().nodes.constFind(id);
    if (it == registry().nodes.constEnd())
        return std::nullopt;
    return *it;
}

bool FocusService::isRegistered(const QString& id)
{
    return registry().nodes.contains(id);
}

std::optional<QString> FocusService::lastRequestedId()
{
    return registry().lastRequestedId;
}

void FocusService::reset()
{
    registry() = Registry{};
}
