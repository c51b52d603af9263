#pragma once
// V2rayDesktop: the one tunnel-core process of the program.
//
// It writes config.json into the program folder's owner-only folder (privateFolderOf; the core's
// log xray.log goes there too), starts <program folder>/xray[.exe] with
// `run -c <owner-only folder>/config.json --disable-color` (no shell) in the owner-only folder as
// its working folder, records its pid in
// <owner-only folder>/xray.pid, watches its exit and its output line by line, stops it on request or
// when standard error shows a fatal line, arms the kill switch when the core ends without the
// user asking (and the setting given with the start was on), re-attaches at start-up to a core
// that an earlier run left running, and removes stale tunnel adapters.
//
// Kill switch: arming counts the block as in place (isKillSwitchArmed) once one of its commands
// has run, since any rule may have been added then (a command that could not be started added
// nothing), and reports killSwitch(true) only when the outgoing rule's add succeeded: only then
// is traffic blocked. Any failed step gives the error "[killswitch] Ошибка активации: <failed
// steps>" instead of the log "[killswitch] Активен"; a command that cannot be started or outlives
// its limit also ends the sequence. Lifting reports killSwitch(false) and ends the armed count
// only when afterwards no rule is, or may still be, present and IPv6 is on again, and gives
// "[killswitch] Ошибка сброса: ..." for any failed step; otherwise the block stays counted, so
// the next lift and the next connect try again. IPv6 turned off by a block is remembered in
// <program folder>/killswitch_ipv6_off until a lift has turned it on, across runs. At start-up
// checkKillSwitchLeftover() reports killSwitch(true), and counts the block as armed, when rules
// of an earlier run are there; when only IPv6 was left off it lifts the block at once.
//
// Stale adapters: only adapters whose whole name is tun<digits>, and none while a core of ours is
// running (held, or a live core named by xray.pid, which a re-attach will take over together
// with its adapter).
//
// It never throws to its owner for stops, kill-switch or adapter steps; it reports through four
// callbacks, all called on the UI thread:
//   status(pid)   a core has started (its pid), or the core has ended (none). One start gives one
//                 pid report; one stop of a core gives one "none" report, however many triggers
//                 (a fatal line, then the exit) saw it end. The exit of a core that a newer core
//                 has replaced is logged and otherwise ignored; an end whose handling (the
//                 kill-switch arming) outlasts the start of a newer core reports no "none".
//   log(text)     a line for the application log ("[sing-box] ..." for core output)
//   error(text)   a failure of the engine's own steps
//   killSwitch(b) the kill switch was armed (true) or lifted (false)
//
// startV2Ray fails to its caller only when the owner-only folder cannot be made, config.json
// cannot be written or the core cannot be started; a pid file that cannot be written is logged
// and the core stays held and controlled.
// A pid from xray.pid is used only after CoreProcessControl has confirmed that its process is the
// tunnel core and started before the file was written, both for the re-attach and for the kill.
// The file is deleted when the core it names has ended: at the exit of a core of this run, at the
// stop of a re-attached one, and whenever it is read and names no running core.

#include "core_output.h"
#include "core_process_control.h"
#include "pid_file.h"
#include "tunnel_ports.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QProcess;

class V2rayDesktop : public QObject {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(std::optional<qint64> pid)> status;
        std::function<void(const QString&)> log;
        std::function<void(const QString&)> error;
        std::function<void(bool blocked)> killSwitch;
    };
    struct Ports {
        std::shared_ptr<CoreProcessControl> processes;
        std::shared_ptr<KillSwitchPort> killSwitch;
        std::shared_ptr<TunnelAdapterPort> adapters;
    };

    V2rayDesktop(Callbacks callbacks, QString programFolder, Ports ports, QObject* parent = nullptr);
    ~V2rayDesktop() override;

    // Records the kill-switch setting, then starts a core unless one is held already.
    [[nodiscard]] QCoro::Task<> startV2Ray(QString config, bool isKillSwitchEnabled);
    // The user's stop (also used for restarts): the status report follows when the exit is seen.
    [[nodiscard]] QCoro::Task<> stopV2Ray();
    // The stop after the held core ended or failed.
    [[nodiscard]] QCoro::Task<> stopOnError();
    // At start-up: a held core, or a live core of an earlier run named by xray.pid.
    [[nodiscard]] QCoro::Task<bool> checkIsXRayConnected();
    // Ends the held core as if it had failed (developer tools).
    void imitateConnectionError();
    [[nodiscard]] QCoro::Task<> resetKillSwitch();
    // At start-up: a block left by an earlier run (its rules still exist) is reported as armed.
    [[nodiscard]] QCoro::Task<> checkKillSwitchLeftover();
    [[nodiscard]] QCoro::Task<> removeInterfaces();
    [[nodiscard]] QCoro::Task<QString> getXRayPath();

    // A rule of the block may be in place: the next connect and the exit lift it.
    bool isKillSwitchArmed() const { return killSwitchArmed_; }
    bool holdsCore() const;
    std::optional<qint64> corePid() const;
    bool isRestored() const { return restored_.has_value(); }

    QString executablePath() const;
    QString filesFolder() const; // the owner-only folder of config.json, xray.log and xray.pid
    QString configPath() const;
    QString pidFilePath() const;
    QString ipv6MarkerPath() const;

    // The platform's ports for a program folder: the core's processes, netsh through tools, and
    // the adapters through the plugin library loaded in this process.
    static Ports desktopPorts(const SystemTools& tools, const QString& programFolder);

    static inline const QString kRuleNamePrefix = QStringLiteral("KillSwitch");
    static inline const QString kPidFileName = QStringLiteral("xray.pid");
    static inline const QString kConfigFileName = QStringLiteral("config.json");
    static inline const QString kIpv6MarkerFileName = QStringLiteral("killswitch_ipv6_off");

private:
    struct CoreRun;

    [[nodiscard]] QCoro::Task<> _runXRay(QString config);
    void _handleXrayStart(const std::shared_ptr<CoreRun>& run);
    void onOutput(const std::shared_ptr<CoreRun>& run, bool isError);
    void onExit(const std::shared_ptr<CoreRun>& run);
    void logLines(const QStringList& lines, const std::shared_ptr<CoreRun>& run, bool isError);
    [[nodiscard]] QCoro::Task<> stopOnErrorFor(std::shared_ptr<CoreRun> run);
    [[nodiscard]] QCoro::Task<bool> _stopXRay();
    bool _stopMainXRayProcess();
    [[nodiscard]] QCoro::Task<bool> _stopRestoredXRayProcess();
    [[nodiscard]] QCoro::Task<> _triggerKillSwitch();
    void rememberIpv6Off(bool off);
    [[nodiscard]] QCoro::Task<QStringList> _getTunInterfaces();
    [[nodiscard]] QCoro::Task<std::optional<qint64>> liveCorePid();
    // The record of xray.pid when it names a running core; a record that names none is deleted.
    [[nodiscard]] QCoro::Task<std::optional<PidRecord>> recordedLiveCore();
    static QDateTime latestStartOf(const PidRecord& record);
    void forgetPidFileOf(const std::shared_ptr<CoreRun>& run);
    void forget(const std::shared_ptr<CoreRun>& run);

    void reportStatus(std::optional<qint64> pid);
    void reportLog(const QString& text);
    void reportError(const QString& text);

    Callbacks callbacks_;
    QString programFolder_;
    Ports ports_;

    std::shared_ptr<CoreRun> current_;           // the held core
    std::vector<std::shared_ptr<CoreRun>> runs_; // every core of this run until its exit is seen
    quint64 generation_ = 0;                     // of the latest start
    bool isStoppedByUser_ = false;
    bool isKillSwitchEnabled_ = false;
    bool killSwitchArmed_ = false;
    std::optional<PidRecord> restored_;
};
