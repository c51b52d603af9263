#include "presentation/screens/splash/splash_screen.h"

#include "core/config/routing/route_paths.h"
#include "core/config/theme/current_theme.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/logging/log_hub.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/first_run/is_firs_run_cubit.h"
#include "presentation/common_widgets/pictures/circular_progress_loader.h"
#include "presentation/window_holders.h"

#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

SplashScreen::Deps SplashScreen::Deps::standard()
{
    Deps d;
    d.loadIsFirstRun = [] { return readHolder<IsFirsRunCubit>()->loadIsFirstRun(); };
    d.setOnboardingMode = [] { readHolder<AuthCubit>()->setAuthScreenMode(AuthScreenMode::onboarding); };
    d.go = [](const QString& location) {
        if (Router* router = NavigatorKey::root().router())
            router->go(location);
    };
    return d;
}

SplashScreen::SplashScreen(Deps deps, QWidget* parent) : QWidget(parent), deps_(std::move(deps))
{
    setObjectName(QStringLiteral("splash_screen"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new CircularProgressLoader({.strokeWidth = 10, .spinning = true}, this), 0, Qt::AlignCenter);
}

void SplashScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (started_)
        return;
    started_ = true;
    // One turn later, once the first frame with the spinner is drawn.
    QTimer::singleShot(0, this, [this] {
        startLimit();
        runDetached(_init(), QStringLiteral("splash_screen _init"));
    });
}

QCoro::Task<> SplashScreen::_init()
{
    QPointer<SplashScreen> self(this);
    try {
        co_await deps_.startBestDomainCheck();
    } catch (...) {
        if (self)
            logError(QStringLiteral("splash_screen _init error: ") + errorText(std::current_exception()));
    }
    if (!self || redirecting_)
        co_return;
    co_await _redirectToInitialScreen();
}

QCoro::Task<> SplashScreen::_redirectToInitialScreen()
{
    co_await _redirectDesktop();
}

QCoro::Task<> SplashScreen::_redirectDesktop()
{
    if (redirecting_)
        co_return;
    redirecting_ = true;
    // The first-run read has a limit of its own, however long the domain check took.
    startLimit();
    QPointer<SplashScreen> self(this);
    bool isFirstRun = false;
    try {
        isFirstRun = co_await deps_.loadIsFirstRun();
    } catch (...) {
        if (self)
            logError(QStringLiteral("splash_screen _redirectDesktop error: ") + errorText(std::current_exception()));
    }
    if (!self || finished_)
        co_return;
    finish(isFirstRun);
}

void SplashScreen::startLimit()
{
    stopLimit();
    limit_ = Clock::current().after(timings().splashLimit, this, [this] {
        limit_ = nullptr;
        onLimit();
    });
}

void SplashScreen::stopLimit()
{
    endTimer(limit_);
}

void SplashScreen::onLimit()
{
    if (finished_)
        return;
    const QString seconds = QString::number(double(timings().splashLimit.count()) / 1000.0);
    if (!redirecting_) {
        logError(QStringLiteral("splash_screen _init error: the domain check did not end within %1 s; going on without it").arg(seconds));
        runDetached(_redirectDesktop(), QStringLiteral("splash_screen _redirectDesktop"));
        return;
    }
    logError(QStringLiteral("splash_screen _redirectDesktop error: the first-run flag was not read within %1 s; going home").arg(seconds));
    finish(false);
}

void SplashScreen::finish(bool isFirstRun)
{
    finished_ = true;
    stopLimit();
    if (!isFirstRun) {
        deps_.go(RoutePaths::home);
        return;
    }
    try {
        deps_.setOnboardingMode();
    } catch (...) {
        logError(QStringLiteral("splash_screen _redirectDesktop error: ") + errorText(std::current_exception()));
    }
    deps_.go(RoutePaths::auth);
}

void SplashScreen::logError(const QString& text) const
{
    if (deps_.log)
        deps_.log->error(text);
}

void SplashScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), CurrentTheme::data().scaffoldBackgroundColor);
}
