#pragma once
// Which servers a plan opens: a legend server needs a legend plan, a premium server a premium or
// legend plan, every other server is open to every plan. No plan opens neither premium nor
// legend servers. The backend's own is_available is not consulted.

#include "data/models/plan_callback_type.h"

#include <optional>

inline bool serverAvailableForPlan(PlanCallbackType server, std::optional<PlanCallbackType> plan)
{
    switch (server) {
    case PlanCallbackType::legend:
        return plan == PlanCallbackType::legend;
    case PlanCallbackType::premium:
        return plan == PlanCallbackType::premium || plan == PlanCallbackType::legend;
    case PlanCallbackType::demo:
    case PlanCallbackType::simple:
        return true;
    }
    return true;
}
