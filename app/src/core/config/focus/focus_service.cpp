/*
 * Keeps, per focus id, a list of registered controls and answers lookups with the last of them.
 * The state sits in two function-local statics, the registry and the navigator, which the static
 * methods share. Registering merges the default neighbours and fires a waiting request for that
 * id; requestFocus records the id, emits the signal, then asks the navigator before it moves the
 * focus and scrolls.
 */
#include "core/config/focus/focus_service.h"

#include "core/config/focus/focus_config.h"

#include <QHash>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {

struct Registration {
    const void* owner;
    FocusDescriptor descriptor;
};

struct Registry {
    // Per id, oldest first; the last one owns the id.
    QHash<QString, QList<Registration>> nodes;
    std::optional<QString> lastRequestedId;
    std::optional<QString> waitingId; // requestFocusWhenShown's id until it registers
};


Registry& registry()
{
    static Registry r;
    return r;
}

std::optional<Navigator>& navigator()
{
    static std::optional<Navigator> n;
    return n;
}

// The result points into the registry's list and holds only until that list changes; node() hands
// out a copy instead.
const FocusDescriptor* current(const QString& id)
{
    const auto it = registry().nodes.constFind(id);
    return it == registry().nodes.constEnd() || it->isEmpty() ? nullptr : &it->last().descriptor;
}

} // namespace

void FocusService::useNavigator(std::optional<Navigator> given)
{
    navigator() = given;
}

FocusNeighbours FocusService::defaultNeighbours(const QString& id)
{
    return focusConfig().value(id);
}

FocusNeighbours FocusService::mergeNeighbours(const QString& id, const FocusNeighbours& own)
{
    FocusNeighbours merged = defaultNeighbours(id);
    for (const auto& [direction, target] : own)
        merged[direction] = target;
    return merged;
}

void FocusService::registerNode(const FocusDescriptor& descriptor, const void* owner)
{
    QList<Registration>& list = registry().nodes[descriptor.id];
    // One owner holds at most one entry per id, and registering again moves it to the end: with A
    // then B registered, A registering again gives B, A, and A owns the id.
    list.removeIf([owner](const Registration& r) { return r.owner == owner; });
    list.append(Registration{owner, descriptor.copyWith(mergeNeighbours(descriptor.id, descriptor.neighbors))});
    if (registry().waitingId == descriptor.id)
        requestFocus(descriptor.id);
}

void FocusService::unregisterNode(const QString& id, const void* owner)
{
    const auto it = registry().nodes.find(id);
    if (it == registry().nodes.end())
        return;
    it->removeIf([owner](const Registration& r) { return r.owner == owner; });
    if (it->isEmpty())
        registry().nodes.erase(it);
}

void FocusService::requestFocusWhenShown(const QString& id)
{
    const FocusDescriptor* d = current(id);
    // A registered but hidden control does not get the request now; the id waits for its next
    // registration.
    if (d && d->node && d->node->isVisible()) {
        requestFocus(id);
        return;
    }
    registry().waitingId = id;
}

void FocusService::requestFocus(const QString& id)
{
    registry().waitingId.reset();
    registry().lastRequestedId = id;
    Q_EMIT FocusRequests::instance().requested(id);
    // Looked up after the signal, because a connected slot may have changed the registrations.
    const FocusDescriptor* d = current(id);
    if (!d || !d->node)
        return;
    // A control beneath a popup gets the focus when the popup closes, not from under it.
    if (navigator() && navigator()->holdFocusFor(d->node))
        return;
    d->node->setFocus(Qt::OtherFocusReason);
    // The focus shows: every scroll area around the control scrolls it into view.
    for (QWidget* w = d->node->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w); area && area->widget() && area->widget()->isAncestorOf(d->node))
            showWithRoom(*area, *d->node);
}

void FocusService::showWithRoom(QScrollArea& area, QWidget& control)
{
    constexpr int room = 50; // ensureWidgetVisible's own margin
    area.ensureWidgetVisible(&control, room, room);
    const QRect shown(control.mapTo(area.widget(), QPoint(0, 0)), control.size());
    QScrollBar* bar = area.verticalScrollBar();
    const int top = std::max(0, shown.top() - room);
    // Scrolls up only if the control's bottom stays in view. A control at 30 with height 40 gives
    // top 0 and bottom 69; with the bar at 20 and a viewport 400 high, 0 < 20 and 69 < 400, so the
    // bar goes to 0.
    if (top < bar->value() && shown.bottom() < top + area.viewport()->height())
        bar->setValue(top);
}

std::optional<FocusDescriptor> FocusService::node(const QString& id)
{
    const FocusDescriptor* d = current(id);
    if (!d)
        return std::nullopt;
    return *d;
}

bool FocusService::isRegistered(const QString& id)
{
    return current(id) != nullptr;
}

std::optional<QString> FocusService::lastRequestedId()
{
    return registry().lastRequestedId;
}

void FocusService::reset()
{
    registry() = Registry{};
    navigator().reset();
}

FocusRequests& FocusRequests::instance()
{
    static FocusRequests requests;
    return requests;
}
