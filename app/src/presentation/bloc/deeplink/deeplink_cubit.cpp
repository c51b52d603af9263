#include "presentation/bloc/deeplink/deeplink_cubit.h"

#include "core/config/routing/route_paths.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"
#include "presentation/bloc/deeplink/deeplink_app.h"

DeeplinkCubit::DeeplinkCubit(LogHub& log, Deps deps) : Cubit(DeeplinkState{}), log_(log), deps_(std::move(deps)) {}

bool DeeplinkCubit::waitsOn(const QString& firstPath)
{
    return firstPath == RoutePaths::splash || firstPath == RoutePaths::onboarding || firstPath == RoutePaths::promocode;
}

void DeeplinkCubit::handleDeeplink(const QStringList& args)
{
    QString rejection;
    const std::optional<DeeplinkApp> link = DeeplinkApp::fromAppArgs(args, &rejection);
    if (!link) {
        if (!rejection.isEmpty())
            log_.info(QStringLiteral("deeplink_cubit handleDeeplink ignored: ") + rejection);
        return;
    }
    if (link->type == QLatin1String("promocode")) {
        emit(DeeplinkState{link->value});
        _handlePromocodeDeeplink();
    }
    // "auth_device" and "redirect" are known types the desktop client does nothing with.
}

void DeeplinkCubit::_handlePromocodeDeeplink()
{
    QPointer<QWidget> context = deps_.currentContext ? deps_.currentContext() : nullptr;
    if (!context) {
        emit(DeeplinkState{});
        return;
    }
    const QStringList paths = deps_.routerPathList ? deps_.routerPathList() : QStringList();
    // The holder is made when a screen first reads it; with no page on the router yet, that
    // screen is the first page being built as the program leaves the splash (the home screen),
    // and its start-up applies the code after the page is shown.
    if (paths.isEmpty() || waitsOn(paths.first()))
        return; // the home screen's start-up applies it
    runDetached(applyPromocode(context), OnFailure::logged(&log_, QStringLiteral("deeplink_cubit applyPromocode")));
}

QCoro::Task<> DeeplinkCubit::applyPromocode(QPointer<QWidget> context)
{
    const QString code = state().promocode;
    if (code.isEmpty())
        co_return;
    QPointer<DeeplinkCubit> self(this);
    const Deps deps = deps_; // the holder may go while the code is applied
    std::exception_ptr failure;
    try {
        co_await deps.applyCode(code);
        if (context && self && deps.resultPopup && deps.openFullScreen) {
            if (QWidget* popup = deps.resultPopup())
                co_await deps.openFullScreen(popup);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Applied once, whatever came of it.
    if (self && !isClosed())
        emit(DeeplinkState{});
    if (failure)
        std::rethrow_exception(failure);
}
