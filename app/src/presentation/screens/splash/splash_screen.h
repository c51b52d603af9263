#pragma once
// SplashScreen: the first page of every run and the router's error page. It shows only the
// loading spinner (stroke 10, no percentage) while the API domain is chosen by the health-check
// race, then goes to "/auth" in onboarding mode on the first run of the application, else to
// "/home". It runs each time it is shown, starting one turn after its first show.
//
// The whole start has an overall limit (timings().splashLimit, 10 s): when the race has not
// ended by then, or fails, the reason is logged and the redirect follows as after a finished
// race; when the first-run read has not ended one more limit later, it goes to "/home". A page
// that is gone by the time a step ends navigates nowhere.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

class ClockTimer;
class LogHub;

class SplashScreen : public QWidget {
public:
    struct Deps {
        std::function<QCoro::Task<>()> startBestDomainCheck;
        // Reads the first-run flag (and records that the first run has happened).
        std::function<QCoro::Task<bool>()> loadIsFirstRun;
        // Puts the sign-in page into onboarding mode.
        std::function<void()> setOnboardingMode;
        std::function<void(const QString& location)> go;
        LogHub* log = nullptr;

        // The window's first-run and sign-in holders, the root navigator; the composition root
        // adds the domain check and the log.
        static Deps standard();
    };

    explicit SplashScreen(Deps deps, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QCoro::Task<> _init();
    [[nodiscard]] QCoro::Task<> _redirectToInitialScreen();
    [[nodiscard]] QCoro::Task<> _redirectDesktop();
    // Starts the limit anew.
    void startLimit();
    void stopLimit();
    void onLimit();
    void finish(bool isFirstRun);
    void logError(const QString& text) const;

    Deps deps_;
    QPointer<ClockTimer> limit_; // set while the limit runs
    bool started_ = false;
    bool redirecting_ = false;
    bool finished_ = false;
};
