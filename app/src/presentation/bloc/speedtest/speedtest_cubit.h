#pragma once
// SpeedtestCubit: the speed test and the configuration check of the settings screen.
//
// The speed test downloads the large file through the tunnel (connecting first when the tunnel
// is down, and taking down afterwards only what it connected). The check starts the tunnel with
// each test configuration in turn (the default one first), downloads the small file, and keeps
// the fastest configuration of the check; the best one is stored and every later configuration
// request carries it. A configuration that is not connected after the settle wait, or whose
// download fails, counts as failed and is never best; a check in which every one failed ends as
// a failure.
//
// One tool runs at a time: a start while a run is active, or while a stopped check is still
// winding down (isCheckStopping), is ignored (logged). Pause and cancel stop the run through its
// token and end its download; a stopped run never touches the state again, so a pause stays a
// pause wherever the run was waiting.

#include "presentation/bloc/speedtest/speedtest_state.h"

#include "data/datasource/remote/file_download.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/state/cubit.h"

#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class AdaptiveScreenCubit;
class AuthRepository;
class Clock;
class FeedBackRepository;
class LogHub;
class QWidget;
class ServerRepository;
class SpeedtestRepository;
class SpeedtestCubit;
class SubscriptionRepository;
class TextEditingController;
class VpnCubit;

struct SpeedtestDependencies {
    std::shared_ptr<VpnCubit> vpn;
    std::shared_ptr<SpeedtestRepository> results;
    std::shared_ptr<AdaptiveScreenCubit> panes;
    std::function<QCoro::Task<QString>()> getUserTelegram;
    std::function<QCoro::Task<QList<ConfigModel>>()> getAvailableConfigTests;
    std::function<QCoro::Task<QString>()> getUserId;
    std::function<QString()> serverLocation; // of the selected server; "" when none
    std::function<SpeedtestStream(QString url, QString savePath)> download;
    // Sends a report to the support relay; with withLogs the application log goes along.
    std::function<QCoro::Task<>(QString text, bool withLogs)> sendReport;
    // The wait after each connect or test start; timings().speedTestSettle on the holder's clock
    // when not given.
    std::function<QCoro::Task<>()> settle;
    // The popups of the settings panes, made for this holder; a tool whose popup is not given
    // logs that and opens none.
    std::function<QWidget*(SpeedtestCubit&)> speedtestPopup;
    std::function<QWidget*(SpeedtestCubit&)> configCheckPopup;
    // Opens a popup on the window's popup host; without it the popups are not opened (logged).
    std::function<QCoro::Task<QVariant>(QWidget*, PopupOptions)> openPopup;
    QString smallFileUrl; // the check's file ("/1MB")
    QString largeFileUrl; // the speed test's file ("/100MB")
    QString downloadPath; // the file "speedtest" in the program folder

    // The functions above over the repositories.
    void useRepositories(std::shared_ptr<FeedBackRepository> feedback, std::shared_ptr<SubscriptionRepository> subscriptions,
                         std::shared_ptr<AuthRepository> auth, std::shared_ptr<ServerRepository> servers);
};

class SpeedtestCubit : public Cubit<SpeedtestState> {
    Q_OBJECT
public:
    SpeedtestCubit(LogHub& log, Clock& clock, SpeedtestDependencies deps);
    ~SpeedtestCubit() override;

    [[nodiscard]] QCoro::Task<> init();
    [[nodiscard]] QCoro::Task<> runSpeedtest();
    [[nodiscard]] QCoro::Task<> runConfigCheck();
    [[nodiscard]] QCoro::Task<> stopConfigCheck(bool isCancel = false);
    [[nodiscard]] QCoro::Task<> saveConfigResults(bool completed = false);
    [[nodiscard]] QCoro::Task<> restoreDefaultConfig();
    // The stored best configuration, or the default one.
    [[nodiscard]] QCoro::Task<ConfigModel> getBestConfig();
    void resetState();
    void setShouldToggleVpn(bool value);
    void setIsError(bool isCheck);
    void toggleLogs();
    bool checkIsTelegramValid();
    [[nodiscard]] QCoro::Task<> sendSpeedtestFeedback();
    [[nodiscard]] QCoro::Task<> sendConfigFeedback();
    void openSpeedtestCheck();
    void openConfigCheckPopup();
    // Stops a running tool and its download, then closes the holder.
    void close();

    TextEditingController& telegramController() const { return *telegram_; }

    // trunc(100 / n x checked + p / n) for n test configurations (0 when there are none).
    static int totalProgressOf(int configCount, int checked, int percent);
    static QString speedtestReport(const QString& url, const QString& server, const QString& user, double speed, int timeMs);
    static QString configCheckReport(const QString& url, const QString& server, const QString& user,
                                     std::optional<double> bestSpeed, const std::optional<ConfigModel>& best);

private:
    void openCheckPopup(const std::function<QWidget*(SpeedtestCubit&)>& make, const QString& method, const QString& what, bool fullScreen);
    struct Run {
        bool stopped = false;
    };
    // Held by every check run and every stop while it lasts; the last one to end clears
    // isCheckStopping.
    class CheckWork {
    public:
        explicit CheckWork(SpeedtestCubit* cubit);
        ~CheckWork();
        CheckWork(const CheckWork&) = delete;
        CheckWork& operator=(const CheckWork&) = delete;

    private:
        QPointer<SpeedtestCubit> cubit_;
    };

    int _getTotalProgress(int percent) const;
    // Connects for the test (the ordinary connect without a configuration), waits the settle
    // time, and tells whether the tunnel is connected then. False as well once run is stopped.
    [[nodiscard]] QCoro::Task<bool> _setVpnConnection(std::optional<ConfigModel> config, std::shared_ptr<Run> run);
    [[nodiscard]] QCoro::Task<> _disconnectVpn();
    // True when the download completed; false when it failed or run was stopped.
    [[nodiscard]] QCoro::Task<bool> _downloadFile(std::optional<ConfigModel> config, std::shared_ptr<Run> run);
    void _moveToNextConfig(int position);
    // The failure form of the check (no progress, the error flag), at the given position if any.
    void showCheckFailure(std::optional<int> position);
    void _deleteSpeedtestFile();
    // Ends the download being read, if any, and stops the run that reads it.
    void stopRun(const std::shared_ptr<Run>& run);
    void storeResults();
    void setRunning(bool value);
    // Starts taking down what this holder connected, without waiting.
    void startDisconnect();
    // After a run: not running, the download file deleted, this holder's connection taken down.
    void endRun();
    // Whether a test or an unstopped check runs (logged when it does).
    bool isBusy();
    [[nodiscard]] QCoro::Task<> settle();

    LogHub& log_;
    Clock& clock_;
    SpeedtestDependencies deps_;
    TextEditingController* telegram_;
    std::shared_ptr<Run> check_;     // the check's latest run, stopped or not
    std::shared_ptr<Run> speedtest_; // the running speed test
    SpeedtestStream download_;       // the download being read
    int checkWork_ = 0;              // check runs and stops that have not ended
};
