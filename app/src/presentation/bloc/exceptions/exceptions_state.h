/*
 * Holds split-tunnelling data as one value and decides when two such values count as the same. The
 * comparisons for single items feed the list template, which feeds the state's equality operator,
 * so a property ignored for an item is also ignored for the whole state. The lists for the two
 * kinds come in pairs, and the accessors that take a kind pick one of the pair, so callers can
 * read or edit either kind with the same code.
 */
#pragma once
// The split-tunnelling lists as the exceptions screen shows them. Value equality over every
// field; lists compare element by element, items by their content (sameContent below).

#include "data/models/app_exception_model.h"
#include "data/models/domain_exception_model.h"
#include "data/models/exception_outbound_type.h"
#include "data/models/service_exception_model.h"

#include <QList>
#include <QStringList>

inline bool sameContent(const DomainExceptionModel& a, const DomainExceptionModel& b)
{
    return a.id() == b.id() && a.name() == b.name() && a.outbound() == b.outbound();
}
inline bool sameContent(const ServiceExceptionModel& a, const ServiceExceptionModel& b)
{
    // Domains and icon count too, so a service that keeps its id and name but gets other domains
    // still makes the state differ.
    return a.id() == b.id() && a.name() == b.name() && a.domains() == b.domains() && a.icon() == b.icon();
}
inline bool sameContent(const AppExceptionModel& a, const AppExceptionModel& b)
{
    return a.exe() == b.exe() && a.name() == b.name() && a.outbound() == b.outbound() && a.icon() == b.icon();
}
template <typename T>
bool sameContent(const QList<T>& a, const QList<T>& b)
{
    // Passing both ends makes lists of different length unequal without reading past the shorter
    // one. Order matters: [a, b] and [b, a] differ, while two empty lists are equal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const T& x, const T& y) { return sameContent(x, y); });
}

struct ExceptionsState {
    static constexpr bool kValueEquality = true;

    ExceptionOutboundType selectedOutbound = ExceptionOutboundType::direct; // the kind shown and edited
    QList<DomainExceptionModel> directDomainList;
    QList<DomainExceptionModel> proxyDomainList;
    QList<ServiceExceptionModel> defaultServiceList; // the backend's catalogue of services
    QList<ServiceExceptionModel> directServiceList;
    QList<ServiceExceptionModel> proxyServiceList;
    QList<ServiceExceptionModel> addedServices;      // ticked in the add popup, not yet added
    QList<AppExceptionModel> runningProcessList;     // from the inspector, by display name
    QList<AppExceptionModel> directAppList;
    QList<AppExceptionModel> proxyAppList;
    QList<AppExceptionModel> addedApps;              // ticked in the add popup, not yet added
    bool isError = false;                            // the last add or delete failed

    bool operator==(const ExceptionsState& o) const
    {
        // A field added to the state must be added here as well, or two states that differ only in
        // that field compare equal.
        return selectedOutbound == o.selectedOutbound && sameContent(directDomainList, o.directDomainList) &&
            sameContent(proxyDomainList, o.proxyDomainList) && sameContent(defaultServiceList, o.defaultServiceList) &&
            sameContent(directServiceList, o.directServiceList) && sameContent(proxyServiceList, o.proxyServiceList) &&
            sameContent(addedServices, o.addedServices) && sameContent(runningProcessList, o.runningProcessList) &&
            sameContent(directAppList, o.directAppList) && sameContent(proxyAppList, o.proxyAppList) &&
            sameContent(addedApps, o.addedApps) && isError == o.isError;
    }

    bool isDirect(ExceptionOutboundType kind) const { return kind == ExceptionOutboundType::direct; }
    // Returns a reference into this state, so an append through it changes the list itself.
    // Whatever kind is not direct selects the proxy list.
    QList<DomainExceptionModel>& domains(ExceptionOutboundType kind) { return isDirect(kind) ? directDomainList : proxyDomainList; }
    QList<ServiceExceptionModel>& services(ExceptionOutboundType kind) { return isDirect(kind) ? directServiceList : proxyServiceList; }
    QList<AppExceptionModel>& apps(ExceptionOutboundType kind) { return isDirect(kind) ? directAppList : proxyAppList; }
    const QList<DomainExceptionModel>& domains(ExceptionOutboundType kind) const { return isDirect(kind) ? directDomainList : proxyDomainList; }
    const QList<ServiceExceptionModel>& services(ExceptionOutboundType kind) const { return isDirect(kind) ? directServiceList : proxyServiceList; }
    const QList<AppExceptionModel>& apps(ExceptionOutboundType kind) const { return isDirect(kind) ? directAppList : proxyAppList; }
};
