#pragma once
// NetworkErrorCubit: whether there is a network, the "No Internet connection" popup when there is
// none (at most once per 10 s unless the pre-connect check asks), and the shouldUpdateData flag
// that turns the connect button into an update action after the network was lost.
//
// checkHasNetworkAndShowPopup(fromConnect): asks the network check, emits the result, and without
//   a network sets shouldUpdateData and waits for the popup (throttled unless fromConnect).
// showPopup(throttled): opens the popup in the navigator's context and waits until it closes;
//   nothing without a context or while one is open.

#include "presentation/bloc/network_error/network_error_state.h"

#include "foundation/state/cubit.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

class Clock;
class LogHub;
class PopupHost;

class NetworkErrorCubit : public Cubit<NetworkErrorState> {
    Q_OBJECT
public:
    struct Deps {
        std::function<QCoro::Task<bool>()> checkHasNetworkConnection;
        // The navigator's current element (none before the router's view exists) and the host
        // popups open through.
        std::function<QWidget*()> currentContext;
        std::function<PopupHost*()> popupHost;
        // The error popup with logs: title, text, code.
        std::function<QWidget*(const QString&, const QString&, const QString&)> errorPopup;
    };

    // clock: when the popup was opened, for its 10 s interval.
    NetworkErrorCubit(LogHub& log, Clock& clock, Deps deps);

    [[nodiscard]] QCoro::Task<bool> checkHasNetworkAndShowPopup(bool fromConnect = false);
    [[nodiscard]] QCoro::Task<> showPopup(bool throttled);
    void setShouldUpdateData();

    static inline const QString kErrorCode = QStringLiteral("NETWORK ERROR");

private:
    LogHub& log_;
    Clock& clock_;
    Deps deps_;
};
