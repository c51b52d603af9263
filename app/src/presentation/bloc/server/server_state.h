#pragma once
// The server catalogue as the screens and the connection holder read it.
//
// Equality compares every field, and servers by their whole record (every field a tile shows),
// not by ServerModel's name-only equality: a fresh list that changes only a speed, an
// availability or an icon is a new state.
//
// copyWith keeps each field that is not given, so selectedServer, bestServer and errorMessage
// cannot be cleared through it; the exception is unavailableServerForPopup, which always takes
// the value given: every change made without it clears a pending popup request.

#include "data/models/plan_callback_type.h"
#include "data/models/server_model.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <optional>

enum class ServerStatus {
    initial, // nothing loaded yet
    loading, // a load runs; the cached list may already be shown
    loaded,  // the cached or the fresh list is shown
    error,   // the last operation failed; what was shown before stays
};

inline bool sameServerRecord(const ServerModel& a, const ServerModel& b)
{
    return a.name == b.name && a.nameTranslations == b.nameTranslations && a.location == b.location && a.type == b.type &&
           a.ip == b.ip && a.distance == b.distance && a.speed == b.speed && a.icon == b.icon &&
           a.isAvailable == b.isAvailable && a.isWhiteList == b.isWhiteList;
}

inline bool sameServerRecord(const std::optional<ServerModel>& a, const std::optional<ServerModel>& b)
{
    return a.has_value() == b.has_value() && (!a || sameServerRecord(*a, *b));
}

inline bool sameServerRecords(const QList<ServerModel>& a, const QList<ServerModel>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ServerModel& x, const ServerModel& y) { return sameServerRecord(x, y); });
}

struct ServerState {
    static constexpr bool kValueEquality = true;

    ServerStatus status = ServerStatus::initial;
    QList<ServerModel> servers;         // speed order, the selected server first
    QList<ServerModel> filteredServers; // servers after the plan chip and the search
    PlanCallbackType selectedPlanType = PlanCallbackType::simple; // simple is the chip "All"
    QString queryText;                  // the last search text (lower-cased, trimmed)
    std::optional<ServerModel> selectedServer;
    std::optional<ServerModel> bestServer;
    std::optional<QString> errorMessage;
    qint64 lastUpdated = 0; // ms since 1970 of the last manual choice
    bool isQuickConnectSelected = true;
    std::optional<ServerModel> unavailableServerForPopup; // one-shot: the needs-a-plan popup

    // The first white-list server of servers.
    std::optional<ServerModel> whiteListServer() const
    {
        for (const ServerModel& server : servers)
            if (server.isWhiteList)
                return server;
        return std::nullopt;
    }

    bool operator==(const ServerState& o) const
    {
        return status == o.status && sameServerRecords(servers, o.servers) &&
               sameServerRecords(filteredServers, o.filteredServers) && selectedPlanType == o.selectedPlanType &&
               queryText == o.queryText && sameServerRecord(selectedServer, o.selectedServer) &&
               sameServerRecord(bestServer, o.bestServer) && errorMessage == o.errorMessage &&
               lastUpdated == o.lastUpdated && isQuickConnectSelected == o.isQuickConnectSelected &&
               sameServerRecord(unavailableServerForPopup, o.unavailableServerForPopup);
    }

    struct Changes {
        std::optional<ServerStatus> status;
        std::optional<QList<ServerModel>> servers;
        std::optional<QList<ServerModel>> filteredServers;
        std::optional<PlanCallbackType> selectedPlanType;
        std::optional<QString> queryText;
        std::optional<ServerModel> selectedServer;
        std::optional<ServerModel> bestServer;
        std::optional<QString> errorMessage;
        std::optional<qint64> lastUpdated;
        std::optional<bool> isQuickConnectSelected;
        std::optional<ServerModel> unavailableServerForPopup;
    };
    ServerState copyWith(const Changes& c) const
    {
        ServerState n = *this;
        if (c.status)
            n.status = *c.status;
        if (c.servers)
            n.servers = *c.servers;
        if (c.filteredServers)
            n.filteredServers = *c.filteredServers;
        if (c.selectedPlanType)
            n.selectedPlanType = *c.selectedPlanType;
        if (c.queryText)
            n.queryText = *c.queryText;
        if (c.selectedServer)
            n.selectedServer = c.selectedServer;
        if (c.bestServer)
            n.bestServer = c.bestServer;
        if (c.errorMessage)
            n.errorMessage = c.errorMessage;
        if (c.lastUpdated)
            n.lastUpdated = *c.lastUpdated;
        if (c.isQuickConnectSelected)
            n.isQuickConnectSelected = *c.isQuickConnectSelected;
        n.unavailableServerForPopup = c.unavailableServerForPopup;
        return n;
    }
};
