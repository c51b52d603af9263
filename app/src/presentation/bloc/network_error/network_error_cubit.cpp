/*
 * Checks the connection through an injected function, publishes the result and shows an error
 * popup when there is none. The state carries the request to reload data and the popup's shown
 * flag and time, which later calls use to avoid stacking or repeating popups.
 */
#include "presentation/bloc/network_error/network_error_cubit.h"

#include "core/config/texts/app_localizations.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/router/popup_host.h"

NetworkErrorCubit::NetworkErrorCubit(LogHub& log, Clock& clock, Deps deps)
    : Cubit(NetworkErrorState{}), log_(log), clock_(clock), deps_(std::move(deps))
{
}

QCoro::Task<bool> NetworkErrorCubit::checkHasNetworkAndShowPopup(bool fromConnect)
{
    QPointer<NetworkErrorCubit> self(this);
    const bool hasNetwork = co_await deps_.checkHasNetworkConnection();
    if (!self || isClosed())
        co_return hasNetwork;
    // After a loss, the pre-connect check that finds the network back asks for a reload.
    const bool shouldUpdateData = fromConnect && !state().hasNetwork ? hasNetwork : false;
    emit(state().copyWith({.hasNetwork = hasNetwork, .shouldUpdateData = shouldUpdateData}));
    if (!hasNetwork) {
        // The emit above has just cleared the flag for an offline result; setting it here keeps
        // the reload request even when the popup is throttled.
        setShouldUpdateData();
        // A check made before connecting skips the throttle, so the user gets the popup however
        // recent the last one was.
        co_await showPopup(!fromConnect);
    }
    co_return hasNetwork;
}

QCoro::Task<> NetworkErrorCubit::showPopup(bool throttled)
{
    QPointer<QWidget> context = deps_.currentContext ? deps_.currentContext() : nullptr;
    if (!context || state().isShowing)
        co_return;
    const QDateTime now = clock_.now();
    // With no popup shown yet, 11 stands in for the elapsed seconds and passes the throttle for
    // intervals up to 11.
    const qint64 secondsSinceLast = state().timeShownError ? state().timeShownError->secsTo(now) : 11;
    const qint64 interval = std::chrono::duration_cast<std::chrono::seconds>(timings().noInternetPopupThrottle).count();
    if (throttled && secondsSinceLast < interval)
        co_return;

    // Emitted before the popup opens, so a second call during the wait below returns early on
    // isShowing.
    emit(state().copyWith({.shouldUpdateData = true, .isShowing = true, .timeShownError = now}));
    QPointer<NetworkErrorCubit> self(this);
    PopupHost* host = deps_.popupHost ? deps_.popupHost() : nullptr;
    if (context && host && deps_.errorPopup) {
        const AppLocalizations& texts = AppLocalizations::of();
        PopupRequest request;
        request.content = deps_.errorPopup(texts.no_internet_connection(), texts.check_internet_connection(), kErrorCode);
        request.isDismissible = true;
        co_await host->open(std::move(request));
    }
    // Also reached when no popup could be opened, so isShowing does not stay set and block later
    // ones.
    if (self && !isClosed())
        emit(state().copyWith({.isShowing = false}));
}

void NetworkErrorCubit::setShouldUpdateData()
{
    emit(state().copyWith({.shouldUpdateData = true}));
}
