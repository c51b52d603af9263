#include "v2ray_desktop.h"

#include "pid_file.h"
#include "plugin_tunnel_adapters.h"

#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/owner_only.h"
#include "foundation/core/timings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include "foundation/process/system_tools.h"

struct V2rayDesktop::CoreRun {
    QProcess* process = nullptr; // child of the engine; deleted once its exit has been handled
    quint64 generation = 0;
    CoreOutputLines out;
    CoreOutputLines err;
    qint64 pid = 0;              // known once it has started
    bool stopReported = false;   // the one "none" report of this core has been given
    bool exited = false;
};

V2rayDesktop::V2rayDesktop(Callbacks callbacks, QString programFolder, Ports ports, QObject* parent)
    : QObject(parent), callbacks_(std::move(callbacks)), programFolder_(std::move(programFolder)), ports_(std::move(ports))
{
}

V2rayDesktop::~V2rayDesktop()
{
    // A core of this run never outlives its engine.
    for (const auto& run : runs_) {
        if (!run->process)
            continue;
        run->process->disconnect(this);
        if (run->process->state() != QProcess::NotRunning) {
            run->process->kill();
            run->process->waitForFinished(int(timings().killedProcessExit.count()));
        }
    }
}

QString V2rayDesktop::executablePath() const { return QDir(programFolder_).filePath(coreExecutableName()); }
QString V2rayDesktop::filesFolder() const { return privateFolderOf(programFolder_); }
QString V2rayDesktop::configPath() const { return QDir(filesFolder()).filePath(kConfigFileName); }
QString V2rayDesktop::pidFilePath() const { return QDir(filesFolder()).filePath(kPidFileName); }
QString V2rayDesktop::ipv6MarkerPath() const { return QDir(programFolder_).filePath(kIpv6MarkerFileName); }

bool V2rayDesktop::holdsCore() const { return current_ != nullptr; }

std::optional<qint64> V2rayDesktop::corePid() const
{
    if (!current_ || !current_->process)
        return std::nullopt;
    return current_->process->processId();
}

QCoro::Task<QString> V2rayDesktop::getXRayPath()
{
    // A copy: QCoro 0.8 moves from a non-const lvalue given to co_return.
    co_return QString(programFolder_);
}

void V2rayDesktop::reportStatus(std::optional<qint64> pid)
{
    if (callbacks_.status)
        callbacks_.status(pid);
}

void V2rayDesktop::reportLog(const QString& text)
{
    if (callbacks_.log)
        callbacks_.log(text);
}

void V2rayDesktop::reportError(const QString& text)
{
    if (callbacks_.error)
        callbacks_.error(text);
}

QCoro::Task<> V2rayDesktop::startV2Ray(QString config, bool isKillSwitchEnabled)
{
    isKillSwitchEnabled_ = isKillSwitchEnabled;
    co_await _runXRay(std::move(config));
}

QCoro::Task<> V2rayDesktop::_runXRay(QString config)
{
    if (current_)
        co_return;
    const QString folder = co_await getXRayPath();

    // The configuration holds the server's keys, and the core writes its log beside it: the
    // folder is owner-only before anything is written into it, so every file made there (the
    // save's temporary copy, the log the core creates, the pid file) is born owner-only.
    QString why;
    if (!makeOwnerOnlyFolder(filesFolder(), &why))
        throw Exception(QStringLiteral("the folder of %1 cannot be made owner-only: %2").arg(kConfigFileName, why));
    const QString configFile = configPath();
    QSaveFile file(configFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0 || !file.commit() || !restrictToOwner(configFile, &why))
        throw Exception(QStringLiteral("%1 could not be written: %2").arg(kConfigFileName, why.isEmpty() ? file.errorString() : why));

    auto run = std::make_shared<CoreRun>();
    run->process = new QProcess(this);
    run->process->setProgram(QDir(folder).filePath(coreExecutableName()));
    run->process->setArguments({QStringLiteral("run"), QStringLiteral("-c"), configFile, QStringLiteral("--disable-color")});
    run->process->setProcessChannelMode(QProcess::SeparateChannels);
    run->process->setStandardInputFile(QProcess::nullDevice());
    // Not the folder the program was started from: whatever the elevated core resolves by a
    // relative path (its data files among them) comes from the owner-only folder.
    run->process->setWorkingDirectory(filesFolder());
    if (ports_.processes)
        ports_.processes->prepareLaunch(*run->process);

    const std::weak_ptr<CoreRun> weak = run;
    connect(run->process, &QProcess::readyReadStandardOutput, this, [this, weak] {
        if (auto r = weak.lock())
            onOutput(r, false);
    });
    connect(run->process, &QProcess::readyReadStandardError, this, [this, weak] {
        if (auto r = weak.lock())
            onOutput(r, true);
    });
    connect(run->process, &QProcess::finished, this, [this, weak] {
        if (auto r = weak.lock())
            onExit(r);
    });

    // A new core: the previous stop's "by the user" no longer applies, and any exit still to come
    // from an older core belongs to a past generation.
    isStoppedByUser_ = false;
    run->generation = ++generation_;
    current_ = run;
    runs_.push_back(run);

    QPointer<V2rayDesktop> self(this);
    run->process->start();
    const bool started = co_await awaitProcessStart(*run->process);
    if (!self)
        co_return;
    if (!started) {
        const QString reason = run->process->errorString();
        if (current_ == run)
            current_.reset();
        forget(run);
        throw Exception(QStringLiteral("%1 could not be started: %2").arg(coreExecutableName(), reason));
    }
    _handleXrayStart(run);
}

void V2rayDesktop::_handleXrayStart(const std::shared_ptr<CoreRun>& run)
{
    if (current_ != run || run->stopReported)
        return; // it ended before its start could be reported
    const qint64 pid = run->process->processId();
    run->pid = pid;
    try {
        writePidFile(pidFilePath(), pid);
    } catch (const std::exception& e) {
        // The core is held all the same: it is stopped on disconnect and ends with the program.
        reportLog(QStringLiteral("Ошибка записи pid файла: ") + errorText(e));
    }
    reportStatus(pid);
}

void V2rayDesktop::onOutput(const std::shared_ptr<CoreRun>& run, bool isError)
{
    const QByteArray chunk = isError ? run->process->readAllStandardError() : run->process->readAllStandardOutput();
    logLines((isError ? run->err : run->out).feed(chunk), run, isError);
}

void V2rayDesktop::logLines(const QStringList& lines, const std::shared_ptr<CoreRun>& run, bool isError)
{
    bool fatal = false;
    for (const QString& line : lines) {
        reportLog(QStringLiteral("[sing-box] ") + line);
        fatal = fatal || (isError && isFatalCoreLine(line));
    }
    if (fatal)
        spawn([this, run] { return stopOnErrorFor(run); }, QStringLiteral("v2ray_desktop stopOnError"));
}

void V2rayDesktop::onExit(const std::shared_ptr<CoreRun>& run)
{
    if (run->exited)
        return;
    run->exited = true;
    logLines(run->out.feed(run->process->readAllStandardOutput()) + run->out.finish(), run, false);
    logLines(run->err.feed(run->process->readAllStandardError()) + run->err.finish(), run, true);
    reportLog(QStringLiteral("[sing-box] Процесс завершён с кодом: %1").arg(run->process->exitCode()));
    forgetPidFileOf(run);
    spawn([this, run] { return stopOnErrorFor(run); }, QStringLiteral("v2ray_desktop stopOnError"));
    forget(run);
}

void V2rayDesktop::forgetPidFileOf(const std::shared_ptr<CoreRun>& run)
{
    // The file names the core that has just ended, unless a newer core has written its own (or,
    // with a reused pid, is the very process it names).
    if (run->pid <= 0 || (current_ && current_ != run && current_->pid == run->pid))
        return;
    try {
        removePidFileOf(pidFilePath(), run->pid);
    } catch (const std::exception& e) {
        reportLog(QStringLiteral("v2ray_desktop pid file error: ") + errorText(e));
    }
}

void V2rayDesktop::forget(const std::shared_ptr<CoreRun>& run)
{
    std::erase(runs_, run);
    if (run->process) {
        run->process->disconnect(this);
        run->process->deleteLater();
        run->process = nullptr;
    }
}

QCoro::Task<> V2rayDesktop::stopOnError()
{
    co_await stopOnErrorFor(current_);
}

QCoro::Task<> V2rayDesktop::stopOnErrorFor(std::shared_ptr<CoreRun> run)
{
    if (run) {
        if (run->generation != generation_ || run->stopReported)
            co_return; // replaced by a newer core, or its end has been handled already
        run->stopReported = true;
    }
    QPointer<V2rayDesktop> self(this);
    co_await _stopXRay();
    if (!self)
        co_return;
    if (isKillSwitchEnabled_ && !isStoppedByUser_) {
        co_await _triggerKillSwitch();
        if (!self)
            co_return;
    }
    // A core started while this end was handled has its own stop flag and status: the end of an
    // older core reports nothing on it.
    if (run && run->generation != generation_)
        co_return;
    isStoppedByUser_ = false;
    reportStatus(std::nullopt);
}

QCoro::Task<> V2rayDesktop::stopV2Ray()
{
    isStoppedByUser_ = true;
    QPointer<V2rayDesktop> self(this);
    const bool heldStopped = _stopMainXRayProcess();
    const bool restoredStopped = co_await _stopRestoredXRayProcess();
    if (!self)
        co_return;
    // A held core reports its end through its exit; a re-attached one has no exit to watch.
    if (restoredStopped && !heldStopped)
        reportStatus(std::nullopt);
}

QCoro::Task<bool> V2rayDesktop::_stopXRay()
{
    const bool heldStopped = _stopMainXRayProcess();
    const bool restoredStopped = co_await _stopRestoredXRayProcess();
    co_return heldStopped || restoredStopped;
}

bool V2rayDesktop::_stopMainXRayProcess()
{
    if (!current_)
        return false;
    std::shared_ptr<CoreRun> run = std::move(current_);
    current_.reset();
    try {
        if (run->process && run->process->state() != QProcess::NotRunning)
            run->process->kill();
    } catch (const std::exception& e) {
        current_ = run;
        reportError(QStringLiteral("Ошибка остановки xray: ") + errorText(e));
        return false;
    }
    return true;
}

QCoro::Task<bool> V2rayDesktop::_stopRestoredXRayProcess()
{
    if (!restored_)
        co_return false;
    const PidRecord record = *restored_;
    QPointer<V2rayDesktop> self(this);
    try {
        // The pid was checked at the re-attach; check again, it may have been reused since.
        bool isCore = false;
        if (ports_.processes)
            isCore = co_await ports_.processes->isTunnelCore(record.pid, latestStartOf(record));
        if (isCore)
            co_await ports_.processes->kill(record.pid, latestStartOf(record));
        if (!self)
            co_return false;
        removePidFileOf(pidFilePath(), record.pid);
        restored_.reset();
        co_return true;
    } catch (const std::exception& e) {
        if (self) {
            reportLog(QStringLiteral("Ошибка удаления pid файла"));
            reportLog(QStringLiteral("v2ray_desktop _stopRestoredXRayProcess error: ") + errorText(e));
        }
        co_return false;
    }
}

QCoro::Task<bool> V2rayDesktop::checkIsXRayConnected()
{
    if (current_)
        co_return true;
    QPointer<V2rayDesktop> self(this);
    const std::optional<PidRecord> record = co_await recordedLiveCore();
    if (!self)
        co_return false;
    restored_ = record;
    co_return record.has_value();
}

QDateTime V2rayDesktop::latestStartOf(const PidRecord& record)
{
    return record.writtenAt.addMSecs(kPidFileClockSlack.count());
}

QCoro::Task<std::optional<PidRecord>> V2rayDesktop::recordedLiveCore()
{
    const std::optional<PidRecord> record = readPidRecord(pidFilePath());
    if (!record || !ports_.processes)
        co_return std::nullopt;
    QPointer<V2rayDesktop> self(this);
    bool isCore = false;
    try {
        isCore = co_await ports_.processes->isTunnelCore(record->pid, latestStartOf(*record));
    } catch (...) {
        isCore = false;
    }
    if (!self || isCore)
        co_return isCore ? record : std::nullopt;
    // The core the file names has ended: a later start must not find its number again.
    try {
        removePidFileOf(pidFilePath(), record->pid);
    } catch (const std::exception& e) {
        reportLog(QStringLiteral("v2ray_desktop pid file error: ") + errorText(e));
    }
    co_return std::nullopt;
}

void V2rayDesktop::imitateConnectionError()
{
    if (current_ && current_->process && current_->process->state() != QProcess::NotRunning)
        current_->process->kill();
}

QCoro::Task<> V2rayDesktop::_triggerKillSwitch()
{
    QPointer<V2rayDesktop> self(this);
    if (!ports_.killSwitch) {
        reportError(QStringLiteral("[killswitch] Ошибка активации: no kill switch"));
        co_return;
    }
    const quint64 endedGeneration = generation_;
    const KillSwitchResult result = co_await ports_.killSwitch->block(kRuleNamePrefix);
    if (!self)
        co_return;
    // Once a command has run, a rule may be in place whatever it reported; one that could not be
    // started added nothing.
    if (result.started)
        killSwitchArmed_ = true;
    if (result.ipv6Off)
        rememberIpv6Off(true);
    // The user connected again while the rules went in: the lift of that connect may have run
    // before the last rule was added, and the new core's traffic must flow.
    if (generation_ != endedGeneration && current_ && !current_->stopReported) {
        if (killSwitchArmed_)
            co_await resetKillSwitch();
        co_return;
    }
    if (result.failures.isEmpty())
        reportLog(QStringLiteral("[killswitch] Активен"));
    if (result.outgoingBlocked && callbacks_.killSwitch)
        callbacks_.killSwitch(true);
    if (!result.failures.isEmpty())
        reportError(QStringLiteral("[killswitch] Ошибка активации: ") + result.failures.join(QStringLiteral("; ")));
}

QCoro::Task<> V2rayDesktop::resetKillSwitch()
{
    QPointer<V2rayDesktop> self(this);
    if (!ports_.killSwitch) {
        reportError(QStringLiteral("[killswitch] Ошибка сброса: no kill switch"));
        co_return;
    }
    const KillSwitchResult result = co_await ports_.killSwitch->unblock(kRuleNamePrefix);
    if (!self)
        co_return;
    if (result.failures.isEmpty())
        reportLog(QStringLiteral("[killswitch] Неактивен"));
    if (!result.ipv6Off)
        rememberIpv6Off(false);
    // Lifted only once no rule is left and IPv6 is back on.
    if (!result.rulesPresent && !result.ipv6Off) {
        killSwitchArmed_ = false;
        if (callbacks_.killSwitch)
            callbacks_.killSwitch(false);
    }
    if (!result.failures.isEmpty())
        reportError(QStringLiteral("[killswitch] Ошибка сброса: ") + result.failures.join(QStringLiteral("; ")));
}

QCoro::Task<> V2rayDesktop::checkKillSwitchLeftover()
{
    QPointer<V2rayDesktop> self(this);
    // IPv6 that an earlier run turned off and could not turn on again: the block is still there.
    const bool ipv6Off = QFileInfo::exists(ipv6MarkerPath());
    if (ipv6Off)
        killSwitchArmed_ = true;
    try {
        if (!ports_.killSwitch)
            throw Exception(QStringLiteral("no kill switch"));
        const bool blocked = co_await ports_.killSwitch->isBlocked(kRuleNamePrefix);
        if (!self)
            co_return;
        if (blocked) {
            killSwitchArmed_ = true;
            reportLog(QStringLiteral("[killswitch] Активен"));
            if (callbacks_.killSwitch)
                callbacks_.killSwitch(true);
            co_return;
        }
    } catch (const std::exception& e) {
        // Not knowing is no block to show; the next lift still runs when one is armed.
        if (self)
            reportLog(QStringLiteral("v2ray_desktop checkKillSwitchLeftover error: ") + errorText(e));
        co_return;
    }
    // No rule blocks traffic: IPv6 is turned on again now rather than at the next connect.
    if (ipv6Off)
        co_await resetKillSwitch();
}

void V2rayDesktop::rememberIpv6Off(bool off)
{
    const QString path = ipv6MarkerPath();
    if (off == QFileInfo::exists(path))
        return;
    QFile marker(path);
    const bool done = off ? marker.open(QIODevice::WriteOnly) : marker.remove();
    if (!done)
        reportLog(QStringLiteral("v2ray_desktop rememberIpv6Off error: %1: %2").arg(kIpv6MarkerFileName, marker.errorString()));
}

QCoro::Task<std::optional<qint64>> V2rayDesktop::liveCorePid()
{
    if (const std::optional<qint64> held = corePid())
        co_return held;
    const std::optional<PidRecord> record = co_await recordedLiveCore();
    co_return record ? std::optional<qint64>(record->pid) : std::nullopt;
}

QCoro::Task<QStringList> V2rayDesktop::_getTunInterfaces()
{
    static const QRegularExpression tunName(QRegularExpression::anchoredPattern(QStringLiteral("tun[0-9]+")));
    QStringList guids;
    try {
        if (!ports_.adapters)
            throw Exception(QStringLiteral("no tunnel adapters"));
        const QList<TunnelAdapter> adapters = co_await ports_.adapters->list();
        for (const TunnelAdapter& adapter : adapters)
            if (tunName.match(adapter.name).hasMatch())
                guids << adapter.guid;
    } catch (const std::exception& e) {
        guids.clear();
        reportLog(QStringLiteral("v2ray_desktop _getTunInterfaces error: ") + errorText(e));
    }
    co_return guids;
}

QCoro::Task<> V2rayDesktop::removeInterfaces()
{
    QPointer<V2rayDesktop> self(this);
    if (const std::optional<qint64> pid = co_await liveCorePid()) {
        if (self)
            reportLog(QStringLiteral("v2ray_desktop removeInterfaces: the tunnel core %1 is running, its adapter stays").arg(*pid));
        co_return;
    }
    if (!self)
        co_return;
    const QStringList guids = co_await _getTunInterfaces();
    for (const QString& guid : guids) {
        if (!self)
            co_return;
        QString failure;
        try {
            if (!co_await ports_.adapters->remove(QStringLiteral("SWD\\WINTUN\\") + guid))
                failure = QStringLiteral("removeInterface answered false");
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
        if (self && !failure.isEmpty())
            reportError(QStringLiteral("Ошибка удаления интерфейса %1: %2").arg(guid, failure));
    }
}

V2rayDesktop::Ports V2rayDesktop::desktopPorts(const SystemTools& tools, const QString& programFolder)
{
    return Ports{defaultCoreProcessControl(tools, QDir(programFolder).filePath(coreExecutableName())), netshKillSwitch(tools),
                 pluginTunnelAdapters(processAdapterSymbols)};
}
