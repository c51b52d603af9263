#pragma once
// The developer tools' pinned API domain. The selection lives only in memory until it is saved;
// saving or resetting writes test_api_domain and then ends the process (exit status 0), so the
// next start picks the pinned domain up (ApiDomainService::setInitDomain). A failed write is
// logged and the process keeps running.

#include "foundation/state/cubit.h"
#include "presentation/bloc/test_domain/test_domain_state.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class ApiDomainService;
class LogHub;
class TestDomainStorage;

class TestDomainCubit : public Cubit<TestDomainState> {
    Q_OBJECT
public:
    TestDomainCubit(LogHub& log, std::shared_ptr<TestDomainStorage> storage, std::shared_ptr<ApiDomainService> domains,
                    std::function<void(int)> exit);

    // The domain in use as selected; offered: the development domain, the eleven mirrors, the
    // blocked domain.
    void init();
    void selectTestDomain(const QString& domain);
    void resetSelectedDomain();
    [[nodiscard]] QCoro::Task<> saveTestDomain();
    [[nodiscard]] QCoro::Task<> resetTestDomain();

private:
    LogHub& log_;
    std::shared_ptr<TestDomainStorage> storage_;
    std::shared_ptr<ApiDomainService> domains_;
    std::function<void(int)> exit_;
};
