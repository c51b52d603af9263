/*
 * Builds a per-user file path from a folder and the SID of this process's user, without touching
 * the disk.
 */
#include "platform/win32/preference_file_win32.h"

#include "platform/win32/process_identity_win32.h"

namespace win32 {

std::wstring preferenceFileIn(const std::wstring& privateFolder)
{
    const std::wstring sid = currentUserSid();
    if (sid.empty() || privateFolder.empty())
        return {};
    std::wstring path = privateFolder;
    if (path.back() != L'\\' && path.back() != L'/')
        path += L'\\';
    return path + L"preferences-" + sid + L".json";
}

} // namespace win32
