/*
 * Keeps the DNS screens' state in step with the backend, the local table and the stored choice.
 * initDnsValue() loads these sources one after another and merges them into one emit; later
 * changes of the selection go through setDnsValue(), except that removeUserDns() stores and emits
 * the default itself. The add form lives in two text controllers and three flags:
 * _checkIsFormValid() sets the flags through emitFlags() and reads its verdict back from the
 * state. Coroutines that use members after an await hold a QPointer to notice that the cubit is
 * gone.
 */
#include "presentation/bloc/dns/dns_cubit.h"

#include "presentation/bloc/dns/dns_address_check.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"

#include "data/datasource/local/prefs/dns_storage.h"
#include "data/repositories/dns_repository.h"
#include "data/tunnel/tunnel_config_rewrite.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"

namespace {

// The id stays none for the service's and the public entries; only a user entry saved with a row
// id carries one.
DnsInfoModel entry(QString title, DnsServerType type, QStringList addresses, std::optional<int> id = std::nullopt)
{
    DnsInfoModel e;
    e.id = id;
    e.title = std::move(title);
    e.type = type;
    e.serverList = std::move(addresses);
    return e;
}

// Whether a user entry of the list is the one meant: by row id, or, for an entry without one,
// the first id-less entry with the same title and addresses.
qsizetype indexOfUserEntry(const QList<DnsInfoModel>& list, const DnsInfoModel& wanted)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        const DnsInfoModel& e = list[i];
        if (wanted.id ? e.id == wanted.id : (!e.id && e.title == wanted.title && e == wanted))
            return i;
    }
    return -1;
}

} // namespace

DnsCubit::DnsCubit(LogHub& log, std::shared_ptr<DnsStorage> storage, std::shared_ptr<DnsRepository> repository,
                   std::shared_ptr<HostResolver> resolver)
    : Cubit(DnsState{}), log_(log), storage_(std::move(storage)), repository_(std::move(repository)),
      resolver_(std::move(resolver)), nameController_(new TextEditingController({}, this)),
      addressController_(new TextEditingController({}, this))
{
}

QList<DnsInfoModel> DnsCubit::popularEntries()
{
    return {
        entry(QStringLiteral("google"), DnsServerType::popular, {QStringLiteral("8.8.8.8"), QStringLiteral("8.8.4.4")}),
        entry(QStringLiteral("cloudflare"), DnsServerType::popular, {QStringLiteral("1.1.1.1"), QStringLiteral("1.0.0.1")}),
        entry(QStringLiteral("cisco"), DnsServerType::popular, {QStringLiteral("208.67.222.222"), QStringLiteral("208.67.220.220")}),
        entry(QStringLiteral("quad9"), DnsServerType::popular, {QStringLiteral("9.9.9.9"), QStringLiteral("149.112.112.112")}),
    };
}

// Both service entries have the title "base"; only the type tells them apart.
DnsInfoModel DnsCubit::_getBaseDns(const QStringList& addresses) { return entry(QStringLiteral("base"), DnsServerType::base, addresses); }
DnsInfoModel DnsCubit::_getAdFreeDns(const QStringList& addresses) { return entry(QStringLiteral("base"), DnsServerType::adFree, addresses); }

QString DnsCubit::name() const { return nameController_->text().trimmed(); }
QString DnsCubit::address() const { return addressController_->text().trimmed(); }

QCoro::Task<> DnsCubit::initDnsValue(bool isSubscriptionActive)
{
    // The pointer turns null when the cubit is destroyed during an await, and each check below
    // ends the coroutine before the next source is read.
    QPointer<DnsCubit> self(this);
    const auto failed = [this](const QString& step, const std::exception& e) {
        log_.error(QStringLiteral("dns_cubit initDnsValue ") + step + QStringLiteral(" ") + errorText(e));
    };
    std::optional<DnsInfoModel> base;
    std::optional<DnsInfoModel> adFree;
    // Every source has its own try block, so a failure leaves just its own variable empty and the
    // loading goes on.
    try {
        const DefaultDnsModel lists = co_await repository_->getDefaultDnsServers();
        base = _getBaseDns(lists.defaultList);
        adFree = _getAdFreeDns(lists.adFree);
    } catch (const std::exception& e) {
        failed(QStringLiteral("getDefaultDnsServers"), e);
    }
    if (!self)
        co_return;
    std::optional<DnsInfoModel> stored;
    try {
        stored = co_await storage_->getDnsValue();
    } catch (const std::exception& e) {
        failed(QStringLiteral("getDnsValue"), e);
    }
    if (!self)
        co_return;
    QList<DnsInfoModel> custom;
    try {
        custom = (co_await repository_->getCustomDnsServers()).value_or(QList<DnsInfoModel>());
    } catch (const std::exception& e) {
        failed(QStringLiteral("getCustomDnsServers"), e);
    }
    if (!self)
        co_return;

    // A stored service entry follows the backend's current addresses.
    std::optional<DnsInfoModel> selected = stored;
    // Only the two service kinds are replaced; a stored public or user entry stays as it was
    // saved. When the backend lists did not load, base and adFree are none and the stored
    // addresses remain in use.
    if (stored && stored->type == DnsServerType::base && base)
        selected = base;
    else if (stored && stored->type == DnsServerType::adFree && adFree)
        selected = adFree;
    // With nothing stored the default entry is shown. If that did not load either, selected stays
    // none and the update below leaves the state's selection alone.
    if (!selected)
        selected = base;
    // True when the backend's addresses differ from the stored ones, their order included. It
    // needs a stored entry, so a default shown for want of a choice is not written as if the user
    // had chosen it.
    const bool restoredChanged = stored && selected && (stored->type != selected->type || stored->serverList != selected->serverList);

    // Entries that did not load keep their value in the state, while the user's list is replaced
    // even by an empty one.
    update([&](auto& s) {
        if (selected)
            s.selectedDns = selected;
        if (base)
            s.baseDns = base;
        if (adFree)
            s.adFreeDns = adFree;
        s.popularList = popularEntries();
        s.customList = custom;
        s.isAdsBlockEnabled = isSubscriptionActive && stored && stored->type == DnsServerType::adFree;
    });

    // Written after the emit, so a failing store is only logged and the screens already show the
    // new addresses.
    if (restoredChanged) {
        try {
            co_await storage_->saveDnsValue(*selected);
        } catch (const std::exception& e) {
            failed(QStringLiteral("saveDnsValue"), e);
        }
    }
}

QCoro::Task<> DnsCubit::setDnsValue(DnsInfoModel entry)
{
    const std::shared_ptr<DnsStorage> storage = storage_; // the save may outlive the holder
    // A QCoro task starts running when it is called, so the save is under way before the emit. It
    // is awaited only after that, and no member is used once it has been awaited.
    QCoro::Task<> save = storage->saveDnsValue(entry);
    update([&](auto& s) { s.selectedDns = entry; });
    co_await std::move(save);
}

QCoro::Task<> DnsCubit::setAdsBlockValue()
{
    const bool on = !state().isAdsBlockEnabled;
    const std::optional<DnsInfoModel> target = on ? state().adFreeDns : state().baseDns;
    if (on && !target) {
        log_.error(QStringLiteral("dns_cubit setAdsBlockValue error: no ad-free entry has loaded"));
        co_return;
    }
    // Turning off works without a default entry too: the flag goes off and the selection stays.
    // With a target the flag is emitted first and the selection in a second emit.
    update([&](auto& s) { s.isAdsBlockEnabled = on; });
    if (target)
        co_await setDnsValue(*target);
}

// None leaves a flag as it is: emitFlags(true, none) marks the name and does not touch the
// address. Setting the address flag to false also clears the stamp flag, so the stamp flag is
// never on alone after this call.
void DnsCubit::emitFlags(std::optional<bool> nameError, std::optional<bool> addressError)
{
    update([&](auto& s) {
        if (nameError)
            s.isNameError = *nameError;
        if (addressError) {
            s.isAddressError = *addressError;
            s.isAddressStamp = *addressError && isDnsStamp(address());
        }
    });
}

QCoro::Task<bool> DnsCubit::_checkIsFormValid()
{
    QPointer<DnsCubit> self(this);
    // Both flags start clean, because the result at the end is read from them and an old error
    // would fail a corrected form.
    emitFlags(false, false);
    // An empty name does not stop the check, so a bad address is marked in the same pass.
    if (name().isEmpty())
        emitFlags(true, std::nullopt);
    const bool addressValid = co_await isDnsAddressValid(address(), *resolver_, log_);
    if (!self)
        co_return false;
    if (!addressValid)
        emitFlags(std::nullopt, true);
    co_return !state().isNameError && !state().isAddressError;
}

QCoro::Task<bool> DnsCubit::addUserDns()
{
    QPointer<DnsCubit> self(this);
    try {
        if (!co_await _checkIsFormValid())
            co_return false;
        const QString title = name();
        const QString server = address();
        const std::optional<qint64> id = co_await repository_->saveCustomDnsServer(title, server);
        if (!self)
            co_return false;
        // A missing id is logged but does not undo the add: the entry joins the list without one,
        // and indexOfUserEntry() later finds it by title and addresses.
        if (!id)
            log_.error(QStringLiteral("dns_cubit addUserDns отсутствует id"));
        const DnsInfoModel added = entry(title, DnsServerType::custom, {server}, id ? std::optional<int>(int(*id)) : std::nullopt);
        update([&](auto& s) { s.customList.append(added); });
        // Selecting the entry is a task of its own and the result does not wait for it. The lambda
        // checks self because the cubit may be gone by the time it runs.
        spawn([self, added]() -> QCoro::Task<> {
            if (self)
                co_await self->setDnsValue(added);
        }, QStringLiteral("dns_cubit addUserDns setDnsValue"));
        clearFields();
        co_return true;
    } catch (const std::exception& e) {
        if (self)
            log_.error(QStringLiteral("dns_cubit addUserDns ") + errorText(e));
    }
    co_return false;
}

QCoro::Task<> DnsCubit::removeUserDns(DnsInfoModel entry)
{
    try {
        if (!entry.id)
            log_.error(QStringLiteral("dns_cubit removeUserDns отсутствует id"));
        const std::optional<DnsInfoModel>& selected = state().selectedDns;
        // An entry with an id is recognised by that id alone; one without is compared as a whole.
        const bool wasSelected = selected && (selected->id ? selected->id == entry.id : *selected == entry);

        // While no default entry has loaded, the removed entry stays the selection, since there is
        // nothing to replace it with.
        const bool selectDefault = wasSelected && state().baseDns;
        // Store before the emit, as setDnsValue does.
        if (selectDefault)
            spawn([storage = storage_, dns = *state().baseDns] { return storage->saveDnsValue(dns); },
                  QStringLiteral("dns_cubit removeUserDns saveDnsValue"));
        update([&](auto& s) {
            if (entry.id) {
                // An id identifies the row, so every entry with it goes; without an id only the
                // first match is removed, and a second identical entry stays.
                s.customList.removeIf([&](const DnsInfoModel& e) { return e.id == entry.id; });
            } else {
                const qsizetype i = indexOfUserEntry(s.customList, entry);
                if (i >= 0)
                    s.customList.removeAt(i);
            }
            if (selectDefault)
                s.selectedDns = s.baseDns;
        });
        // The list has already changed here and the table follows in a separate task. An entry
        // without an id has no row to name, so only the list is changed.
        if (entry.id)
            spawn([repository = repository_, id = *entry.id] { return repository->removeCustomDnsServer(id); },
                  QStringLiteral("dns_cubit removeUserDns removeCustomDnsServer"));
    } catch (const std::exception& e) {
        log_.error(QStringLiteral("dns_cubit removeUserDns ") + errorText(e));
    }
    co_return;
}

void DnsCubit::clearFields()
{
    nameController_->clear();
    addressController_->clear();
    // The flags go with the texts, so an emptied form shows no error from the last attempt.
    emitFlags(false, false);
}
