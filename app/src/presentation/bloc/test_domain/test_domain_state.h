#pragma once
// The developer popup's choice of API domain: the domain shown as selected and the domains
// offered.

#include <QString>
#include <QStringList>

#include <optional>

struct TestDomainState {
    static constexpr bool kValueEquality = true;

    QString currentDomain;
    QStringList domains;

    // The current domain is always replaced; the list only when given.
    TestDomainState copyWith(QString domain, std::optional<QStringList> list = std::nullopt) const
    {
        return TestDomainState{std::move(domain), list ? std::move(*list) : domains};
    }
    bool operator==(const TestDomainState&) const = default;
};
