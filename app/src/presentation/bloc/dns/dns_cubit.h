#pragma once
// DnsCubit: the user's DNS choice for the tunnel. It offers the service's default and ad-blocking
// resolvers (from the backend), four public resolvers and the user's own entries (local table),
// checks a new entry, and stores the chosen one in DnsStorage, which the connection controller
// reads at every connect. The holder never touches the tunnel.
//
// The selection is stored before it is emitted (the store's copy in memory changes at once), so
// whoever reacts to the emit by reconnecting already reads the new choice.

#include "presentation/bloc/dns/dns_state.h"

#include "foundation/state/cubit.h"

#include <qcoro/qcorotask.h>

#include <memory>

class DnsRepository;
class DnsStorage;
class HostResolver;
class LogHub;
class TextEditingController;

class DnsCubit : public Cubit<DnsState> {
    Q_OBJECT
public:
    DnsCubit(LogHub& log, std::shared_ptr<DnsStorage> storage, std::shared_ptr<DnsRepository> repository,
             std::shared_ptr<HostResolver> resolver);

    static QList<DnsInfoModel> popularEntries();

    // Loads the service's entries, the stored choice and the user's entries and emits them once.
    // Each source that fails is logged and left out; the others are still shown. A stored
    // service entry takes the addresses the backend gives now (and is stored again with them).
    // Ad blocking shows on when the subscription is active and the selection is the ad-free kind.
    [[nodiscard]] QCoro::Task<> initDnsValue(bool isSubscriptionActive);
    // Stores the entry and makes it the selection; a store failure reaches the caller after the
    // emit.
    [[nodiscard]] QCoro::Task<> setDnsValue(DnsInfoModel entry);
    // Flips ad blocking and selects the ad-free entry (on) or the default entry (off). Turning it
    // on while no ad-free entry has loaded changes nothing (logged).
    [[nodiscard]] QCoro::Task<> setAdsBlockValue();
    // Checks the form (both fields, both flags at once); when it passes, stores, appends and
    // selects the new entry and clears the form. False when the form failed or storing failed.
    [[nodiscard]] QCoro::Task<bool> addUserDns();
    // Removes one user entry; when it was the selection, the default entry is selected.
    [[nodiscard]] QCoro::Task<> removeUserDns(DnsInfoModel entry);
    void clearFields();

    // The add form's fields; name() and address() are their trimmed texts.
    TextEditingController& nameController() const { return *nameController_; }
    TextEditingController& addressController() const { return *addressController_; }
    QString name() const;
    QString address() const;

private:
    static DnsInfoModel _getBaseDns(const QStringList& addresses);
    static DnsInfoModel _getAdFreeDns(const QStringList& addresses);
    [[nodiscard]] QCoro::Task<bool> _checkIsFormValid();
    void emitFlags(std::optional<bool> nameError, std::optional<bool> addressError);

    LogHub& log_;
    std::shared_ptr<DnsStorage> storage_;
    std::shared_ptr<DnsRepository> repository_;
    std::shared_ptr<HostResolver> resolver_;
    TextEditingController* nameController_;
    TextEditingController* addressController_;
};
