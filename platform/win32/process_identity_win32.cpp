/*
 * Reads the identity of processes through short-lived handles: the current user's SID, a process's
 * image path, and whether a pid is still the expected program. Read failures come back as empty
 * values. The last check combines the path reader and the path comparison on one handle, and is
 * the only function here that gives a handle to its caller.
 */
#include "platform/win32/process_identity_win32.h"

#ifndef WIN32_LEAN_AND_MEAN
#  define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <sddl.h>

#include <vector>

namespace win32 {

std::wstring currentUserSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    // This first call is expected to fail; it only reports the size needed. The SID lies inside
    // the same buffer behind TOKEN_USER, so sizeof(TOKEN_USER) would not be enough.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    std::wstring sid;
    wchar_t* text = nullptr;
    if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
        sid = text;
        LocalFree(text);
    }
    CloseHandle(token);
    return sid;
}

std::wstring processImagePath(void* process)
{
    std::wstring buffer(MAX_PATH, L'\0');
    // Grows the buffer only when it was too small: 260, 520, 1040, then 2080 characters. Any other
    // error ends the loop at once.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = DWORD(buffer.size());
        if (QueryFullProcessImageNameW(static_cast<HANDLE>(process), 0, buffer.data(), &size)) {
            // On success size holds the length without the terminating NUL, so the string is cut
            // to the path itself.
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
    // Two empty paths do not match, so a path that could not be read never counts as equal.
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
    // From here each return closes the handle unless the result is handed out. All checks below
    // use this one handle, so they describe the same process even if it ends meanwhile.
    std::shared_ptr<void> process(opened, CloseHandle);
    DWORD exitCode = 0;
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetExitCodeProcess(opened, &exitCode) || exitCode != STILL_ACTIVE || !GetProcessTimes(opened, &created, &exited, &kernel, &user) ||
        !samePath(processImagePath(opened), imagePath))
        return {};
    // FILETIME comes in two 32-bit halves: high 1 and low 5 give 4294967301. A creation time equal
    // to the limit is accepted; a later one means the pid now belongs to a newer process.
    const unsigned long long createdAt = (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    return createdAt <= createdNoLaterThan ? process : nullptr;
}

} // namespace win32
