#pragma once
// The catalogue's orderings, as functions of their inputs.
//
//   sortedBySpeed   speed descending, equal speeds by name ascending (code-unit order)
//   bestServer      the first available server of the speed order; when none is available the
//                   first of the speed order; none for an empty list
//   fullSortedList  the speed order with the chosen server moved to the front (the former first
//                   follows it); unchanged without a chosen server or when it is first already
//                   (same name)

#include "data/models/server_model.h"

#include <QList>

#include <algorithm>
#include <optional>

inline QList<ServerModel> sortedBySpeed(QList<ServerModel> servers)
{
    std::stable_sort(servers.begin(), servers.end(), [](const ServerModel& a, const ServerModel& b) {
        if (a.speed != b.speed)
            return a.speed > b.speed;
        return QString::compare(a.name, b.name) < 0;
    });
    return servers;
}

inline std::optional<ServerModel> bestServer(const QList<ServerModel>& servers)
{
    const QList<ServerModel> sorted = sortedBySpeed(servers);
    if (sorted.isEmpty())
        return std::nullopt;
    for (const ServerModel& server : sorted)
        if (server.isAvailable)
            return server;
    return sorted.first();
}

inline QList<ServerModel> fullSortedList(const std::optional<ServerModel>& chosen, const QList<ServerModel>& servers)
{
    QList<ServerModel> sorted = sortedBySpeed(servers);
    if (sorted.isEmpty() || !chosen || sorted.first().name == chosen->name)
        return sorted;
    // The former first entry ends up second.
    sorted.removeOne(*chosen); // by name
    sorted.insert(0, *chosen);
    return sorted;
}
