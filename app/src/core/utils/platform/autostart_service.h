#pragma once
// Starting the client when the user logs on, one interface with a side per platform. Every
// operation completes with the state that holds afterwards, found by asking the system again,
// so a write that did not take effect never reads as done. Failures to run the system's tools or
// to write the entry are thrown to the caller.
//
// Windows (LogonTaskAutostart): the client requires administrator rights, and Windows does not
// start such a program from a Run key at logon, so it registers a scheduled logon task that runs
// with the highest privileges, through SystemTools:
//   query    schtasks /Query /TN <name>
//   enable   schtasks /Create /TN <name> /TR "<exe path>" /SC ONLOGON /RL HIGHEST /F
//   disable  schtasks /Delete /TN <name> /F
// each followed by the query; the task exists exactly when the query ends with exit code 0.
//
// Linux (XdgAutostart): the XDG autostart entry <config folder>/autostart/<file>.desktop, written
// atomically, with the executable path quoted and escaped as desktop entries require; removed on
// disable. Enabled exactly when the file exists.

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>

class SystemTools;

class AutostartPort {
public:
    virtual ~AutostartPort() = default;
    [[nodiscard]] virtual QCoro::Task<bool> isEnabled() = 0;
    [[nodiscard]] virtual QCoro::Task<bool> enable() = 0;
    [[nodiscard]] virtual QCoro::Task<bool> disable() = 0;
};

class LogonTaskAutostart : public AutostartPort {
public:
    LogonTaskAutostart(std::shared_ptr<SystemTools> tools, QString taskName, QString executablePath);

    [[nodiscard]] QCoro::Task<bool> isEnabled() override;
    [[nodiscard]] QCoro::Task<bool> enable() override;
    [[nodiscard]] QCoro::Task<bool> disable() override;

private:
    std::shared_ptr<SystemTools> tools_;
    QString taskName_;
    QString executablePath_;
};

class XdgAutostart : public AutostartPort {
public:
    // autostartFolder: the folder of the entry, e.g. ~/.config/autostart.
    XdgAutostart(QString autostartFolder, QString fileName, QString productName, QString executablePath);

    [[nodiscard]] QCoro::Task<bool> isEnabled() override;
    [[nodiscard]] QCoro::Task<bool> enable() override;
    [[nodiscard]] QCoro::Task<bool> disable() override;

    QString entryPath() const;
    // The entry's text; throws Exception for a path with a control character (it would break
    // the entry's lines).
    static QByteArray entryText(const QString& productName, const QString& executablePath);
    // $XDG_CONFIG_HOME/autostart, else ~/.config/autostart.
    static QString userAutostartFolder();

private:
    QString folder_;
    QString fileName_;
    QString productName_;
    QString executablePath_;
};

// The product name the entry and the task carry.
inline const QString kAutostartName = QStringLiteral("Zanto VPN");

// This platform's side for the running executable (autostart_service_win32.cpp / _posix.cpp).
std::shared_ptr<AutostartPort> systemAutostart(std::shared_ptr<SystemTools> tools);
