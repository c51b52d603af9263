/*
 * Keeps the server list, the selected server and the filtered view shown to the user. getServers()
 * passes first the cached and then the fetched list through _getSortedServers(), which picks the
 * selection, orders the list, filters it and emits the result. Picking a server or quick connect
 * reorders the list already held, while search text and plan type only refilter it. The coroutines
 * can outlive the holder, so they keep local copies of the repositories they use after a wait and
 * check a QPointer before touching members again.
 */
#include "presentation/bloc/server/server_cubit.h"

#include "presentation/bloc/server/server_order.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"

#include "data/datasource/local/prefs/language_storage.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/subscription_repository.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/logging/log_hub.h"

#include <QPointer>

ServerCubit::ServerCubit(LogHub& log, Clock& clock, std::shared_ptr<ServerRepository> serverRepository,
                         std::shared_ptr<SubscriptionRepository> subscriptionRepository,
                         std::shared_ptr<LanguageStorage> languageStorage)
    : Cubit(ServerState{}), log_(log), clock_(clock), serverRepository_(std::move(serverRepository)),
      subscriptionRepository_(std::move(subscriptionRepository)), languageStorage_(std::move(languageStorage)),
      searchText_(new TextEditingController({}, this))
{
    // Runs on each change the controller reports, whether typed or made by resetSearch().
    QObject::connect(searchText_, &TextEditingController::changed, this,
                     [this] { spawn([this] { return _onFilterServers(); }, QStringLiteral("server_cubit _onFilterServers")); });
}

ServerCubit::~ServerCubit() = default;

void ServerCubit::fail(const QString& where, const std::exception_ptr& error)
{
    const QString text = errorText(error);
    log_.error(QStringLiteral("server_cubit ") + where + QStringLiteral(" error: ") + text);
    emit(state().copyWith({.status = ServerStatus::error, .errorMessage = text}));
}

QCoro::Task<QList<ServerModel>> ServerCubit::_getFilteredServers(QString query, QList<ServerModel> servers,
                                                                 bool subscriptionDecides)
{
    // The holder may be destroyed during the waits below; the copied pointers keep both sources
    // alive until this coroutine is done with them.
    QPointer<ServerCubit> self(this);
    const auto languages = languageStorage_;
    const auto subscriptions = subscriptionRepository_;
    const QString language = (co_await languages->getCurrentLanguage()).value_or(QStringLiteral("en"));
    std::optional<SubscriptionInfoModel> subscription = co_await subscriptions->getCachedSubscriptionInfo();
    // With a fresh list a missing cached plan is worth a further query, and its failure goes to
    // the caller. Otherwise the cache alone decides.
    if (subscriptionDecides && (!subscription || !subscription->plan))
        subscription = co_await subscriptions->getSubscriptionInfo();
    // The plan only has to exist; its content does not narrow the list. Without one the result is
    // empty, however many servers were given.
    if (!self || !subscription || !subscription->plan)
        co_return QList<ServerModel>();
    // Read after the waits, so a plan type chosen meanwhile already counts.
    const PlanCallbackType chip = state().selectedPlanType;
    QList<ServerModel> out;
    // The query must arrive in lower case, because only the name is lowered here. An empty query
    // matches every name, and the simple type lets servers of all types through.
    for (const ServerModel& server : servers)
        if (server.getLocalizedName(language).toLower().contains(query) &&
            (chip == PlanCallbackType::simple || server.type == chip))
            out << server;
    co_return out;
}

QCoro::Task<> ServerCubit::_onFilterServers()
{
    QPointer<ServerCubit> self(this);
    // Numbers the passes so that only the newest may emit. Typing "g" and then "ge" starts passes
    // 1 and 2; if pass 1 finishes last, 1 no longer equals searchPass_ and its result is dropped.
    const quint64 pass = ++searchPass_;
    const QString query = searchText_->text().toLower().trimmed();
    const QList<ServerModel> filtered = co_await _getFilteredServers(query, state().servers);
    if (!self || isClosed() || pass != searchPass_)
        co_return;
    emit(state().copyWith({.filteredServers = filtered, .queryText = query}));
}

QCoro::Task<> ServerCubit::_getSortedServers(QList<ServerModel> servers, bool fresh)
{
    QPointer<ServerCubit> self(this);
    const auto repository = serverRepository_;
    const std::optional<ServerModel> best = bestServer(servers);
    const bool quickConnect = co_await repository->getIsQuickConnectSelected();
    const std::optional<ServerModel> last = co_await repository->getLastSelectedServer();
    // The best server is the default. The stored one replaces it only when quick connect is off
    // and the new list still has an available server of that name. The entry is taken from the new
    // list, so the selection carries current data rather than the stored copy.
    std::optional<ServerModel> chosen = best;
    if (!quickConnect && last) {
        const auto remembered = std::find_if(servers.begin(), servers.end(), [&](const ServerModel& s) {
            return s.name == last->name && s.isAvailable;
        });
        if (remembered != servers.end())
            chosen = *remembered;
    }
    const QList<ServerModel> full = fullSortedList(chosen, servers);
    // A fresh list whose plan cannot be fetched still replaces the old one, with the choice and
    // the best server; only the plan's failure is reported (after the list is shown).
    QList<ServerModel> filtered;
    std::exception_ptr planFailure;
    try {
        filtered = co_await _getFilteredServers(QString(), full, fresh);
    } catch (...) {
        planFailure = std::current_exception();
    }
    if (!self)
        co_return;
    // When nothing could be chosen, the stored server stays untouched for a later list. When the
    // remembered server is gone or unavailable, the best one takes its place in storage too.
    if (chosen)
        co_await repository->saveLastSelectedServer(*chosen);
    if (!self || isClosed())
        co_return;
    emit(state().copyWith({.status = ServerStatus::loaded,
                           .servers = full,
                           .filteredServers = filtered,
                           .selectedServer = chosen,
                           .bestServer = best,
                           .isQuickConnectSelected = quickConnect}));
    // Rethrown only after the emit: getServers() catches it and fail() then moves the status from
    // loaded to error.
    if (planFailure)
        std::rethrow_exception(planFailure);
}

QCoro::Task<> ServerCubit::getServers()
{
    QPointer<ServerCubit> self(this);
    const auto repository = serverRepository_;
    try {
        emit(state().copyWith({.status = ServerStatus::loading}));
        QList<ServerModel> cached = co_await repository->getCachedServers();
        if (!self)
            co_return;
        // The cached list is emitted before the fetch starts, so there is something to show while
        // the request runs.
        co_await _getSortedServers(std::move(cached), false);
        if (!self)
            co_return;
        QList<ServerModel> fresh = co_await repository->getServers();
        if (!self)
            co_return;
        co_await _getSortedServers(std::move(fresh), true);
        if (!self || isClosed())
            co_return;
        emit(state().copyWith({.status = ServerStatus::loaded}));
    } catch (...) {
        // fail() uses the log and the state, so it may run only while the holder exists and is
        // open.
        if (self && !isClosed())
            fail(QStringLiteral("initializeServers"), std::current_exception());
    }
}

QCoro::Task<> ServerCubit::selectServer(std::optional<ServerModel> server, bool isSwitchToWhiteListServer)
{
    QPointer<ServerCubit> self(this);
    try {
        // Taken before the waits, so lastUpdated is the moment of the choice, not the end of the
        // filtering.
        const qint64 now = clock_.nowMs();
        // The white-list server replaces whatever was passed in. There may be none, which the
        // check below turns into the error state.
        if (isSwitchToWhiteListServer)
            server = state().whiteListServer();
        if (!server)
            throw Exception(kNoServerSelected);
        // Both saves run on their own, so the new selection does not wait for storage.
        runDetached(serverRepository_->saveLastSelectedServer(*server), QStringLiteral("server_cubit saveLastSelectedServer"));
        runDetached(serverRepository_->saveIsQuickConnectSelected(false),
                    QStringLiteral("server_cubit saveIsQuickConnectSelected"));
        const QList<ServerModel> servers = state().servers;
        const std::optional<ServerModel> best = bestServer(servers);
        const QList<ServerModel> full = fullSortedList(server, servers);
        // The empty query leaves the search text out of this view; the plan type still applies.
        const QList<ServerModel> filtered = co_await _getFilteredServers(QString(), full);
        if (!self || isClosed())
            co_return;
        emit(state().copyWith({.servers = full,
                               .filteredServers = filtered,
                               .selectedServer = server,
                               .bestServer = best,
                               .lastUpdated = now,
                               .isQuickConnectSelected = false}));
    } catch (...) {
        if (self && !isClosed())
            fail(QStringLiteral("selectServer"), std::current_exception());
    }
}

QCoro::Task<> ServerCubit::selectQuickConnect()
{
    QPointer<ServerCubit> self(this);
    const auto repository = serverRepository_;
    try {
        const qint64 now = clock_.nowMs();
        // Checked before anything is stored, so that a failure leaves the stored choice as it was.
        const std::optional<ServerModel> best = state().bestServer;
        if (!best)
            throw Exception(QStringLiteral("no best server"));
        // Awaited one by one, unlike in selectServer(): a failing step skips the remaining ones
        // and the emit, and ends in fail().
        co_await repository->saveIsQuickConnectSelected(true);
        co_await repository->removeLastSelectedServer();
        co_await repository->saveLastSelectedServer(*best);
        if (!self || isClosed())
            co_return;
        // The list is read from the state after the saves, so one that arrived during them is the
        // one sorted here.
        const QList<ServerModel> full = fullSortedList(best, state().servers);
        const QList<ServerModel> filtered = co_await _getFilteredServers(QString(), full);
        if (!self || isClosed())
            co_return;
        emit(state().copyWith({.servers = full,
                               .filteredServers = filtered,
                               .selectedServer = best,
                               .lastUpdated = now,
                               .isQuickConnectSelected = true}));
    } catch (...) {
        if (self && !isClosed())
            fail(QStringLiteral("selectQuickConnect"), std::current_exception());
    }
}

void ServerCubit::selectPlanType(PlanCallbackType type)
{
    // Emitted first, because the filter pass takes the plan type from the state.
    emit(state().copyWith({.selectedPlanType = type}));
    spawn([this] { return _onFilterServers(); }, QStringLiteral("server_cubit _onFilterServers"));
}

void ServerCubit::resetSearch()
{
    Q_EMIT searchUnfocusRequested();
    searchText_->clear();
    // Started explicitly, so the refresh does not depend on clear() reporting a change. If it does
    // report one, two passes run and searchPass_ lets only the later one emit.
    spawn([this] { return _onFilterServers(); }, QStringLiteral("server_cubit _onFilterServers"));
}

void ServerCubit::setUnavailableServerForPopup(std::optional<ServerModel> server)
{
    emit(state().copyWith({.unavailableServerForPopup = std::move(server)}));
}
