/*
 * Manages which domains, services and apps go into the direct and the proxy lists. loadData()
 * fills the state from the repository, the add and delete methods change the repository first and
 * the state only after that succeeded, and _updateState() then hands the combined list back to the
 * repository. Most changes act on the outbound kind selected when they start. Failures are logged;
 * adding a domain returns the error text, while the other changes raise the isError flag. After an
 * await the coroutines check a QPointer before they use the cubit again.
 */
#include "presentation/bloc/exceptions/exceptions_cubit.h"

#include "presentation/common_widgets/text_input/text_editing_controller.h"

#include "data/repositories/exceptions_repository.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"
#include "windows_app_inspector/windows_app_inspector.h"

#include <QJsonObject>

namespace {

// The form in which names are compared: without outer spaces and in lower case.
QString key(const QString& name) { return name.trimmed().toLower(); }

// Names from both lists in one, lower-cased so that available() can compare without regard to
// case.
template <typename T>
QStringList keys(const QList<T>& a, const QList<T>& b)
{
    QStringList out;
    for (const T& item : a)
        out << item.name().toLower();
    for (const T& item : b)
        out << item.name().toLower();
    return out;
}

// Leaves out what is in either list, since an item already sent one way is not offered for the
// other. A source of "Mail" and "Chat" with "chat" in the direct list gives "Mail"; the source's
// order is kept.
template <typename T>
QList<T> available(const QList<T>& source, const QList<T>& direct, const QList<T>& proxy)
{
    const QStringList taken = keys(direct, proxy);
    QList<T> out;
    for (const T& item : source)
        if (!ExceptionsCubit::isExceptionInList(key(item.name()), taken))
            out << item;
    return out;
}

// Keeps the items whose name contains the search text anywhere: " AI " becomes "ai" and finds
// "Mail". A blank search returns everything.
template <typename T>
QList<T> filtered(const QList<T>& items, const QString& search)
{
    const QString wanted = key(search);
    if (wanted.isEmpty())
        return items;
    QList<T> out;
    for (const T& item : items)
        if (key(item.name()).contains(wanted))
            out << item;
    return out;
}

// An app is identified by its exe, not its name, and case is ignored as Windows does for file
// names.
bool sameApp(const AppExceptionModel& a, const AppExceptionModel& b) { return a.exe().compare(b.exe(), Qt::CaseInsensitive) == 0; }

} // namespace

ExceptionsCubit::ExceptionsCubit(LogHub& log, std::shared_ptr<ExceptionsRepository> repository,
                                 std::shared_ptr<WindowsAppInspector> inspector)
    : Cubit(ExceptionsState{}), log_(log), repository_(std::move(repository)), inspector_(std::move(inspector)),
      searchController_(new TextEditingController({}, this))
{
}

// ---- loading --------------------------------------------------------------------------------

QCoro::Task<> ExceptionsCubit::loadData()
{
    // The three steps run in turn and each one catches its own exceptions, so a failed step leaves
    // its lists as they were and the next still runs. The combined list is passed on once, at the
    // end, when all three have had their turn.
    QPointer<ExceptionsCubit> self(this);
    try {
        co_await _getServices();
        if (!self)
            co_return;
        co_await _getDomains();
        if (!self)
            co_return;
        co_await _getApps();
        if (!self)
            co_return;
        _updateAllExceptionsList();
    } catch (const std::exception& e) {
        if (self)
            log_.error(QStringLiteral("exceptions_cubit loadData error: ") + errorText(e));
    }
}

QCoro::Task<> ExceptionsCubit::_getServices()
{
    QPointer<ExceptionsCubit> self(this);
    // A local share keeps the repository alive while its calls are pending, even if the cubit is
    // destroyed meanwhile.
    const auto repository = repository_;
    try {
        // The three results are awaited together and shown in one update. If the await throws,
        // none of the three lists changes, so the catalogue is never combined with half-loaded
        // choices.
        auto [catalogue, direct, proxy] = co_await whenAll(repository->getDefaultServices(),
                                                           repository->getServices(ExceptionOutboundType::direct),
                                                           repository->getServices(ExceptionOutboundType::proxy));
        if (!self)
            co_return;
        update([&](auto& s) {
            s.defaultServiceList = std::move(catalogue);
            s.directServiceList = std::move(direct);
            s.proxyServiceList = std::move(proxy);
        });
    } catch (const std::exception& e) {
        // log_ is reached through the cubit, so a failure after its destruction goes unlogged.
        if (self)
            log_.error(QStringLiteral("exceptions_cubit _getServers error: ") + errorText(e));
    }
}

QCoro::Task<> ExceptionsCubit::_getDomains()
{
    QPointer<ExceptionsCubit> self(this);
    const auto repository = repository_;
    try {
        // Both kinds arrive together or not at all, as with the services.
        auto [direct, proxy] = co_await whenAll(repository->getDomains(ExceptionOutboundType::direct),
                                                repository->getDomains(ExceptionOutboundType::proxy));
        if (!self)
            co_return;
        update([&](auto& s) {
            s.directDomainList = std::move(direct);
            s.proxyDomainList = std::move(proxy);
        });
    } catch (const std::exception& e) {
        if (self)
            log_.error(QStringLiteral("exceptions_cubit _getDomains error: ") + errorText(e));
    }
}

QCoro::Task<> ExceptionsCubit::_getApps()
{
    QPointer<ExceptionsCubit> self(this);
    const auto repository = repository_;
    try {
        // The running processes are only candidates for adding; the saved apps are the actual
        // choices. All three are replaced in one update, so getAvailableRunningApps() does not see
        // new processes beside old choices.
        auto [running, direct, proxy] = co_await whenAll(repository->getRunningProcesses(),
                                                         repository->getSavedApps(ExceptionOutboundType::direct),
                                                         repository->getSavedApps(ExceptionOutboundType::proxy));
        if (!self)
            co_return;
        update([&](auto& s) {
            s.runningProcessList = std::move(running);
            s.directAppList = std::move(direct);
            s.proxyAppList = std::move(proxy);
        });
    } catch (const std::exception& e) {
        if (self)
            log_.error(QStringLiteral("exceptions_cubit _getApps error: ") + errorText(e));
    }
}

// Changes to the direct or proxy lists after loading must come through here. A plain update()
// would show them on screen but leave the repository with the old combined list; ticks, the error
// flag and the selected kind do not enter that list and use update() directly.
void ExceptionsCubit::_updateState(const std::function<void(ExceptionsState&)>& change)
{
    update(change);
    _updateAllExceptionsList();
}

// Rebuilds the whole list from the state on each call, so there is no partial change to keep in
// step. The order is domains, services, apps, with direct before proxy in each. Every model is
// copied into its own shared object, so later state changes do not reach a list already handed
// over. The catalogue, the running processes and the ticks are left out.
void ExceptionsCubit::_updateAllExceptionsList()
{
    const ExceptionsState& s = state();
    ExceptionList all;
    for (const DomainExceptionModel& d : s.directDomainList)
        all << std::make_shared<DomainExceptionModel>(d);
    for (const DomainExceptionModel& d : s.proxyDomainList)
        all << std::make_shared<DomainExceptionModel>(d);
    for (const ServiceExceptionModel& service : s.directServiceList)
        all << std::make_shared<ServiceExceptionModel>(service);
    for (const ServiceExceptionModel& service : s.proxyServiceList)
        all << std::make_shared<ServiceExceptionModel>(service);
    for (const AppExceptionModel& app : s.directAppList)
        all << std::make_shared<AppExceptionModel>(app);
    for (const AppExceptionModel& app : s.proxyAppList)
        all << std::make_shared<AppExceptionModel>(app);
    repository_->setExceptionList(std::move(all));
}

void ExceptionsCubit::changeOutboundType(ExceptionOutboundType kind)
{
    // Running operations are not affected, because they took their own copy of the kind at the
    // start.
    update([&](auto& s) { s.selectedOutbound = kind; });
}

void ExceptionsCubit::setError(bool value)
{
    update([&](auto& s) { s.isError = value; });
}

// ---- availability and search ----------------------------------------------------------------

bool ExceptionsCubit::isExceptionInList(const QString& lowerCaseName, const QStringList& lowerCaseNames)
{
    // This is an exact comparison, so the caller must lower-case both sides first.
    return lowerCaseNames.contains(lowerCaseName);
}

QList<ServiceExceptionModel> ExceptionsCubit::getAvailableServices() const
{
    return available(state().defaultServiceList, state().directServiceList, state().proxyServiceList);
}

QList<AppExceptionModel> ExceptionsCubit::getAvailableRunningApps() const
{
    return available(state().runningProcessList, state().directAppList, state().proxyAppList);
}

// Looks at the unfiltered lists, so a search without hits does not make it false.
bool ExceptionsCubit::hasAvailableItemsToAdd() const { return !getAvailableServices().isEmpty() || !getAvailableRunningApps().isEmpty(); }

QList<ServiceExceptionModel> ExceptionsCubit::getFilteredServices() const
{
    return filtered(getAvailableServices(), searchController_->text());
}

QList<AppExceptionModel> ExceptionsCubit::getFilteredApps() const { return filtered(getAvailableRunningApps(), searchController_->text()); }

void ExceptionsCubit::toggleServiceIsSelected(const ExceptionModel& item, bool isSelected)
{
    // isSelected is the state before the toggle: true removes the tick, false adds one. An item
    // that is neither a service nor an app changes nothing.
    if (const auto* service = dynamic_cast<const ServiceExceptionModel*>(&item)) {
        update([&](auto& s) {
            if (isSelected)
                s.addedServices.removeIf([&](const ServiceExceptionModel& added) { return added.name() == service->name(); });
            else
                s.addedServices << *service;
        });
    } else if (const auto* app = dynamic_cast<const AppExceptionModel*>(&item)) {
        update([&](auto& s) {
            // Apps are matched by exe, services above by their exact name.
            if (isSelected)
                s.addedApps.removeIf([&](const AppExceptionModel& a) { return sameApp(a, *app); });
            else
                s.addedApps << *app;
        });
    }
}

// ---- adding ---------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> ExceptionsCubit::addDomain(DomainExceptionModel domain)
{
    QPointer<ExceptionsCubit> self(this);
    const auto repository = repository_;
    // Read before the await: if the user switches the kind while the request runs, the domain
    // still lands in the list it was sent for.
    const ExceptionOutboundType kind = state().selectedOutbound;
    try {
        const DomainExceptionModel added = co_await repository->addDomain(domain, kind);
        if (!self)
            co_return std::nullopt;
        // The entry is built from the repository's answer, because _deleteDomain() later finds it
        // by the id given there.
        _updateState([&](ExceptionsState& s) { s.domains(kind) << DomainExceptionModel(added.id(), added.name(), kind); });
        co_return std::nullopt;
    } catch (const std::exception& e) {
        if (self)
            log_.error(QStringLiteral("exceptions_cubit addDomain ") + errorText(e));
        // The caller gets the text to show, and isError is not touched. None means success, but
        // also that the cubit went away after the add.
        co_return errorText(e);
    }
}

QCoro::Task<> ExceptionsCubit::addServices()
{
    QPointer<ExceptionsCubit> self(this);
    const auto repository = repository_;
    // Clears the error of an earlier attempt, even when nothing is ticked and the method ends
    // right after.
    setError(false);
    // A copy, because the user may go on ticking during the request and the clean-up below must
    // know what was really sent.
    const QList<ServiceExceptionModel> ticked = state().addedServices;
    if (ticked.isEmpty())
        co_return;
    const ExceptionOutboundType kind = state().selectedOutbound;
    try {
        const QList<ServiceExceptionModel> added = co_await repository->addServices(ticked, kind);
        if (!self)
            co_return;
        _updateState([&](ExceptionsState& s) {
            // Only the services that were sent lose their tick. With A and B sent and C ticked
            // meanwhile, C stays ticked. After a failure this is not reached, so the ticks remain
            // for another try.
            s.addedServices.removeIf([&](const ServiceExceptionModel& a) {
                return std::any_of(ticked.begin(), ticked.end(), [&](const ServiceExceptionModel& t) { return t.name() == a.name(); });
            });
            // What is appended is the repository's answer, not the ticked items, as
            // _deleteService() matches by the id of the listed entry.
            s.services(kind) << added;
        });
    } catch (const std::exception& e) {
        if (self) {
            log_.error(QStringLiteral("exceptions_cubit addService ") + errorText(e));
            setError(true);
        }
    }
}

QCoro::Task<> ExceptionsCubit::addApps(std::optional<AppExceptionModel> picked)
{
    QPointer<ExceptionsCubit> self(this);
    const auto repository = repository_;
    setError(false);
    // A copy again; the picked app joins only this copy, so it never shows as ticked in the state,
    // and it is added after the ticked ones.
    QList<AppExceptionModel> items = state().addedApps;
    if (picked)
        items << *picked;
    if (items.isEmpty())
        co_return;
    const ExceptionOutboundType kind = state().selectedOutbound;
    try {
        // Apps are stored one at a time, with the state following each. If A is stored and B
        // fails, A is listed and unticked, while B and those after it keep their ticks and isError
        // is set.
        for (const AppExceptionModel& item : items) {
            // Rebuilt to carry the chosen kind, since the ticked item comes from the candidates
            // and not from this list.
            const AppExceptionModel stored(item.name(), item.exe(), kind, item.icon());
            co_await repository->addApps({stored}, kind);
            if (!self)
                co_return;
            _updateState([&](ExceptionsState& s) {
                s.addedApps.removeIf([&](const AppExceptionModel& a) { return sameApp(a, item); });
                s.apps(kind) << stored;
            });
        }
    } catch (const std::exception& e) {
        if (self) {
            log_.error(QStringLiteral("exceptions_cubit addApps ") + errorText(e));
            setError(true);
        }
    }
}

QCoro::Task<bool> ExceptionsCubit::addPickedApp()
{
    QPointer<ExceptionsCubit> self(this);
    const auto inspector = inspector_;
    try {
        const std::optional<QVariantMap> picked = co_await inspector->getPickedFileData();
        // False means that no file was picked. Every other way out gives true, a failed add
        // included, which the caller sees through isError.
        if (!picked)
            co_return false;
        if (!self)
            co_return true;
        const AppExceptionModel app = AppExceptionModel::fromJson(QJsonObject::fromVariantMap(*picked));
        // This also adds the apps ticked at that moment. addApps() handles its own failures, so
        // the handler below serves the picker and the conversion.
        co_await addApps(app);
    } catch (const std::exception& e) {
        if (self) {
            log_.error(QStringLiteral("exceptions_cubit addPickedApp ") + errorText(e));
            setError(true);
        }
    }
    co_return true;
}

// ---- deleting -------------------------------------------------------------------------------

QCoro::Task<> ExceptionsCubit::deleteItem(const ExceptionModel& item)
{
    setError(false);
    // The concrete type chooses the delete call. Each of them takes its model by value, so the
    // work that goes on after the first suspension does not depend on the caller's item.
    if (const auto* domain = dynamic_cast<const DomainExceptionModel*>(&item))
        co_await _deleteDomain(*domain);
    else if (const auto* service = dynamic_cast<const ServiceExceptionModel*>(&item))
        co_await _deleteService(*service);
    else if (const auto* app = dynamic_cast<const AppExceptionModel*>(&item))
        co_await _deleteApp(*app);
}

// The common path of the deletions: waits for the repository call, then applies the change to the
// state. When the call throws, the lists stay as they are and isError is set, so nothing
// disappears from the screen that was not deleted. The exception stops here, and callers can learn
// of it only from isError. The text in where ends with a space because the error text follows
// directly.
QCoro::Task<> ExceptionsCubit::changeAfter(QString where, QCoro::Task<> call, std::function<void(ExceptionsState&)> apply)
{
    QPointer<ExceptionsCubit> self(this);
    const auto repository = repository_; // the call works on it
    try {
        co_await std::move(call);
        if (!self)
            co_return;
        _updateState(apply);
    } catch (const std::exception& e) {
        if (self) {
            log_.error(QStringLiteral("exceptions_cubit ") + where + errorText(e));
            setError(true);
        }
    }
}

QCoro::Task<> ExceptionsCubit::_deleteDomain(DomainExceptionModel domain)
{
    // Both the kind and the domain are copied into the lambda, which runs after the await, when
    // the selection may have changed.
    const ExceptionOutboundType kind = state().selectedOutbound;
    co_await changeAfter(QStringLiteral("_deleteDomain "), repository_->deleteDomain(domain), [kind, domain](ExceptionsState& next) {
        next.domains(kind).removeIf([&](const DomainExceptionModel& d) { return d.id() == domain.id(); });
    });
}

QCoro::Task<> ExceptionsCubit::_deleteService(ServiceExceptionModel service)
{
    const ExceptionOutboundType kind = state().selectedOutbound;
    co_await changeAfter(QStringLiteral("_deleteService "), repository_->deleteService(service), [kind, service](ExceptionsState& next) {
        next.services(kind).removeIf([&](const ServiceExceptionModel& s) { return s.id() == service.id(); });
    });
}

QCoro::Task<> ExceptionsCubit::_deleteApp(AppExceptionModel app)
{
    // Unlike a domain or a service, an app is deleted by exe and kind, so the repository is given
    // the kind as well.
    const ExceptionOutboundType kind = state().selectedOutbound;
    co_await changeAfter(QStringLiteral("_deleteApp "), repository_->deleteApp(app, kind), [kind, app](ExceptionsState& next) {
        next.apps(kind).removeIf([&](const AppExceptionModel& a) { return a.exe() == app.exe(); });
    });
}

QCoro::Task<> ExceptionsCubit::deleteAllDomains()
{
    setError(false);
    const ExceptionOutboundType kind = state().selectedOutbound;
    // The list is cleared only once the repository has cleared its own; a failure leaves it whole.
    co_await changeAfter(QStringLiteral("deleteAllDomains "), repository_->deleteAllDomains(kind),
                         [kind](ExceptionsState& next) { next.domains(kind).clear(); });
}

QCoro::Task<> ExceptionsCubit::deleteAllServicesAndApps()
{
    QPointer<ExceptionsCubit> self(this);
    setError(false);
    // Taken once for both steps, so services and apps are cleared for the same kind even if the
    // user switches in between.
    const ExceptionOutboundType kind = state().selectedOutbound;
    const QString where = QStringLiteral("deleteAllServicesAndApps ");
    // The backend's services are gone once its clear succeeds: that is shown even if the local
    // clear fails next.
    co_await changeAfter(where, repository_->deleteAllServices(kind), [kind](ExceptionsState& next) { next.services(kind).clear(); });
    // changeAfter() throws nothing on a failed call, so the flag cleared above tells whether the
    // first step worked. If it did not, the apps are left alone.
    if (!self || state().isError)
        co_return;
    co_await changeAfter(where, repository_->deleteAllApps(kind), [kind](ExceptionsState& next) { next.apps(kind).clear(); });
}
