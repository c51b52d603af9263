#pragma once
// Files and folders that hold secrets (the tunnel configuration with its keys, the database of
// server configurations, the core's log): readable and writable by their owner and the system's
// administrators only. On POSIX systems files get mode 0600 and folders 0700; on Windows a
// protected access list of full control for Administrators, SYSTEM and the owner, and no entry
// for anyone else. Both apply to what already exists, whatever its access was before.
//
//   makeOwnerOnlyFolder(path)  creates the folder (with its parents) when missing and restricts it
//   restrictToOwner(path)      restricts an existing file or folder
// Each returns false, with the reason in *error, when the access cannot be set.
//
//   privateFolderOf(programFolder)  the program folder's own owner-only folder: the files the
//                                   program writes there are born with its access (on Windows
//                                   they inherit its entries, on POSIX no one else can reach
//                                   them), temporary copies of a replacing save included. Whoever
//                                   writes into it first makes it with makeOwnerOnlyFolder.

#include <QDir>
#include <QString>

bool makeOwnerOnlyFolder(const QString& path, QString* error = nullptr);
bool restrictToOwner(const QString& path, QString* error = nullptr);

inline const QString kPrivateFolderName = QStringLiteral("private");
inline QString privateFolderOf(const QString& programFolder) { return QDir(programFolder).filePath(kPrivateFolderName); }
