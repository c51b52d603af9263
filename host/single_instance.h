#pragma once
// One running program per user, on POSIX systems: the first start holds an exclusive lock on
// "zanto-vpn-desktop.lock" in the user's runtime folder for the life of its process (the system
// drops it when the process ends, however it ends) and listens on "zanto-vpn-desktop.socket"
// beside it. A later start finds the lock taken, connects, sends the activation request and
// ends; the request carries nothing else, so the later start's arguments reach no one.
//
// The primary answers only a peer of its own user (the folder is the user's own, and the peer's
// credentials are checked) that sends exactly the request.

#include <QObject>
#include <QString>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        primary,   // this process holds the lock
        secondary, // another process holds it
        unguarded, // the lock could not be taken for another reason: run without the guarantee
    };

    // folder: the user's runtime folder (runtimeFolder() in the program).
    explicit SingleInstance(QString folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The user's runtime folder; empty when the system has none. Usable before the application object.
    static QString runtimeFolder();

    // Takes the lock. Usable before the application object exists.
    Claim claim();
    // After claim() gave primary, with the application object: listen for activation requests.
    bool listen();
    // As a second start: asks the primary to bring its window forward. False when no primary
    // accepts the request (it may still be starting, or the lock is held by something else).
    bool activatePrimary() const;

Q_SIGNALS:
    void activationRequested();

private:
    void accept();

    QString folder_;
    int lockFd_ = -1;
    QLocalServer* server_ = nullptr;
};
