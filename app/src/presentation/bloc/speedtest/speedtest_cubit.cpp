/*
 * Runs two tools over the VPN connection: a speed test that downloads one large file, and a
 * configuration check that connects with each test configuration in turn, downloads a small file
 * and remembers the fastest. Both go through _setVpnConnection and _downloadFile and report by
 * updating the cubit state. Each run holds a shared Run whose stopped flag ends it. After a
 * co_await, a coroutine checks that the cubit still exists and that its run is not stopped before
 * it touches members. The shouldToggleVpn flag records that a tool raised the tunnel and so has to
 * take it down. Position and best configuration are stored, so that a paused check can resume.
 */
#include "presentation/bloc/speedtest/speedtest_cubit.h"

#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"

#include "core/utils/input/validation_service.h"
#include "core/utils/logging/logger.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/feed_back_repository.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/speedtest_repository.h"
#include "data/repositories/subscription_repository.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/logging/log_hub.h"

#include <QFile>

namespace {

const QString kBreak = QStringLiteral("\n          "); // a line break and ten blanks

// The stored form of a best configuration: the default one is stored as none, so that ordinary
// configuration requests then carry no test parameters at all.
std::optional<ConfigModel> storedForm(const std::optional<ConfigModel>& best)
{
    // Configurations are compared by testName alone. getBestConfig does the reverse and turns a
    // stored none back into the default.
    if (!best || best->testName == SpeedtestState::defaultConfig().testName)
        return std::nullopt;
    return best;
}

// Brings a report onto one log line. Characters are replaced one for one, so a kBreak turns into
// eleven blanks.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

} // namespace

// Fills only the functions that a repository can serve; the VPN cubit, the results store, the
// URLs, the download path and the popups are left as they are. Each lambda holds its repository by
// shared_ptr, so the repository lives at least as long as these dependencies.
void SpeedtestDependencies::useRepositories(std::shared_ptr<FeedBackRepository> feedback,
                                            std::shared_ptr<SubscriptionRepository> subscriptions,
                                            std::shared_ptr<AuthRepository> auth, std::shared_ptr<ServerRepository> servers)
{
    getUserTelegram = [feedback] { return feedback->getUserTelegram(); };
    getAvailableConfigTests = [subscriptions] { return subscriptions->getAvailableConfigTests(); };
    getUserId = [auth] { return auth->getUserId(); };
    // The selected server is looked up at each call, so a report names the one selected when it is
    // written. Without a selection the location is empty.
    serverLocation = [servers] {
        const std::optional<ServerModel>& server = servers->lastSelectedServer();
        return server ? server->location : QString();
    };
    download = [feedback](QString url, QString path) { return feedback->runSpeedtest(std::move(url), std::move(path)); };
    sendReport = [feedback](QString text, bool withLogs) { return feedback->sendFeedbackToTelegram(std::move(text), withLogs); };
}

SpeedtestCubit::SpeedtestCubit(LogHub& log, Clock& clock, SpeedtestDependencies deps)
    : Cubit(SpeedtestState{}), log_(log), clock_(clock), deps_(std::move(deps)), telegram_(new TextEditingController({}, this))
{
}

// Suspended coroutines can outlive the cubit. They hold their Run themselves, so the flag set here
// still reaches them.
SpeedtestCubit::~SpeedtestCubit()
{
    stopRun(check_);
    stopRun(speedtest_);
}

// The runs are stopped before the base class closes, so that a resumed coroutine returns instead
// of updating a closed cubit.
void SpeedtestCubit::close()
{
    stopRun(check_);
    stopRun(speedtest_);
    CubitBase::close();
}

// ---- small operations -----------------------------------------------------------------------

int SpeedtestCubit::totalProgressOf(int configCount, int checked, int percent)
{
    // Without configurations the divisions below would give no finite number, which an int cannot
    // hold.
    if (configCount <= 0)
        return 0;
    // Each configuration has an equal share of the bar. With 4 configurations, 1 checked and the
    // current one at 50 percent: 100 / 4 * 1 + 50 / 4 = 37.5, cut to 37.
    return int(100.0 / configCount * checked + double(percent) / configCount);
}

// Reads the position from state(), so checkedConfigNumber has to be up to date before the call.
int SpeedtestCubit::_getTotalProgress(int percent) const
{
    return totalProgressOf(int(state().testConfigList.size()), state().checkedConfigNumber, percent);
}

// Called after a report has been sent. It clears the form, the progress and the errors, but keeps
// the measured speed, the best configuration and the check position.
void SpeedtestCubit::resetState()
{
    telegram_->clear();
    update([&](auto& s) {
        s.isAddressError = false;
        s.totalProgress = 0;
        s.currentConfigCheckProgress = 0;
        s.isSpeedtestError = false;
        s.isConfigCheckError = false;
    });
}

// True means that the tunnel belongs to a tool. _setVpnConnection sets it before connecting;
// _disconnectVpn and stopConfigCheck clear it before they disconnect. A connection the user made
// before a speed test leaves it unset and so stays up.
void SpeedtestCubit::setShouldToggleVpn(bool value)
{
    update([&](auto& s) { s.shouldToggleVpn = value; });
}

void SpeedtestCubit::setRunning(bool value)
{
    update([&](auto& s) { s.isRunning = value; });
}

void SpeedtestCubit::toggleLogs()
{
    update([&](auto& s) { s.isAddLogs = !s.isAddLogs; });
}

// Besides returning the result it sets or clears isAddressError, so a corrected entry removes the
// mark. Blanks around the text do not count.
bool SpeedtestCubit::checkIsTelegramValid()
{
    const bool valid = ValidationService::isTelegramValid(telegram_->text().trimmed());
    update([&](auto& s) { s.isAddressError = !valid; });
    return valid;
}

// isCheck picks which tool's error flag is raised. The disconnect is only started here, not
// awaited, so the caller goes on at once.
void SpeedtestCubit::setIsError(bool isCheck)
{
    update([&](auto& s) { (isCheck ? s.isConfigCheckError : s.isSpeedtestError) = true; });
    if (deps_.vpn->state().status != VpnStatus::disconnected)
        startDisconnect();
}

// Lets synchronous code start the disconnect. The QPointer covers the case that the cubit is gone
// before the spawned task gets to run.
void SpeedtestCubit::startDisconnect()
{
    QPointer<SpeedtestCubit> self(this);
    spawn([self]() -> QCoro::Task<> {
        if (self)
            co_await self->_disconnectVpn();
    }, QStringLiteral("speedtest_cubit _disconnectVpn"));
}

// The common end of both tools, for success and failure alike. If setIsError has already started a
// disconnect, the cleared shouldToggleVpn makes the second one return without effect.
void SpeedtestCubit::endRun()
{
    setRunning(false);
    _deleteSpeedtestFile();
    startDisconnect();
}

// Counts the check coroutines still at work: runConfigCheck and stopConfigCheck each keep one of
// these as a local for their whole length.
SpeedtestCubit::CheckWork::CheckWork(SpeedtestCubit* cubit) : cubit_(cubit) { ++cubit->checkWork_; }

SpeedtestCubit::CheckWork::~CheckWork()
{
    // The decrement must come before the remaining tests, so that the count stays right even when
    // nothing is to be updated. Only the last one to finish clears isCheckStopping: if a stopped
    // run is still waiting for its tunnel when stopConfigCheck ends, the count goes from 2 to 1
    // and the flag stays.
    if (!cubit_ || --cubit_->checkWork_ > 0 || !cubit_->state().isCheckStopping || cubit_->isClosed())
        return;
    cubit_->update([](auto& s) { s.isCheckStopping = false; });
}

bool SpeedtestCubit::isBusy()
{
    // The two runs are tested differently because check_ keeps pointing to the last check after
    // its end, with stopped set, while speedtest_ is reset. isCheckStopping covers the time in
    // which a stopped check is still unwinding; a new run then would share the tunnel with it.
    if ((check_ && !check_->stopped) || speedtest_ || state().isCheckStopping) {
        log_.error(QStringLiteral("speedtest_cubit error: a test or check is already running"));
        return true;
    }
    return false;
}

QCoro::Task<> SpeedtestCubit::_disconnectVpn()
{
    if (!state().shouldToggleVpn)
        co_return;
    // Cleared before the wait, so that an overlapping call finds false and does not disconnect a
    // second time.
    setShouldToggleVpn(false);
    // The local copy keeps the VPN cubit alive through the wait, even if this cubit and its
    // dependencies are destroyed meanwhile.
    const std::shared_ptr<VpnCubit> vpn = deps_.vpn;
    co_await vpn->disconnect();
}

// The pause between connecting and reading the connection status. A function in the dependencies
// takes precedence over the timed sleep.
QCoro::Task<> SpeedtestCubit::settle()
{
    if (deps_.settle)
        co_await deps_.settle();
    else
        co_await clock_.sleep(timings().speedTestSettle);
}

// A missing file is normal, for instance when the connection failed before any download. A file
// that cannot be removed is only logged.
void SpeedtestCubit::_deleteSpeedtestFile()
{
    if (deps_.downloadPath.isEmpty() || !QFile::exists(deps_.downloadPath))
        return;
    QFile file(deps_.downloadPath);
    if (!file.remove())
        log_.error(QStringLiteral("speedtest_cubit _deleteSpeedtestFile error: ") + file.errorString());
}

void SpeedtestCubit::stopRun(const std::shared_ptr<Run>& run)
{
    // The flag has to be set before the stream is closed: the reader sees a close as the normal
    // end of the stream, and only the flag tells it from a completed download.
    if (run)
        run->stopped = true;
    if (download_) {
        download_->close(); // the reader sees the end; later events of the transfer are dropped
        download_.reset();
    }
}

// Position and best configuration are copied at the call, so callers must update the state first;
// later changes do not affect this save. The task holds the store itself and can finish without
// the cubit.
void SpeedtestCubit::storeResults()
{
    const std::shared_ptr<SpeedtestRepository> results = deps_.results;
    spawn([results, best = storedForm(state().bestConfig), number = state().checkedConfigNumber] {
        return results->saveConfigResults(best, number);
    }, QStringLiteral("speedtest_cubit saveConfigResults"));
}

// ---- init and the stored results ------------------------------------------------------------

QCoro::Task<> SpeedtestCubit::init()
{
    QPointer<SpeedtestCubit> self(this);
    try {
        const QString telegram = co_await deps_.getUserTelegram();
        if (!self)
            co_return;
        // The Telegram name is shown before the slower part is awaited, and it stays if one of the
        // three requests below fails.
        telegram_->setText(telegram);
        const std::shared_ptr<SpeedtestRepository> results = deps_.results;
        auto [checked, tests, best] =
            co_await whenAll(results->getCheckedConfigNumber(), deps_.getAvailableConfigTests(), getBestConfig());
        if (!self)
            co_return;
        update([&](auto& s) {
            s.checkedConfigNumber = checked;
            // The default configuration goes first, so a check starts with it at index 0 and the
            // fetched ones follow from index 1.
            s.testConfigList = QList<ConfigModel>{SpeedtestState::defaultConfig()} + tests;
            s.bestConfig = best;
        });
    } catch (const std::exception& e) {
        if (self)
            log_.error(QStringLiteral("speedtest_cubit init error: ") + errorText(e));
    }
}

// Uses no member after the wait, so it needs no check that the cubit still exists.
QCoro::Task<ConfigModel> SpeedtestCubit::getBestConfig()
{
    const std::shared_ptr<SpeedtestRepository> results = deps_.results;
    const std::optional<ConfigModel> stored = co_await results->getBestConfig();
    co_return stored.value_or(SpeedtestState::defaultConfig());
}

// completed resets the position to 0, so that the next check starts from the beginning; otherwise
// the position is kept for resuming. At position 0 there is no progress to save and it returns at
// once.
QCoro::Task<> SpeedtestCubit::saveConfigResults(bool completed)
{
    if (state().checkedConfigNumber <= 0)
        co_return;
    stopRun(check_);
    update([&](auto& s) {
        s.totalProgress = 100;
        s.isRunning = false;
        if (completed)
            s.checkedConfigNumber = 0;
    });
    // Must follow the update, because the position to be stored is read from the state.
    storeResults();
}

// Goes back to the default, which storedForm saves as none, and to position 0, so the next check
// begins anew.
QCoro::Task<> SpeedtestCubit::restoreDefaultConfig()
{
    update([&](auto& s) {
        s.checkedConfigNumber = 0;
        s.bestConfig = SpeedtestState::defaultConfig();
        s.isConfigCheckError = false;
    });
    storeResults();
    co_return;
}

// ---- connection and download ----------------------------------------------------------------

QCoro::Task<bool> SpeedtestCubit::_setVpnConnection(std::optional<ConfigModel> config, std::shared_ptr<Run> run)
{
    // Returns true only with a connection up. False means either that the run was stopped or the
    // cubit is gone, or that the connection failed, in which case the error flag is already set.
    QPointer<SpeedtestCubit> self(this);
    const std::shared_ptr<VpnCubit> vpn = deps_.vpn;
    if (vpn->state().status == VpnStatus::connected) {
        if (!config)
            co_return true; // the test runs over the user's own connection
        // A check needs its own configuration in use, so an existing connection, the user's or
        // that of the previous configuration, is taken down first.
        co_await vpn->disconnect();
        if (!self || run->stopped)
            co_return false;
    }
    // Set before connecting, so that a stop during the connect already knows there is a tunnel to
    // take down.
    setShouldToggleVpn(true);
    if (config)
        co_await vpn->checkConfig(*config);
    else
        co_await vpn->connect();
    if (!self)
        co_return false;
    if (run->stopped) {
        // Stopped while the tunnel came up, with no newer run to hand it to: take it down.
        if (config && check_ == run)
            co_await vpn->disconnect();
        co_return false;
    }
    // The status is read only after the pause; the return of connect or checkConfig alone does not
    // count as success.
    co_await settle();
    if (!self || run->stopped)
        co_return false;
    if (vpn->state().status == VpnStatus::connected)
        co_return true;
    setIsError(config.has_value());
    co_return false;
}

QCoro::Task<bool> SpeedtestCubit::_downloadFile(std::optional<ConfigModel> config, std::shared_ptr<Run> run)
{
    QPointer<SpeedtestCubit> self(this);
    // A given configuration marks a check. That decides the file size, the error flag and which
    // progress value is reset or completed.
    const bool isCheck = config.has_value();
    if (deps_.downloadPath.isEmpty())
        co_return false;
    SpeedtestStream stream;
    try {
        stream = deps_.download(isCheck ? deps_.smallFileUrl : deps_.largeFileUrl, deps_.downloadPath);
    } catch (const std::exception& e) {
        setIsError(isCheck);
        log_.error(QStringLiteral("speedtest_cubit _downloadFile error: ") + errorText(e));
        // Passed on after the flag is set: runConfigCheck catches it per configuration and goes on
        // with the next, while runSpeedtest ends its run.
        throw;
    }
    // Kept as a member so that stopRun can close the transfer while the loop below waits for an
    // event.
    download_ = stream;
    while (true) {
        std::optional<SpeedtestResult> event;
        bool failed = false;
        try {
            event = co_await EventChannel<SpeedtestResult>::next(stream);
        } catch (const std::exception& e) {
            failed = true;
            if (self && !run->stopped)
                log_.error(QStringLiteral("speedtest_cubit _downloadFile error: ") + errorText(e));
        }
        // Tested before the event is looked at, since a closed stream also yields no event and
        // would otherwise count as a completed download.
        if (!self || run->stopped)
            co_return false;
        if (failed) {
            download_.reset();
            update([&](auto& s) { (isCheck ? s.currentConfigCheckProgress : s.totalProgress) = 0; });
            setIsError(isCheck);
            co_return false;
        }
        // No event means the end of the stream, which here is the successful end of the download.
        if (!event) {
            download_.reset();
            update([&](auto& s) { (isCheck ? s.currentConfigCheckProgress : s.totalProgress) = 100; });
            co_return true;
        }
        update([&](auto& s) {
            // In a check the file's percentage is only a share of the total; in a speed test it is
            // the total.
            s.totalProgress = isCheck ? _getTotalProgress(event->progress) : event->progress;
            s.currentConfigCheckProgress = event->progress;
            if (event->speedMbps)
                s.downloadSpeed = *event->speedMbps;
            if (event->elapsedMs)
                s.downloadTimeMs = *event->elapsedMs;
            // Only the check judges, and only a completed download: the fastest of this check wins.
            if (isCheck && event->speedMbps && (!s.bestSpeed || *event->speedMbps > *s.bestSpeed)) {
                // Speeds of 40, 55 and then 50 leave the second configuration as the best. An
                // equal speed does not replace it, so the earlier one is kept.
                s.bestConfig = config;
                s.bestSpeed = event->speedMbps;
            }
        });
    }
}

// ---- the two tools --------------------------------------------------------------------------

QCoro::Task<> SpeedtestCubit::runSpeedtest()
{
    if (isBusy())
        co_return;
    QPointer<SpeedtestCubit> self(this);
    auto run = std::make_shared<Run>();
    speedtest_ = run;
    update([&](auto& s) {
        s.totalProgress = 0;
        s.isSpeedtestError = false;
        s.isRunning = true;
    });
    try {
        co_await _setVpnConnection(std::nullopt, run);
        // The returned bool is not needed: for a run that was not stopped, a failed connection has
        // set isSpeedtestError, which was cleared at the start.
        if (self && !run->stopped && !state().isSpeedtestError)
            co_await _downloadFile(std::nullopt, run);
    } catch (const std::exception& e) {
        if (self && !run->stopped) {
            update([&](auto& s) {
                s.totalProgress = 0;
                s.isSpeedtestError = true;
            });
            log_.error(QStringLiteral("speedtest_cubit runSpeedtest error: ") + errorText(e));
        }
    }
    if (!self || run->stopped)
        co_return;
    // Released on success and failure alike; while it is set, isBusy refuses every further run.
    speedtest_.reset();
    endRun();
}

void SpeedtestCubit::_moveToNextConfig(int position)
{
    // At the last entry the position stays where it is. With 3 configurations it goes 0, 1, 2 and
    // remains 2, a valid index and above 0, so saveConfigResults does not return early.
    if (position >= state().testConfigList.size() - 1)
        return; // the end of the list: the caller ends the check
    update([&](auto& s) {
        s.checkedConfigNumber = position + 1;
        s.currentConfigCheckProgress = 0;
    });
}

// Checks the configurations from the stored position to the end of the list. A failure with one of
// them is logged and the loop goes on; a stop leaves through co_return without reaching endRun, as
// stopConfigCheck does that cleanup.
QCoro::Task<> SpeedtestCubit::runConfigCheck()
{
    if (isBusy())
        co_return;
    QPointer<SpeedtestCubit> self(this);
    const CheckWork work(this);
    auto run = std::make_shared<Run>();
    check_ = run;
    bool ended = false; // the run came to its end (not stopped on the way)
    try {
        update([&](auto& s) {
            s.isCheckConfigPaused = false;
            s.isConfigCheckError = false;
            s.isRunning = true;
        });

        const std::shared_ptr<SpeedtestRepository> results = deps_.results;
        // The position comes from the store, not from the state, so a check paused earlier resumes
        // there.
        const int start = co_await results->getCheckedConfigNumber();
        if (!self || run->stopped)
            co_return;
        update([&](auto& s) {
            s.checkedConfigNumber = start;
            if (start == 0)
                s.bestSpeed.reset(); // a new check: no download of it has been judged yet
        });
        // A separate update, because _getTotalProgress needs the position set by the one before.
        // Resuming at 2 of 4 starts the bar at 50.
        update([&](auto& s) { s.totalProgress = _getTotalProgress(0); });

        // A resumed check counts what was measured before the pause: if a speed is still known, it
        // ends as a success even when the remaining configurations all fail.
        bool anyCompleted = start > 0 && state().bestSpeed.has_value();
        for (int i = start; i < state().testConfigList.size(); ++i) {
            // Copied, because the list in the state may be replaced while the check waits for the
            // tunnel or the download.
            const ConfigModel config = state().testConfigList[i];
            try {
                const bool connected = co_await _setVpnConnection(config, run);
                if (!self || run->stopped)
                    co_return;
                if (connected) {
                    const bool completed = co_await _downloadFile(config, run);
                    anyCompleted = anyCompleted || completed;
                }
            } catch (const std::exception& e) {
                if (self && !run->stopped)
                    log_.error(QStringLiteral("speedtest_cubit runConfigCheck error: ") + errorText(e));
            }
            // Repeated after the try block, because an exception may also arrive after the run was
            // stopped, and the position must then not move.
            if (!self || run->stopped)
                co_return;
            _moveToNextConfig(i);
        }

        if (anyCompleted) {
            update([&](auto& s) { s.totalProgress = 100; });
            co_await saveConfigResults(true);
        } else {
            // Nothing could be measured: the failure form, and the next check starts afresh.
            showCheckFailure(0);
            storeResults();
            log_.error(QStringLiteral("speedtest_cubit runConfigCheck error: no configuration could be checked"));
        }
        ended = true;
    } catch (const std::exception& e) {
        if (self && !run->stopped) {
            showCheckFailure(std::nullopt);
            log_.error(QStringLiteral("speedtest_cubit runConfigCheck error: ") + errorText(e));
            ended = true;
        }
    }
    // A run that was paused or cancelled has been cleaned up by the stop.
    if (!self || !ended)
        co_return;
    // Marks the check as over. check_ still points to this run, and without the flag isBusy would
    // refuse all later runs.
    run->stopped = true;
    endRun();
}

// Without a position the current one is kept, so the next check can resume there; 0 makes it start
// over. The caller stores the result itself.
void SpeedtestCubit::showCheckFailure(std::optional<int> position)
{
    update([&](auto& s) {
        s.totalProgress = 0;
        s.currentConfigCheckProgress = 0;
        s.isConfigCheckError = true;
        if (position)
            s.checkedConfigNumber = *position;
    });
}

// Pause and cancel differ only in the total shown: 0 for a cancel, the share of the configurations
// already checked for a pause. The position is kept and stored in both cases.
QCoro::Task<> SpeedtestCubit::stopConfigCheck(bool isCancel)
{
    QPointer<SpeedtestCubit> self(this);
    const CheckWork work(this);
    // Comes before the update and the disconnect, so that the run gives up at its next check
    // instead of taking the lost connection for a failure.
    stopRun(check_);
    update([&](auto& s) {
        s.isCheckStopping = true;
        s.isCheckConfigPaused = true;
        s.totalProgress = isCancel ? 0 : _getTotalProgress(0);
        s.currentConfigCheckProgress = 0;
        s.isRunning = false;
    });
    if (state().shouldToggleVpn) {
        // Cleared before the wait, as in _disconnectVpn, so that no other path takes the tunnel
        // down a second time.
        setShouldToggleVpn(false);
        const std::shared_ptr<VpnCubit> vpn = deps_.vpn;
        co_await vpn->disconnect();
        if (!self)
            co_return;
    }
    storeResults();
}

// ---- reports --------------------------------------------------------------------------------

QString SpeedtestCubit::speedtestReport(const QString& url, const QString& server, const QString& user, double speed, int timeMs)
{
    // The speed always has two decimals: 48.5 is written as 48.50.
    return QStringLiteral("#SPEEDTEST_RESULT:") + kBreak + url + kBreak + QStringLiteral("platform: windows") + kBreak +
        QStringLiteral("server: ") + server + kBreak + QStringLiteral("user: ") + user + kBreak + QStringLiteral("speed: ") +
        QString::number(speed, 'f', 2) + QStringLiteral(" MBit/sec.") + kBreak + QStringLiteral("download time: ") +
        QString::number(timeMs) + QStringLiteral(" ms.");
}

QString SpeedtestCubit::configCheckReport(const QString& url, const QString& server, const QString& user,
                                          std::optional<double> bestSpeed, const std::optional<ConfigModel>& best)
{
    // Without a best configuration the last field stays empty. Hyphens and underscores turn into
    // blanks, so a-b_c is sent as a b c.
    QString config = best ? best->testName : QString();
    config.replace(QLatin1Char('-'), QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
    return QStringLiteral("#CONFIG_CHECK_RESULT:") + kBreak + url + kBreak + QStringLiteral("platform: windows") + kBreak +
        QStringLiteral("server: ") + server + kBreak + QStringLiteral("user: ") + user + kBreak + QStringLiteral("speed: ") +
        QString::number(bestSpeed.value_or(0.0), 'f', 2) + QStringLiteral(" MBit/sec.") + kBreak + QStringLiteral("config: ") + config;
}

// On failure the Telegram field is cleared and the error flag raised; the measured values stay in
// the state, so the report can be sent again.
QCoro::Task<> SpeedtestCubit::sendSpeedtestFeedback()
{
    QPointer<SpeedtestCubit> self(this);
    update([&](auto& s) { s.isSpeedtestError = false; });
    try {
        const QString text = speedtestReport(deps_.largeFileUrl, deps_.serverLocation ? deps_.serverLocation() : QString(),
                                             telegram_->text().trimmed(), state().downloadSpeed, state().downloadTimeMs);
        log_.debug(QStringLiteral("speedtest_cubit ") + oneLine(text));
        co_await deps_.sendReport(text, state().isAddLogs);
        if (self)
            resetState();
    } catch (const std::exception& e) {
        if (self) {
            telegram_->clear();
            update([&](auto& s) { s.isSpeedtestError = true; });
            log_.error(QStringLiteral("speedtest_cubit sendSpeedtestFeedback error: ") + errorText(e));
        }
    }
}

QCoro::Task<> SpeedtestCubit::sendConfigFeedback()
{
    QPointer<SpeedtestCubit> self(this);
    update([&](auto& s) { s.isConfigCheckError = false; });
    try {
        QString user = telegram_->text().trimmed();
        // Without a Telegram name the report carries a prefix of the user ID instead. Fetching it
        // is a wait, so the cubit is checked again before its members are used.
        if (user.isEmpty()) {
            const QString userId = co_await deps_.getUserId();
            if (!self)
                co_return;
            user = Logger::userIdPrefix(userId);
        }
        const QString text = configCheckReport(deps_.smallFileUrl, deps_.serverLocation ? deps_.serverLocation() : QString(), user,
                                               state().bestSpeed, state().bestConfig);
        log_.debug(QStringLiteral("speedtest_cubit ") + oneLine(text));
        co_await deps_.sendReport(text, state().isAddLogs);
        if (self)
            resetState();
    } catch (const std::exception& e) {
        // Unlike the speed-test report, a failure here keeps the text in the Telegram field.
        if (self) {
            update([&](auto& s) { s.isConfigCheckError = true; });
            log_.error(QStringLiteral("speedtest_cubit sendConfigFeedback error: ") + errorText(e));
        }
    }
}

// ---- popups ---------------------------------------------------------------------------------

void SpeedtestCubit::openSpeedtestCheck()
{
    openCheckPopup(deps_.speedtestPopup, QStringLiteral("openSpeedtestCheck"), QStringLiteral("the speed-test popup"), true);
}

void SpeedtestCubit::openConfigCheckPopup()
{
    openCheckPopup(deps_.configCheckPopup, QStringLiteral("openConfigCheckPopup"), QStringLiteral("the configuration-check popup"),
                   false);
}

// Both checks close the settings pane first and open a popup the user cannot dismiss.
void SpeedtestCubit::openCheckPopup(const std::function<QWidget*(SpeedtestCubit&)>& make, const QString& method, const QString& what,
                                    bool fullScreen)
{
    // Done before the two checks below, so the settings pane closes even when no popup can be
    // opened.
    if (deps_.panes)
        deps_.panes->resetSettingsWidget();
    if (!make) {
        log_.error(QStringLiteral("speedtest_cubit %1 error: %2 is not part of this build").arg(method, what));
        return;
    }
    if (!deps_.openPopup) {
        log_.error(QStringLiteral("speedtest_cubit %1 error: no popup host").arg(method));
        return;
    }
    PopupOptions options;
    options.isDismissible = false;
    options.isFullScreen = fullScreen;
    // The popup's widget is created only here, once a host is known to exist, so none is left
    // without an owner by the early returns.
    runDetached(deps_.openPopup(make(*this), options), QStringLiteral("speedtest_cubit ") + method);
}
