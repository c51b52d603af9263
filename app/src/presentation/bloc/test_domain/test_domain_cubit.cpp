/*
 * Lets a developer choose an API domain, holding the choice in the state until a storage write
 * succeeds and the injected exit function is called. The starting choice and its reset come from
 * ApiDomainService, while the two coroutines write through TestDomainStorage.
 */
#include "presentation/bloc/test_domain/test_domain_cubit.h"

#include "data/datasource/remote/http/api_domain_service.h"
#include "data/datasource/local/prefs/test_domain_storage.h"
#include "foundation/core/app_error.h"
#include "foundation/logging/log_hub.h"

TestDomainCubit::TestDomainCubit(LogHub& log, std::shared_ptr<TestDomainStorage> storage, std::shared_ptr<ApiDomainService> domains,
                                 std::function<void(int)> exit)
    : Cubit(TestDomainState{}), log_(log), storage_(std::move(storage)), domains_(std::move(domains)), exit_(std::move(exit)) {}

void TestDomainCubit::init()
{
    try {
        emit(state().copyWith(domains_->currentDomain(), ApiDomainService::testDomainChoices()));
    } catch (...) {
        log_.error(QStringLiteral("test_domain_cubit init error: ") + errorText(std::current_exception()));
    }
}

void TestDomainCubit::selectTestDomain(const QString& domain) { emit(state().copyWith(domain)); }

void TestDomainCubit::resetSelectedDomain() { emit(state().copyWith(domains_->currentDomain())); }

QCoro::Task<> TestDomainCubit::saveTestDomain()
{
    try {
        co_await storage_->saveTestDomain(state().currentDomain);
    } catch (...) {
        log_.error(QStringLiteral("test_domain_cubit saveTestDomain error: ") + errorText(std::current_exception()));
        // Returning here keeps exit_ from running after a failed write, so the selection in memory
        // remains for another try.
        co_return;
    }
    exit_(0);
}

QCoro::Task<> TestDomainCubit::resetTestDomain()
{
    try {
        // Writes nullopt instead of state().currentDomain, so a selection that was not saved plays
        // no part in the reset.
        co_await storage_->saveTestDomain(std::nullopt);
    } catch (...) {
        log_.error(QStringLiteral("test_domain_cubit resetTestDomain error: ") + errorText(std::current_exception()));
        co_return;
    }
    exit_(0);
}
