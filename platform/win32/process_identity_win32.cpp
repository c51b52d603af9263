#include "platform/win32/process_identity_win32.h"

#ifndef WIN32_LEAN_AND_MEAN
#  define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace win32 {

std::wstring processImagePath(void* process)
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = DWORD(buffer.size());
        if (QueryFullProcessImageNameW(static_cast<HANDLE>(process), 0, buffer.data(), &size)) {
            buffer.resize(size);
            return buffer;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    return {};
}

std::wstring processImagePath(unsigned long pid)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return {};
    std::wstring path = processImagePath(process);
    CloseHandle(process);
    return path;
}

bool samePath(const std::wstring& a, const std::wstring& b)
{
    return !a.empty() && !b.empty() &&
           CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_EQUAL;
}

std::shared_ptr<void> holdRunningImageCreatedBy(unsigned long pid, const std::wstring& imagePath,
                                                unsigned long long createdNoLaterThan)
{
    if (pid == 0 || pid == GetCurrentProcessId())
        return {};
    HANDLE opened = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!opened)
        return {};
    std::shared_ptr<void> process(opened, CloseHandle);
    DWORD exitCode = 0;
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetExitCodeProcess(opened, &exitCode) || exitCode != STILL_ACTIVE || !GetProcessTimes(opened, &created, &exited, &kernel, &user) ||
        !samePath(processImagePath(opened), imagePath))
        return {};
    const unsigned long long createdAt = (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    return createdAt <= createdNoLaterThan ? process : nullptr;
}

} // namespace win32
