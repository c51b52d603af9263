#pragma once
// A fresh program folder, working directory, preference and runtime location for one test.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

// The permission bits of a path (POSIX), -1 when it does not exist.
inline int posixMode(const QString& path)
{
    struct stat s {};
    return ::stat(QFile::encodeName(path).constData(), &s) == 0 ? int(s.st_mode & 07777) : -1;
}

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
