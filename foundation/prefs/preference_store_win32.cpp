#include "foundation/prefs/preference_store.h"

#include "foundation/core/app_error.h"
#include "foundation/core/owner_only.h"
#include "platform/win32/preference_file_win32.h"

#include <QCoreApplication>
#include <QDir>

// The program runs elevated: the store lies in the program folder's owner-only folder, one file
// per Windows user, never in a folder the user can write.
QString PreferenceStore::defaultFilePath()
{
    const QString folder = QDir::toNativeSeparators(privateFolderOf(QCoreApplication::applicationDirPath()));
    const std::wstring path = win32::preferenceFileIn(folder.toStdWString());
    if (path.empty())
        throw Exception(QStringLiteral("the preference store's file cannot be named: the user's SID cannot be read"));
    return QDir::fromNativeSeparators(QString::fromStdWString(path));
}

// Where versions before the owner-only folder kept the store: the user's application-data folder.
QString PreferenceStore::formerFilePath()
{
    return userFilePath();
}
