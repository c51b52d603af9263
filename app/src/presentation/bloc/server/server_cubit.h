#pragma once
// ServerCubit: the app-wide server catalogue. The window's one instance is the one the
// connection holder, the menus and the screens use.
//
//   getServers()            the cached list, then the fresh one (a load pass each); status loading,
//                           then loaded after each pass, or error with the text (what the cached
//                           pass showed stays)
//   selectServer(s, wl)     makes s (with wl: the white-list server) the selected server, quick
//                           connect off; no server fails with " Ни один сервер не выбран"
//   selectQuickConnect()    quick connect on, the best server selected; without a best server it
//                           fails and changes nothing stored
//   selectPlanType(t)       the plan chip, then a search pass
//   resetSearch()           unfocuses and clears the search field, then a search pass
//   setUnavailableServerForPopup(s)   the one-shot needs-a-plan request (none clears it)
//
// Every chosen server is saved with ServerRepository::saveLastSelectedServer, which keeps it in
// memory: the connection holder connects to that copy. Failures are logged and end in status
// error; nothing is passed on. All work runs on the UI thread; operations may overlap, and each
// emit sets only its own fields on the state current at that moment. Search passes that finish
// after a newer one has started are dropped.

#include "presentation/bloc/server/server_state.h"

#include "foundation/state/cubit.h"

#include <qcoro/qcorotask.h>

#include <memory>

class Clock;
class LanguageStorage;
class LogHub;
class ServerRepository;
class SubscriptionRepository;
class TextEditingController;

class ServerCubit : public Cubit<ServerState> {
    Q_OBJECT
public:
    // clock: the time of each selection (lastUpdated).
    ServerCubit(LogHub& log, Clock& clock, std::shared_ptr<ServerRepository> serverRepository,
                std::shared_ptr<SubscriptionRepository> subscriptionRepository,
                std::shared_ptr<LanguageStorage> languageStorage);
    ~ServerCubit() override;

    [[nodiscard]] QCoro::Task<> getServers();
    [[nodiscard]] QCoro::Task<> selectServer(std::optional<ServerModel> server = std::nullopt, bool isSwitchToWhiteListServer = false);
    [[nodiscard]] QCoro::Task<> selectQuickConnect();
    void selectPlanType(PlanCallbackType type);
    void resetSearch();
    void setUnavailableServerForPopup(std::optional<ServerModel> server);

    std::optional<ServerModel> whiteListServer() const { return state().whiteListServer(); }

    // The server panel's search field binds to this text; every change runs a search pass.
    TextEditingController& searchText() const { return *searchText_; }

    static inline const QString kNoServerSelected = QStringLiteral(" Ни один сервер не выбран");

Q_SIGNALS:
    // The search field is to give up the keyboard focus.
    void searchUnfocusRequested();

private:
    // subscriptionDecides: when the cached subscription has no plan, fetch it fresh first (the
    // fresh load pass), so that a stale cache does not keep the list empty.
    [[nodiscard]] QCoro::Task<QList<ServerModel>> _getFilteredServers(QString query, QList<ServerModel> servers,
                                                        bool subscriptionDecides = false);
    [[nodiscard]] QCoro::Task<> _onFilterServers();
    [[nodiscard]] QCoro::Task<> _getSortedServers(QList<ServerModel> servers, bool fresh);
    void fail(const QString& where, const std::exception_ptr& error);

    LogHub& log_;
    Clock& clock_;
    std::shared_ptr<ServerRepository> serverRepository_;
    std::shared_ptr<SubscriptionRepository> subscriptionRepository_;
    std::shared_ptr<LanguageStorage> languageStorage_;
    TextEditingController* searchText_;
    quint64 searchPass_ = 0;
};

// ServerSheetCubit: one flag, true from the start; nothing reads or changes it.
struct ServerSheetState {
    static constexpr bool kValueEquality = true;
    bool isOpen = true;
    bool operator==(const ServerSheetState&) const = default;
};

class ServerSheetCubit : public Cubit<ServerSheetState> {
    Q_OBJECT
public:
    explicit ServerSheetCubit(LogHub&) : Cubit(ServerSheetState{}) {}
};
