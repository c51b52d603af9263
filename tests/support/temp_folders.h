#pragma once
// A fresh program folder, working directory, preference and runtime location for one test.

#include "foundation/core/owner_only.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// The permission bits of a path (POSIX), -1 when it does not exist.
inline int posixMode(const QString& path)
{
    struct stat s {};
    return ::stat(QFile::encodeName(path).constData(), &s) == 0 ? int(s.st_mode & 07777) : -1;
}

// A file of the program folder's owner-only folder, as a name relative to the program folder.
inline QString privateName(const QString& name) { return kPrivateFolderName + QLatin1Char('/') + name; }

// A folder made append-only for the guard's life: files can still be made inside it, but its
// access can no longer be changed, even by root. ok() is false where the file system or the
// rights do not allow the flag (tests then skip).
class AppendOnlyFolder {
public:
    explicit AppendOnlyFolder(const QString& path) : path_(path)
    {
        QDir().mkpath(path);
        ok_ = setFlag(true);
    }
    ~AppendOnlyFolder()
    {
        if (ok_)
            setFlag(false);
    }
    AppendOnlyFolder(const AppendOnlyFolder&) = delete;
    AppendOnlyFolder& operator=(const AppendOnlyFolder&) = delete;
    bool ok() const { return ok_; }

private:
    bool setFlag(bool on) const
    {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_APPEND_FL) : (flags & ~FS_APPEND_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }
    QString path_;
    bool ok_ = false;
};

struct TempFolders {
    QTemporaryDir root;
    QString program() const { return ensure(QStringLiteral("program")); }
    QString work() const { return ensure(QStringLiteral("work")); }
    QString prefs() const { return ensure(QStringLiteral("prefs")); }
    // A runtime folder (XDG_RUNTIME_DIR) closed to others, as the system's own is.
    QString runtime() const
    {
        const QString path = ensure(QStringLiteral("runtime"));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QString file(const QString& name) const { return QDir(program()).filePath(name); }

    void write(const QString& path, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }

private:
    QString ensure(const QString& name) const
    {
        QDir(root.path()).mkpath(name);
        return QDir(root.path()).filePath(name);
    }
};
