/*
 * Keeps one running instance per runtime folder with a file lock and a local socket. claim()
 * decides by the lock alone; a primary then calls listen(), and accept() checks each peer and its
 * request before activationRequested is emitted. A secondary calls activatePrimary(), which uses
 * plain system calls and so needs no event loop.
 */
#include "host/single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr char kRequest[] = "activate\n";
// The terminating null is left out, so 9 bytes travel: eight letters and the newline.
constexpr qint64 kRequestSize = sizeof kRequest - 1;

QString lockPath(const QString& folder) { return QDir(folder).filePath(QStringLiteral("zanto-vpn-desktop.lock")); }
QString socketPath(const QString& folder) { return QDir(folder).filePath(QStringLiteral("zanto-vpn-desktop.socket")); }

// The kernel supplies these credentials, so the peer cannot choose the uid it is compared by. A
// failed query counts as another user.
bool peerIsThisUser(qintptr fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

} // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent) : QObject(parent), folder_(std::move(folder)) {}

SingleInstance::~SingleInstance()
{
    // Closing the descriptor also drops the flock lock.
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

QString SingleInstance::runtimeFolder()
{
    // Qt checks that the folder is the user's own and closed to others (and makes one when the
    // session has none).
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

SingleInstance::Claim SingleInstance::claim()
{
    if (folder_.isEmpty())
        return Claim::unguarded;
    const QByteArray path = QFile::encodeName(lockPath(folder_));
    // O_CLOEXEC matters for the lock: a program started from here would otherwise inherit the
    // descriptor and could keep the lock held after this process ends. O_NOFOLLOW makes the open
    // fail if the name is a symbolic link.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Claim::unguarded;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved first because close() may overwrite it.
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Claim::secondary : Claim::unguarded;
    }
    lockFd_ = fd;
    return Claim::primary;
}

bool SingleInstance::listen()
{
    if (lockFd_ < 0 || server_)
        return false;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // The lock is ours, so a socket file left there belongs to an earlier run that has ended.
    const QString path = socketPath(folder_);
    QLocalServer::removeServer(path);
    if (!server_->listen(path))
        return false;
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // The request is read whole or refused: nothing else is ever taken from the peer.
            if (socket->bytesAvailable() < kRequestSize)
                return;
            // Asking for one byte more than the request exposes a longer message: 10 bytes read
            // never equal the 9 expected.
            const QByteArray request = socket->read(kRequestSize + 1);
            socket->disconnectFromServer();
            if (request == QByteArray(kRequest, kRequestSize))
                Q_EMIT activationRequested();
        });
    }
}

bool SingleInstance::activatePrimary() const
{
    const QByteArray path = QFile::encodeName(socketPath(folder_));
    sockaddr_un address{};
    // Equality is refused too, which leaves room for the terminating null that the zeroed address
    // already holds.
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool sent = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    for (qint64 done = 0; sent && done < kRequestSize;) {
        const ssize_t n = ::write(fd, kRequest + done, size_t(kRequestSize - done));
        if (n < 0 && errno == EINTR)
            continue;
        // An error makes sent false, which ends the loop before the reduced count is used again.
        sent = n > 0;
        done += n;
    }
    ::close(fd);
    return sent;
}
