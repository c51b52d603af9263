/*
 * Tries a pop first and otherwise replaces the page, choosing home where openedFrom would lead
 * back to the same page.
 */
#include "presentation/navigation/leave_page.h"

#include "core/config/routing/route_paths.h"
#include "foundation/router/navigator.h"

void leavePage(const Navigator& navigator, const QString& openedFrom)
{
    if (navigator.pop())
        return;
    const QString here = navigator.currentPath();
    navigator.replace(openedFrom.isEmpty() || openedFrom == here ? RoutePaths::home : openedFrom);
}
