// The update installer's check refuses what it cannot trust: a file without a signature (this
// test program itself is unsigned) and a missing file; the update folder is made once, and a
// second make of the same folder fails as it already exists.

#include "platform/win32/installer_check_win32.h"

#include "check.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

int wmain()
{
    const char* pin = "0000000000000000000000000000000000000000000000000000000000000000";
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);

    const win32::InstallerCheckResult unsignedFile = win32::checkInstallerSignature(self, pin);
    CHECK(unsignedFile.outcome == win32::InstallerCheck::notTrusted);
    CHECK(unsignedFile.code != 0);

    const win32::InstallerCheckResult missing = win32::checkInstallerSignature(L"C:\\no_such_folder\\installer.exe", pin);
    CHECK(missing.outcome == win32::InstallerCheck::openFailed);

    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"zanto_update_check_" + std::to_wstring(GetCurrentProcessId());
    CHECK(win32::createAdminOnlyFolder(folder.c_str()) == 0);
    CHECK(GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    CHECK(win32::createAdminOnlyFolder(folder.c_str()) == ERROR_ALREADY_EXISTS);
    RemoveDirectoryW(folder.c_str());
    return finish("installer_check_test");
}
