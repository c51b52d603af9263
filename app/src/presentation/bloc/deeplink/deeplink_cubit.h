#pragma once
// DeeplinkCubit: a promo code handed over on the command line, waiting to be applied.
//
// handleDeeplink(args) runs once, when the holder is made. Type "promocode": the value becomes
// the waiting code; then, with no navigator, the code is dropped; on a first page other than
// "/splash", "/onboarding" and "/promocode" it is applied at once (not awaited); on those, and
// while the router shows no page yet (the first page of a navigation is being built), it waits
// for the home screen's start-up, which calls applyPromocode itself. "auth_device" and
// "redirect" are known and ignored, like every other type.
//
// applyPromocode(context): with a waiting code, waits for the promo-code holder to apply it;
// then, while context is alive, opens the holder's result popup as a full-window page when the
// holder's state gives one and waits until it is closed; the code is cleared in the end, also
// when context has gone. With no
// waiting code nothing happens. The holder shows the failures of applying the code itself.

#include "foundation/state/cubit.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

class LogHub;

struct DeeplinkState {
    QString promocode;

    static constexpr bool kValueEquality = true;
    friend bool operator==(const DeeplinkState&, const DeeplinkState&) = default;
};

class DeeplinkCubit : public Cubit<DeeplinkState> {
    Q_OBJECT
public:
    // What the holder uses of the promo-code holder and the window.
    struct Deps {
        // PromocodeCubit::applyCode on the shared promo-code holder.
        std::function<QCoro::Task<>(QString code)> applyCode;
        // ApplyPromocodePopup for the promo-code holder's current state (its popup mode, the
        // granted days, no notification, plain texts); null when the state gives no mode.
        std::function<QWidget*()> resultPopup;
        // The navigator's current element; null while there is none.
        std::function<QWidget*()> currentContext;
        // The router's stacked page locations, bottom first.
        std::function<QStringList()> routerPathList;
        // Opens a popup as a full-window page; completes once the page has closed.
        std::function<QCoro::Task<>(QWidget* popup)> openFullScreen;
    };

    DeeplinkCubit(LogHub& log, Deps deps);

    void handleDeeplink(const QStringList& args);
    [[nodiscard]] QCoro::Task<> applyPromocode(QPointer<QWidget> context);
    bool hasPromocodeDeeplink() const { return !state().promocode.isEmpty(); }

    // The pages on which a code waits for the home screen.
    static bool waitsOn(const QString& firstPath);

private:
    void _handlePromocodeDeeplink();

    LogHub& log_;
    Deps deps_;
};
